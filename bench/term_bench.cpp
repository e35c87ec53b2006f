// Measures the program as a person meets it, in an 80 x 25 pseudo-terminal,
// beside the floor (bench_floor: a static program that writes the same first
// frame and exits), each pair measured in turn in the same run:
//   - the time to the first complete frame, VESTA's and the floor's;
//   - VESTA's own CPU time from start to quit, its idle CPU and wake-ups;
//   - the bytes of the first frame and of one PgDn and one highlight move,
//     next to the screen cells they change, on a date fixed in the program
//     (run in this process through the real terminal backend), so that they
//     do not change with the month;
//   - at 0, 1k, 10k, 100k and 1M records: start-up to the first frame, peak
//     memory, and quit (the save with fsync) next to writing the same bytes
//     with fsync here.
// Each figure is the median of several runs.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/wiring.h"
#include "core/dates.h"
#include "notes/notes.h"
#include "program/vesta.h"
#include "sys/printer.h"
#include "sys/shell.h"
#include "term/headless.h"
#include "term/terminal.h"
#include "ui/app.h"
#include "pty.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The date every byte count is taken on.
constexpr core::CivilDate kFixedDate{2026, 12, 24};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using bench::Child;
using bench::Median;

// Runs argv[0] in `dir` on a fresh pty of 80 x 25, its notes in `dir`.
Child Start(const std::string& dir, const std::vector<std::string>& args, const std::string& term,
            const std::string& terminfo) {
  return bench::StartOnPty(dir, args, term, terminfo, {{"VESTA_CAL", dir + "/CAL.DAT"}, {"XDG_DATA_HOME", dir}});
}

// Reads until the program has been quiet for `quiet` (or has closed the
// terminal) after writing at least `least` bytes; returns the bytes and sets
// `last` to the arrival of the last one. The terminal set-up comes before the
// notes are read, and the frame after them.
std::string ReadUntilQuiet(int fd, std::chrono::milliseconds quiet, Clock::time_point& last, size_t least = 0) {
  std::string out;
  last = Clock::now();
  const auto limit = last + std::chrono::seconds(20);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(quiet.count()));
    if (r == 0 && out.size() < least && Clock::now() < limit) continue;
    if (r <= 0) break;
    char buf[65536];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    last = Clock::now();
  }
  return out;
}

// CPU time in ns and the times it was put on a CPU, from the scheduler.
struct Sched {
  long long runNs = 0, slices = 0;
};
Sched ReadSched(pid_t pid) {
  Sched s;
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long wait = 0;
  in >> s.runNs >> wait >> s.slices;
  return s;
}

