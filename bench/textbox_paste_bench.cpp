// A 300 kB paste into the Notepad as a person makes it: the program runs in
// an 80 x 25 pseudo-terminal, Enter opens the highlighted day, and the text
// arrives as a terminal sends a paste (lines ended by CR, as fast as the
// program reads them). The figure is the program's own CPU time from the
// first pasted byte until it has drawn the last frame, and the time that
// took; OK and Quit then write CAL.DAT, which must hold exactly the text.
//   bench_paste [runs] [figures file: one "name value" a line, for bench/run.sh] [bytes]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pty.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Prose lines of eleven words, each ended by CR.
std::string Paste(std::size_t bytes) {
  static const char* words[] = {"calendar", "note", "the", "of", "meeting", "tomorrow", "and", "bring", "papers", "at"};
  std::string s;
  int w = 0, inLine = 0;
  while (s.size() < bytes) {
    s += words[w++ % 10];
    s += ++inLine % 11 == 0 ? '\r' : ' ';
  }
  s.resize(bytes);
  return s;
}

using bench::Child;
using bench::Median;

// Nanoseconds the process has run on a CPU.
long long CpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  in >> ns;
  return ns;
}

// Writes `in` while reading what the program writes back, then reads until
// it has been quiet for `quiet`; returns the arrival of the last byte read.
Clock::time_point Exchange(int fd, const std::string& in, std::chrono::milliseconds quiet) {
  std::size_t sent = 0;
  Clock::time_point last = Clock::now();
  char buf[65536];
  for (;;) {
    pollfd p{fd, static_cast<short>(POLLIN | (sent < in.size() ? POLLOUT : 0)), 0};
    const int r = poll(&p, 1, sent < in.size() ? 1000 : static_cast<int>(quiet.count()));
    if (r < 0) break;
    if (r == 0) {
      if (sent < in.size()) continue;
      break;
    }
    if (p.revents & POLLIN) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      last = Clock::now();
    } else if (p.revents & (POLLHUP | POLLERR)) {
      break;
    }
    if (sent < in.size() && (p.revents & POLLOUT)) {
      const ssize_t n = write(fd, in.data() + sent, std::min<std::size_t>(in.size() - sent, 4096));
      if (n > 0) sent += static_cast<std::size_t>(n);
    }
  }
  return last;
}

struct Run {
  double cpuMs = -1, realMs = -1;
  bool stored = false;
};

Run Measure(const std::string& binary, const std::string& terminfo, const std::string& paste) {
  const std::string dir = (fs::temp_directory_path() / ("vesta-bench-paste-" + std::to_string(getpid()))).string();
  fs::create_directories(dir);
  fs::copy_file(binary, dir + "/vesta", fs::copy_options::overwrite_existing);
  Run r;
  Child c = bench::StartOnPty(dir, {"./vesta"}, "vesta-nomouse", terminfo);
  using std::chrono::milliseconds;
  Exchange(c.fd, "", milliseconds(400));    // the first frame
  Exchange(c.fd, "\r", milliseconds(300));  // Enter: the Notepad on today
  const long long cpu0 = CpuNs(c.pid);
  const auto t0 = Clock::now();
  const auto last = Exchange(c.fd, paste, milliseconds(500));
  const long long cpu1 = CpuNs(c.pid);
  r.cpuMs = static_cast<double>(cpu1 - cpu0) / 1e6;
  r.realMs = std::chrono::duration<double, std::milli>(last - t0).count();
  Exchange(c.fd, "\x1bo", milliseconds(300));  // Alt+O: OK
  Exchange(c.fd, "\x1b", milliseconds(300));   // Esc: Quit, which writes CAL.DAT
  kill(c.pid, SIGTERM);
  int st;
  waitpid(c.pid, &st, 0);
  close(c.fd);

  std::ifstream in(dir + "/CAL.DAT", std::ios::binary);
  const std::string calDat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string want;
  for (char ch : paste) {
    if (ch == '\r') want += "\r\n";
    else want += ch;
  }
  // One record: a five-digit key, a flag, the text and the separator.
  r.stored = calDat.size() == 6 + want.size() + 1 && calDat.compare(6, want.size(), want) == 0;
  fs::remove_all(dir);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs < 1) runs = 5;
  const std::string terminfo = (fs::temp_directory_path() / ("vesta-bench-pti-" + std::to_string(getpid()))).string();
  fs::create_directories(terminfo);
  // Without a mouse the highlighted day takes Enter.
  if (!bench::MakeNoMouseTerminal(terminfo)) return 1;
  const std::string paste = Paste(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 300 * 1024);
  std::vector<double> cpu, real;
  bool stored = true;
  for (int i = 0; i < runs; ++i) {
    const Run r = Measure(VESTA_BINARY, terminfo, paste);
    cpu.push_back(r.cpuMs);
    real.push_back(r.realMs);
    stored = stored && r.stored;
  }
  fs::remove_all(terminfo);
  std::printf("paste figures (median of %d runs, 80 x 25 pty, %zu bytes in lines of eleven words)\n", runs,
              paste.size());
  std::printf("  CPU of the program for the paste  %8.2f ms   (goal <= 50 ms)\n", Median(cpu));
  std::printf("  from the first byte to the frame  %8.2f ms\n", Median(real));
  std::printf("  CAL.DAT holds the pasted text     %s\n", stored ? "yes" : "NO");
  if (argc > 2 && *argv[2]) {
    std::ofstream out(argv[2]);
    out << "paste_cpu_ms " << Median(cpu) << "\n"
        << "paste_real_ms " << Median(real) << "\n"
        << "paste_stored " << (stored ? 1 : 0) << "\n";
  }
  return stored ? 0 : 1;
}
