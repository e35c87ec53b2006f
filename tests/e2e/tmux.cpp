#include "tmux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "vesta-e2e-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool Exists(const std::string& path) { return fs::exists(path); }

namespace {

// Runs a program with arguments, returns its standard output.
std::string Capture(const std::vector<std::string>& args, int* status = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 2);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (status) *status = st;
  return out;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    if (!out.empty()) out += ' ';
    out += b;
  }
  return out;
}

}  // namespace

std::string CompileNoMouseTerm(const std::string& dir) {
  // The entry is named without "xterm": ncurses takes any such name as mouse-capable.
  std::string src = Capture({"infocmp", "-x", "tmux-256color"});
  std::string out;
  std::istringstream in(src);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (line.rfind("#", 0) == 0) continue;
    if (first) {
      out += "vesta-nomouse|tmux without a mouse,\n";
      first = false;
      continue;
    }
    // Drop the mouse capabilities wherever they stand on the line.
    std::string kept;
    std::istringstream caps(line);
    std::string cap;
    while (std::getline(caps, cap, ',')) {
      std::string t = cap;
      t.erase(0, t.find_first_not_of(" \t"));
      if (t.empty()) continue;
      if (t.rfind("kmous", 0) == 0 || t.rfind("XM", 0) == 0 || t.rfind("xm", 0) == 0) continue;
      kept += "\t" + t + ",";
    }
    if (!kept.empty()) out += kept + "\n";
  }
  std::string file = dir + "/vesta-nomouse.src";
  WriteFile(file, out);
  int st = 0;
  Capture({"tic", "-x", "-o", dir, file}, &st);
  if (st != 0) throw std::runtime_error("tic failed");
  return "vesta-nomouse";
}

Tmux::Tmux(const TempDir& dir, std::string term, std::string terminfoDir, std::vector<std::string> env) {
  static std::atomic<int> counter{0};
  socket_ = "vesta-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  program_ = dir.File("vesta");
  fs::copy_file(VESTA_BINARY, program_, fs::copy_options::overwrite_existing);
  std::string conf = dir.File(".tmux.conf");
  WriteFile(conf,
            "set -g status off\n"
            "set -g remain-on-exit on\n"
            "set -g escape-time 0\n"
            "set -g default-terminal " + term + "\n");
  std::string cmd = "exec env TERM=" + term;
  if (!terminfoDir.empty()) cmd += " TERMINFO=" + terminfoDir;
  // Leak checking would turn ncurses' memory kept until exit into a failure.
  cmd += " ASAN_OPTIONS=detect_leaks=0";
  for (auto& e : env) cmd += " " + e;
  cmd += " ./vesta";
  Capture({"tmux", "-L", socket_, "-f", conf, "new-session", "-d", "-x", "80", "-y", "25", "-s", "t",
           "-c", dir.path, cmd});
  std::string p = Run({"display-message", "-p", "-t", "t", "#{pane_pid}"});
  pid_ = std::atoi(p.c_str());
}

Tmux::~Tmux() { Capture({"tmux", "-L", socket_, "kill-server"}); }

std::string Tmux::Run(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"tmux", "-L", socket_};
  all.insert(all.end(), args.begin(), args.end());
  return Capture(all);
}

void Tmux::Keys(const std::string& names) {
  std::vector<std::string> args = {"send-keys", "-t", "t"};
  std::istringstream in(names);
  std::string k;
  while (in >> k) args.push_back(k);
  Run(args);
}

void Tmux::Literal(const std::string& text) { Run({"send-keys", "-t", "t", "-l", text}); }

void Tmux::Escape() {
  Run({"send-keys", "-t", "t", "Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void Tmux::Raw(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "t", "-H"};
  std::istringstream in(Hex(bytes));
  std::string h;
  while (in >> h) args.push_back(h);
  Run(args);
}

void Tmux::Click(int row, int col) {
  std::string pos = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  Raw("\x1b[<0;" + pos + "M");
  Raw("\x1b[<0;" + pos + "m");
}

std::vector<std::string> Tmux::Screen() {
  std::string text = Run({"capture-pane", "-p", "-t", "t"});
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  rows.resize(25);
  return rows;
}

std::string Tmux::ScreenText() {
  std::string all;
  for (auto& r : Screen()) all += r + "\n";
  return all;
}

bool Tmux::WaitFor(const std::function<bool(const std::string&)>& pred, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (pred(ScreenText())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  return pred(ScreenText());
}

bool Tmux::WaitForText(const std::string& needle, std::chrono::milliseconds timeout) {
  return WaitFor([&](const std::string& s) { return s.find(needle) != std::string::npos; }, timeout);
}

std::string Tmux::Settle(std::chrono::milliseconds quiet) {
  std::string last = ScreenText();
  auto stable = std::chrono::steady_clock::now();
  auto end = stable + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string now = ScreenText();
    if (now != last) {
      last = now;
      stable = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - stable >= quiet) {
      break;
    }
  }
  return last;
}

void Tmux::Resize(int cols, int rows) {
  Run({"resize-window", "-t", "t", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

int Tmux::Pid() {
  std::string dead = Run({"display-message", "-p", "-t", "t", "#{pane_dead}"});
  if (dead.rfind("1", 0) == 0) return 0;
  return pid_;
}

bool Tmux::WaitForExit(std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (Pid() == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  return Pid() == 0;
}

}  // namespace e2e