// Sends the quit key and waits for the end, reading what the program writes
// meanwhile; returns the milliseconds from the key to the end.
double QuitAndWait(Child& c, rusage& ru) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, c.pid, 0));
  const auto t0 = Clock::now();
  if (write(c.fd, "\x1b", 1) != 1) {}
  Clock::time_point end = t0;
  bool exited = false;
  const auto limit = t0 + std::chrono::seconds(20);
  while (!exited && Clock::now() < limit) {
    pollfd p[2] = {{c.fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
    if (poll(p, 2, 1000) <= 0) continue;
    if (p[1].revents) {
      end = Clock::now();
      exited = true;
    }
    if (p[0].revents & POLLIN) {
      char buf[4096];
      if (read(c.fd, buf, sizeof buf) <= 0 && !exited) {
        // the terminal closed; the end follows
      }
    }
  }
  if (!exited) kill(c.pid, SIGKILL);
  int st = 0;
  wait4(c.pid, &st, 0, &ru);
  if (pidfd >= 0) close(pidfd);
  close(c.fd);
  return exited ? Ms(end - t0) : -1;
}

double CpuMs(const rusage& ru) {
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

// A CAL.DAT of `records` notes spread over 1990-2069, a quarter of them
// every-year ones.
std::string MakeNotes(int records) {
  std::string bytes;
  const core::DaySerial first = core::DateSerial(1990, 1, 1), span = core::DateSerial(2070, 1, 1) - first;
  for (int i = 0; i < records; ++i) {
    bytes += notes::NoteKey(first + static_cast<core::DaySerial>((i * 7919L) % span));
    bytes += i % 4 == 0 ? '@' : '*';
    bytes += "Call the office about ";
    bytes += std::to_string(i);
    bytes += notes::NoteSeparator;
  }
  return bytes;
}

bool WriteFile(const std::string& path, const std::string& bytes, bool sync) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = done == bytes.size() && (!sync || fsync(fd) == 0);
  return close(fd) == 0 && ok;
}

// One start of the program, from start to quit.
struct Run {
  double firstFrameMs = 0, quitMs = 0, cpuMs = 0, idleCpuUs = 0;
  long long idleWakeups = 0;
  long rssKb = 0;
  std::string frame;
};

Run MeasureProgram(const std::string& dir, const std::string& term, const std::string& terminfo, bool idle) {
  Run r;
  const auto t0 = Clock::now();
  Child c = Start(dir, {dir + "/vesta"}, term, terminfo);
  Clock::time_point last;
  r.frame = ReadUntilQuiet(c.fd, std::chrono::milliseconds(250), last, 600);
  r.firstFrameMs = Ms(last - t0);
  if (idle) {
    const Sched a = ReadSched(c.pid);
    Clock::time_point unused;
    ReadUntilQuiet(c.fd, std::chrono::milliseconds(1000), unused);
    const Sched b = ReadSched(c.pid);
    r.idleCpuUs = static_cast<double>(b.runNs - a.runNs) / 1000.0;
    r.idleWakeups = b.slices - a.slices;
  }
  rusage ru{};
  r.quitMs = QuitAndWait(c, ru);
  r.cpuMs = CpuMs(ru);
  r.rssKb = ru.ru_maxrss;
  return r;
}

// The floor program's first frame in ms; `cpuMs` is set to its CPU time.
double MeasureFloor(const std::string& dir, const std::string& floor, const std::string& term, double& cpuMs) {
  const auto t0 = Clock::now();
  Child c = Start(dir, {floor, dir + "/frame.bin"}, term, "");
  Clock::time_point last;
  ReadUntilQuiet(c.fd, std::chrono::milliseconds(250), last);
  int st = 0;
  rusage ru{};
  wait4(c.pid, &st, 0, &ru);
  close(c.fd);
  cpuMs = CpuMs(ru);
  return Ms(last - t0);
}

// The bytes of the first frame, one PgDn and one highlight move, written by
// the program's own code through the real terminal backend on a pty, with
// the date fixed.
struct Bytes {
  size_t frame = 0, pgdn = 0, move = 0;
};
Bytes MeasureFixedDate(const std::string& dir, const std::string& term, const std::string& terminfo) {
  Child c = bench::ForkOnPty([&] {
    bench::SetTerminal(term, terminfo);
    try {
      auto terminal = rt::MakeTerminal();
      rt::RecordingPrinter printer;
      rt::RecordingShell shell;
      rt::App app(*terminal, printer, shell);
      auto vp = MakeVesta(app);
      vp->clock = core::FixedClock(kFixedDate);
      Startup(*vp, dir);
      if (!app.Ended()) app.Run();
    } catch (...) {
      return 1;
    }
    return 0;
  });
  Bytes b;
  Clock::time_point last;
  // VESTA_BENCH_DUMP=DIR keeps the bytes themselves, one file each, to read.
  const char* dump = std::getenv("VESTA_BENCH_DUMP");
  auto take = [&](const char* what) {
    const std::string bytes = ReadUntilQuiet(c.fd, std::chrono::milliseconds(300), last);
    if (dump != nullptr && *dump != 0) WriteFile(std::string(dump) + "/" + term + "." + what, bytes, false);
    return bytes.size();
  };
  b.frame = take("frame");
  if (write(c.fd, "\x1b[6~", 4) != 4) {}
  b.pgdn = take("pgdn");
  if (write(c.fd, "\x1b[C", 3) != 3) {}
  b.move = take("move");
  rusage ru{};
  QuitAndWait(c, ru);
  return b;
}

// Cells that look different: a blank whose text colour alone changed shows
// nothing new, and the terminal is rightly not sent it.
int ChangedCells(const rt::Grid& a, const rt::Grid& b) {
  int n = 0;
  for (int r = 0; r < a.Rows(); ++r)
    for (int c = 0; c < a.Cols(); ++c) {
      const rt::Cell& x = a.At(r, c);
      const rt::Cell& y = b.At(r, c);
      const bool blank = x.Ch == ' ' && y.Ch == ' ';
      if (x.Ch != y.Ch || x.Bg != y.Bg || (!blank && x.Fg != y.Fg)) ++n;
    }
  return n;
}

// Cells that one PgDn and one highlight move change, from the same program on
// the headless screen on the same fixed date.
void CountChangedCells(const std::string& dir, bool pointer, int& pgdn, int& move) {
  rt::Headless h;
  h.Pointer = pointer;
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  rt::App app(h, printer, shell);
  auto vp = MakeVesta(app);
  vp->clock = core::FixedClock(kFixedDate);
  Startup(*vp, dir);
  app.Pump();
  rt::Grid before = app.Compose();
  h.Key(rt::KeyPageDown);
  app.Pump();
  rt::Grid afterPgDn = app.Compose();
  pgdn = ChangedCells(before, afterPgDn);
  h.Key(rt::KeyRight);
  app.Pump();
  move = ChangedCells(afterPgDn, app.Compose());
}

}  // namespace

