// Measures the program as a person meets it: started in an 80 x 25
// pseudo-terminal, the time to its first complete frame and the bytes it
// wrote for it, the bytes for one PgDn and for one highlight move (next to the
// screen cells that changed), and the peak resident memory after start-up.
// Each figure is the median of several runs.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "month/month.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "program/vesta.h"
#include "ui/app.h"
#include "term/headless.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Child {
  pid_t pid = -1;
  int fd = -1;
};

// Starts the program in a fresh directory on a pty of 80 x 25.
Child Start(const std::string& dir, const std::string& term, const std::string& terminfo) {
  Child c;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  c.pid = forkpty(&c.fd, nullptr, nullptr, &ws);
  if (c.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", term.c_str(), 1);
    if (!terminfo.empty()) setenv("TERMINFO", terminfo.c_str(), 1);
    execl("./vesta", "vesta", static_cast<char*>(nullptr));
    _exit(127);
  }
  return c;
}

// Reads until the program has been quiet for `quiet`; returns the bytes and
// sets `last` to the arrival time of the last byte.
std::string ReadUntilQuiet(int fd, std::chrono::milliseconds quiet, Clock::time_point& last) {
  std::string out;
  last = Clock::now();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(quiet.count()));
    if (r <= 0) break;
    char buf[65536];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    last = Clock::now();
  }
  return out;
}

long PeakRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

void Stop(Child& c) {
  if (write(c.fd, "\x1b", 1) != 1) {}
  Clock::time_point t;
  ReadUntilQuiet(c.fd, std::chrono::milliseconds(300), t);
  kill(c.pid, SIGTERM);
  int st;
  waitpid(c.pid, &st, 0);
  close(c.fd);
}

struct Run {
  double firstFrameMs = 0;
  size_t firstFrameBytes = 0;
  size_t pgdnBytes = 0;
  size_t moveBytes = 0;
  long rssKb = 0;
};

Run Measure(const std::string& binary, const std::string& term, const std::string& terminfo, bool move) {
  std::string dir = (fs::temp_directory_path() / ("vesta-bench-" + std::to_string(getpid()))).string();
  fs::create_directories(dir);
  fs::copy_file(binary, dir + "/vesta", fs::copy_options::overwrite_existing);
  Run r;
  auto t0 = Clock::now();
  Child c = Start(dir, term, terminfo);
  Clock::time_point last;
  std::string first = ReadUntilQuiet(c.fd, std::chrono::milliseconds(400), last);
  r.firstFrameMs = std::chrono::duration<double, std::milli>(last - t0).count();
  r.firstFrameBytes = first.size();
  r.rssKb = PeakRssKb(c.pid);
  if (write(c.fd, "\x1b[6~", 4) != 4) {}
  r.pgdnBytes = ReadUntilQuiet(c.fd, std::chrono::milliseconds(300), last).size();
  if (move) {
    if (write(c.fd, "\x1b[C", 3) != 3) {}
    r.moveBytes = ReadUntilQuiet(c.fd, std::chrono::milliseconds(300), last).size();
  }
  Stop(c);
  fs::remove_all(dir);
  return r;
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
// the headless screen (today's date, as the terminal runs see it).
void CountChangedCells(int& pgdn, int& move) {
  std::string dir = (fs::temp_directory_path() / ("vesta-bench-h-" + std::to_string(getpid()))).string();
  fs::create_directories(dir);
  rt::Headless h;
  h.Pointer = false;
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  rt::App app(h, printer, shell);
  auto vp = MakeVesta(app);
  Vesta& v = *vp;
  Startup(v, dir);
  app.Pump();
  rt::Grid before = app.Compose();
  h.Key(rt::KeyPageDown);
  app.Pump();
  rt::Grid afterPgDn = app.Compose();
  pgdn = ChangedCells(before, afterPgDn);
  h.Key(rt::KeyRight);
  app.Pump();
  move = ChangedCells(afterPgDn, app.Compose());
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  // bench_terminal [runs] [figures file: one "name value" a line, for bench/run.sh]
  int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  if (runs < 1) runs = 7;
  std::string terminfo = (fs::temp_directory_path() / ("vesta-bench-ti-" + std::to_string(getpid()))).string();
  fs::create_directories(terminfo);
  // A terminal without a mouse shows the keyboard highlight. Its name has no
  // "xterm" in it, which ncurses would take for mouse-capable.
  {
    std::ofstream src(terminfo + "/nomouse.src");
    src << "vesta-nomouse|tmux without a mouse,\n\tkmous@, XM@, xm@,\n\tuse=tmux-256color,\n";
  }
  std::string cmd = "tic -x -o " + terminfo + " " + terminfo + "/nomouse.src 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "tic failed: no terminal entry to measure on\n");
    return 1;
  }

  std::vector<double> ms;
  std::vector<size_t> frame, pgdn, move;
  std::vector<long> rss;
  for (int i = 0; i < runs; ++i) {
    Run r = Measure(VESTA_BINARY, "vesta-nomouse", terminfo, true);
    ms.push_back(r.firstFrameMs);
    frame.push_back(r.firstFrameBytes);
    pgdn.push_back(r.pgdnBytes);
    move.push_back(r.moveBytes);
    rss.push_back(r.rssKb);
  }
  int pgdnCells = 0, moveCells = 0;
  CountChangedCells(pgdnCells, moveCells);
  fs::remove_all(terminfo);

  double perCell = pgdnCells ? static_cast<double>(Median(pgdn)) / pgdnCells : 0;
  double perMoveCell = moveCells ? static_cast<double>(Median(move)) / moveCells : 0;
  std::printf("terminal figures (median of %d runs, 80 x 25 pty, TERM=vesta-nomouse)\n", runs);
  std::printf("  first complete frame            %8.2f ms   (goal < 10 ms)\n", Median(ms));
  std::printf("  bytes for the first frame       %8zu\n", Median(frame));
  std::printf("  bytes for one PgDn              %8zu      cells changed %d, %.2f bytes/cell (goal < 3)\n",
              Median(pgdn), pgdnCells, perCell);
  std::printf("  bytes for one highlight move    %8zu      cells changed %d, %.2f bytes/cell\n", Median(move),
              moveCells, perMoveCell);
  std::printf("  peak resident memory at start   %8ld kB\n", Median(rss));
  if (argc > 2) {
    std::ofstream out(argv[2]);
    out << "runs " << runs << "\n"
        << "first_frame_ms " << Median(ms) << "\n"
        << "first_frame_bytes " << Median(frame) << "\n"
        << "pgdn_bytes " << Median(pgdn) << "\n"
        << "pgdn_cells " << pgdnCells << "\n"
        << "move_bytes " << Median(move) << "\n"
        << "move_cells " << moveCells << "\n"
        << "peak_rss_kb " << Median(rss) << "\n";
  }
  return 0;
}