int main(int argc, char** argv) {
  // bench_terminal [runs] [figures file: one "name value" a line, for bench/run.sh]
  int runs = argc > 1 ? std::atoi(argv[1]) : 11;
  if (runs < 1) runs = 11;
  const std::string tag = std::to_string(getpid());
  const std::string terminfo = (fs::temp_directory_path() / ("vesta-bench-ti-" + tag)).string();
  const std::string dir = (fs::temp_directory_path() / ("vesta-bench-" + tag)).string();
  fs::create_directories(terminfo);
  fs::create_directories(dir);
  if (!bench::MakeNoMouseTerminal(terminfo)) return 1;
  fs::copy_file(VESTA_BINARY, dir + "/vesta", fs::copy_options::overwrite_existing);
  const std::string term = "xterm-256color";
  const std::string cal = dir + "/CAL.DAT";

  // The bytes, on the fixed date, with no notes.
  fs::remove(cal);
  const Bytes x = MeasureFixedDate(dir, term, "");
  const Bytes nm = MeasureFixedDate(dir, "vesta-nomouse", terminfo);
  int xPgdnCells = 0, xMoveCells = 0, nmPgdnCells = 0, nmMoveCells = 0;
  CountChangedCells(dir, true, xPgdnCells, xMoveCells);
  CountChangedCells(dir, false, nmPgdnCells, nmMoveCells);
  fs::remove(cal);

  // VESTA and the floor in turn, with an empty CAL.DAT.
  std::vector<double> ms, floorMs, ratio, cpu, floorCpu, idleCpu;
  std::vector<long long> wakeups;
  std::vector<size_t> frameBytes;
  for (int i = 0; i < runs; ++i) {
    WriteFile(cal, "", false);
    Run r = MeasureProgram(dir, term, "", true);
    WriteFile(dir + "/frame.bin", r.frame, false);
    double fc = 0;
    const double f = MeasureFloor(dir, BENCH_FLOOR, term, fc);
    floorCpu.push_back(fc);
    ms.push_back(r.firstFrameMs);
    floorMs.push_back(f);
    ratio.push_back(r.firstFrameMs / f);
    cpu.push_back(r.cpuMs);
    idleCpu.push_back(r.idleCpuUs);
    wakeups.push_back(r.idleWakeups);
    frameBytes.push_back(r.frame.size());
    if (std::getenv("VESTA_BENCH_VERBOSE"))
      std::fprintf(stderr, "run %d: %.2f ms, floor %.2f ms, CPU %.2f ms\n", i, r.firstFrameMs, f, r.cpuMs);
  }

  // The scaling files.
  struct Scale {
    int records;
    std::vector<double> startMs, quitMs, syncMs, cpuMs;
    std::vector<long> rssKb;
    size_t fileBytes = 0;
  };
  std::vector<Scale> scales{{0, {}, {}, {}, {}, {}}, {1000, {}, {}, {}, {}, {}}, {10000, {}, {}, {}, {}, {}},
                            {100000, {}, {}, {}, {}, {}}, {1000000, {}, {}, {}, {}, {}}};
  const int scaleRuns = std::max(3, runs / 2);
  for (Scale& s : scales) {
    const std::string bytes = MakeNotes(s.records);
    s.fileBytes = bytes.size();
    WriteFile(cal, bytes, true);
    for (int i = 0; i < scaleRuns; ++i) {
      Run r = MeasureProgram(dir, term, "", false);
      s.startMs.push_back(r.firstFrameMs);
      s.quitMs.push_back(r.quitMs);
      s.cpuMs.push_back(r.cpuMs);
      s.rssKb.push_back(r.rssKb);
      if (fs::file_size(cal) != bytes.size()) std::fprintf(stderr, "CAL.DAT changed size at %d records\n", s.records);
      // The reference: the same bytes written with fsync, here, now.
      const auto t0 = Clock::now();
      WriteFile(dir + "/ref.dat", bytes, true);
      s.syncMs.push_back(Ms(Clock::now() - t0));
      fs::remove(dir + "/ref.dat");
    }
  }
  fs::remove_all(dir);
  fs::remove_all(terminfo);

  const double xPerCell = xPgdnCells ? static_cast<double>(x.pgdn) / xPgdnCells : 0;
  const double nmPerCell = nmPgdnCells ? static_cast<double>(nm.pgdn) / nmPgdnCells : 0;
  std::printf("terminal figures (median of %d runs, 80 x 25 pty, TERM=%s)\n", runs, term.c_str());
  std::printf("  first complete frame %.2f ms, floor %.2f ms, ratio %.2f\n", Median(ms), Median(floorMs),
              Median(ratio));
  std::printf("  own CPU start to quit %.2f ms (the floor program's %.2f ms); idle %.1f us CPU, %lld wake-ups in 1 s\n",
              Median(cpu), Median(floorCpu), Median(idleCpu), Median(wakeups));
  std::printf("  first frame %zu bytes today, %zu on the fixed date\n", Median(frameBytes), x.frame);
  std::printf("  PgDn %zu bytes / %d cells = %.2f; without a mouse %zu / %d = %.2f; move %zu / %d\n", x.pgdn,
              xPgdnCells, xPerCell, nm.pgdn, nmPgdnCells, nmPerCell, nm.move, nmMoveCells);
  for (const Scale& s : scales)
    std::printf("  %7d records (%zu B): start %.2f ms, quit %.2f ms (fsync write %.2f ms), peak %ld kB, CPU %.2f ms\n",
                s.records, s.fileBytes, Median(s.startMs), Median(s.quitMs), Median(s.syncMs), Median(s.rssKb),
                Median(s.cpuMs));
  if (argc > 2) {
    std::ofstream out(argv[2]);
    out << "runs " << runs << "\n"
        << "scale_runs " << scaleRuns << "\n"
        << "first_frame_ms " << Median(ms) << "\n"
        << "floor_ms " << Median(floorMs) << "\n"
        << "frame_ratio " << Median(ratio) << "\n"
        << "cpu_ms " << Median(cpu) << "\n"
        << "floor_cpu_ms " << Median(floorCpu) << "\n"
        << "idle_cpu_us " << Median(idleCpu) << "\n"
        << "idle_wakeups " << Median(wakeups) << "\n"
        << "first_frame_bytes_today " << Median(frameBytes) << "\n"
        << "first_frame_bytes " << x.frame << "\n"
        << "pgdn_bytes " << x.pgdn << "\n"
        << "pgdn_cells " << xPgdnCells << "\n"
        << "nomouse_pgdn_bytes " << nm.pgdn << "\n"
        << "nomouse_pgdn_cells " << nmPgdnCells << "\n"
        << "move_bytes " << nm.move << "\n"
        << "move_cells " << nmMoveCells << "\n";
    for (const Scale& s : scales) {
      const std::string n = std::to_string(s.records);
      out << "start_ms_" << n << " " << Median(s.startMs) << "\n"
          << "quit_ms_" << n << " " << Median(s.quitMs) << "\n"
          << "sync_ms_" << n << " " << Median(s.syncMs) << "\n"
          << "rss_kb_" << n << " " << Median(s.rssKb) << "\n"
          << "cpu_ms_" << n << " " << Median(s.cpuMs) << "\n"
          << "file_bytes_" << n << " " << s.fileBytes << "\n";
    }
  }
  return 0;
}
