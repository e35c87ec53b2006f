/*
 * Drives one program in a private tmux server by running the tmux command as a child process and
 * reading what it prints. The constructor puts a copy of the binary in the test's directory,
 * starts session "t" on a socket of its own and keeps the pane's process id for signals and exit
 * checks. Input goes out as send-keys commands, and the screen comes back through capture-pane as
 * plain rows or as cells with colours. Since the program draws in its own time, the waiting
 * methods poll such captures until a condition holds or a deadline passes.
 */
#include "tmux.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/layers.h"

namespace e2e {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "vesta-e2e-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so path may take the string only after the call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path, ec);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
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

bool ProcessGone(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return true;
  // "pid (name) S ...": the state follows the last parenthesis.
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name may itself hold parentheses or blanks, so the search runs from the end: in "12 (a) b)
  // S 1" the last one is followed by a blank and then the state, hence close + 2.
  std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' ||
         stat[close + 2] == 'X';
}

namespace {

// Runs a program with arguments and no terminal; returns its standard output.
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
    // A test run from inside tmux must still talk only to its own server.
    unsetenv("TMUX");
    // The pointers refer to the strings in args, which stay alive until execvp replaces the
    // process; the list must end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if the program could not be started. _exit leaves the parent's copied stream
    // buffers and exit handlers alone.
    _exit(127);
  }
  // While the parent held this write end open, read would never report the end of the output.
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int st = 0;
  // Waiting comes after the pipe is drained, because a child with more output than the pipe holds
  // would otherwise block for ever. The status is the raw one from waitpid, which is 0 only for a
  // normal exit with code 0.
  waitpid(pid, &st, 0);
  if (status) *status = st;
  return out;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  // The unsigned type keeps bytes from 0x80 up at two digits; a negative char would print as
  // ffffff...
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    if (!out.empty()) out += ' ';
    out += b;
  }
  return out;
}

// ANSI colour order (red = 1, blue = 4) to the PC's (blue = 1, red = 4).
int PcColour(int ansi) { return (ansi & 8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); }

// Applies the parameters of one SGR sequence to the running colours. The
// program's default pair is light grey on black.
void ApplySgr(const std::string& params, Cell& pen) {
  std::vector<int> p;
  std::istringstream in(params);
  std::string n;
  while (std::getline(in, n, ';')) p.push_back(n.empty() ? 0 : std::atoi(n.c_str()));
  // A sequence without parameters (ESC[m) means the same as 0, a full reset.
  if (p.empty()) p.push_back(0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) {
      pen.Fg = 7;
      pen.Bg = 0;
    } else if (v >= 30 && v <= 37) {
      pen.Fg = PcColour(v - 30);
    } else if (v >= 90 && v <= 97) {
      // The bright codes set bit 3: 94 gives 12, which PcColour turns into 9, bright blue in PC
      // order.
      pen.Fg = PcColour(v - 90 + 8);
    } else if (v == 39) {
      pen.Fg = 7;
    } else if (v >= 40 && v <= 47) {
      pen.Bg = PcColour(v - 40);
    } else if (v >= 100 && v <= 107) {
      pen.Bg = PcColour(v - 100 + 8);
    } else if (v == 49) {
      pen.Bg = 0;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      // Only the first 16 palette entries differ in order; higher indexes are kept as they are.
      int c = p[i + 2] < 16 ? PcColour(p[i + 2]) : p[i + 2];
      (v == 38 ? pen.Fg : pen.Bg) = c;
      // Steps over the 5 and the index, which would otherwise be read as codes: in "38;5;31" the
      // 31 would set red.
      i += 2;
    }
  }
}

}  // namespace

namespace {
// A tmux cell as the layers read it; columns past the row's end are left out.
auto LookAt(const CellLine& row) {
  // The lambda holds a reference to the row and does not check the column, so the row must outlive
  // it and the range must first go through Within.
  return [&row](int c) {
    const Cell& cell = row[static_cast<std::size_t>(c)];
    return vtest::Look{cell.Ch == " ", cell.Fg, cell.Bg};
  };
}
// Clamps a count to the cells that exist: from 78 with n = 5 in an 80-cell row gives 2, and a
// start past the end gives 0.
int Within(const CellLine& row, int from, int n) { return std::max(0, std::min(n, static_cast<int>(row.size()) - from)); }
}  // namespace

std::string Fgs(const CellLine& row, int from, int n) { return vtest::FgLayer(LookAt(row), from, Within(row, from, n)); }
std::string Bgs(const CellLine& row, int from, int n) { return vtest::BgLayer(LookAt(row), from, Within(row, from, n)); }

namespace {
// Byte offset of a character column in a UTF-8 row.
std::size_t OffsetOf(const std::string& row, int col) {
  // Bytes of the form 10xxxxxx continue a character and are not counted. With a three-byte
  // line-drawing character first, column 1 is at offset 3; a column past the end gives the row's
  // size.
  std::size_t i = 0;
  for (int c = 0; i < row.size(); ++i) {
    if ((static_cast<unsigned char>(row[i]) & 0xC0) == 0x80) continue;
    if (c++ == col) return i;
  }
  return row.size();
}
}  // namespace

// Takes the first match from the top and turns its byte offset into a column by counting the lead
// bytes before it. On failure row and col are left unchanged.
bool Find(const std::vector<std::string>& screen, const std::string& text, int& row, int& col) {
  for (std::size_t r = 0; r < screen.size(); ++r) {
    std::size_t at = screen[r].find(text);
    if (at == std::string::npos) continue;
    row = static_cast<int>(r);
    col = 0;
    for (std::size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(screen[r][i]) & 0xC0) != 0x80) ++col;
    return true;
  }
  return false;
}

std::string Columns(const std::string& row, int from, int n) {
  std::size_t a = OffsetOf(row, from), b = OffsetOf(row, from + n);
  return a < row.size() ? row.substr(a, b - a) : std::string();
}

std::string CompileNoMouseTerm(const std::string& dir) {
  // The name has no "xterm" in it: ncurses takes any such name as mouse-capable.
  std::string file = dir + "/vesta-nomouse.src";
  WriteFile(file,
            "vesta-nomouse|tmux without a mouse,\n"
            "\tkmous@, XM@, xm@,\n"
            "\tuse=tmux-256color,\n");
  int st = 0;
  // -x makes tic accept XM and xm, which are not standard capabilities. The cancelling "@" entries
  // stand before use= because earlier entries take precedence over the inherited ones.
  Capture({"tic", "-x", "-o", dir, file}, &st);
  if (st != 0) throw std::runtime_error("tic failed");
  return "vesta-nomouse";
}

Tmux::Tmux(const TempDir& dir, Term term, std::vector<std::string> env) {
  // Numbers the sockets, so that two servers in the same directory stay apart.
  static std::atomic<int> counter{0};
  // The server's socket lives in the test's directory and goes with it.
  socket_ = dir.File(".tmux-" + std::to_string(counter++) + ".sock");
  program_ = dir.File("vesta");
  // Through a new name and a rename: a program already running from this
  // directory keeps its own file.
  fs::copy_file(VESTA_BINARY, program_ + ".new", fs::copy_options::overwrite_existing);
  fs::rename(program_ + ".new", program_);
  std::string conf = dir.File(".tmux.conf");
  // Without a status line the program gets the full 25 rows, and remain-on-exit keeps the last
  // screen readable after the program has ended.
  WriteFile(conf,
            "set -g status off\n"
            "set -g remain-on-exit on\n"
            "set -g escape-time 0\n"
            "set -g default-terminal tmux-256color\n");
  // exec replaces the shell with env, which in turn becomes the program, so the pane's process id
  // is the program's own.
  std::string cmd = "exec env TERM=" + term.Name;
  if (!term.TerminfoDir.empty()) cmd += " TERMINFO=" + term.TerminfoDir;
  // Leak checking would turn ncurses' memory kept until exit into a failure.
  cmd += " ASAN_OPTIONS=detect_leaks=0";
  cmd += " CUPS_SERVER=" + dir.File("no-print-server.sock") + " HOME=" + dir.path;
  // The quotes keep an entry with blanks as one word; an entry must not contain a single quote
  // itself.
  for (auto& e : env) cmd += " '" + e + "'";
  cmd += " ./vesta";
  int st = 0;
  Capture({"tmux", "-S", socket_, "-f", conf, "new-session", "-d", "-x", "80", "-y", "25", "-s", "t", "-c", dir.path,
           cmd},
          &st);
  if (st != 0) throw std::runtime_error("tmux new-session failed");
  pid_ = std::atoi(Format("#{pane_pid}").c_str());
}

Tmux::~Tmux() {
  CloseTerminal();
  // The program saves its notes when its terminal goes; let it finish
  // before the directory is removed.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls instead of calling waitpid, since the program is a child of the tmux server and not of
  // the test.
  while (pid_ > 0 && !ProcessGone(pid_) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(milliseconds(20));
}

// The exit status is dropped: a command that fails, for instance after the server has ended, just
// yields whatever it printed, often nothing.
std::string Tmux::Run(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"tmux", "-S", socket_};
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

// With -l tmux types the text as it stands, so "Enter" here is five letters and not a key.
void Tmux::Literal(const std::string& text) { Run({"send-keys", "-t", "t", "-l", text}); }

void Tmux::Escape() {
  Run({"send-keys", "-t", "t", "Escape"});
  std::this_thread::sleep_for(milliseconds(150));
}

void Tmux::Raw(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "t", "-H"};
  std::istringstream in(Hex(bytes));
  std::string h;
  while (in >> h) args.push_back(h);
  Run(args);
}

void Tmux::Click(int row, int col) {
  // SGR reports count from 1 and put the column first: row 0, column 4 becomes "5;1".
  std::string pos = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  Raw("\x1b[<0;" + pos + "M");
  Raw("\x1b[<0;" + pos + "m");
}

bool Tmux::ClickText(const std::string& text) {
  int row = 0, col = 0;
  if (!Find(Screen(), text, row, col)) return false;
  Click(row, col);
  return true;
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
  // Callers can index 25 rows even when the capture was shorter or empty; rows beyond that are
  // cut.
  rows.resize(25);
  return rows;
}

std::string Tmux::ScreenText() {
  std::string all;
  for (auto& r : Screen()) all += r + "\n";
  return all;
}

std::vector<CellLine> Tmux::Cells() {
  // -e keeps the colours as SGR sequences; -N keeps trailing blanks. The
  // colours run on from one line to the next.
  std::string text = Run({"capture-pane", "-p", "-e", "-N", "-t", "t"});
  std::vector<CellLine> rows;
  CellLine row;
  Cell pen;
  // Each branch moves i on by itself: past a newline, an escape sequence or one whole UTF-8
  // character.
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
      ++i;
    } else if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
      // Only sequences ending in "m" carry colours; others are skipped without touching the pen.
      if (end < text.size() && text[end] == 'm') ApplySgr(text.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else if (c == 0x1b) {
      i += 2;  // a charset switch or the like
    } else {
      // The lead byte tells the character's length: 0xe2, for example, starts one of 3 bytes.
      std::size_t len = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
      Cell cell = pen;
      cell.Ch = text.substr(i, len);
      row.push_back(cell);
      i += len;
    }
  }
  if (!row.empty()) rows.push_back(row);
  rows.resize(25);
  // Short rows are filled with default cells, a blank in light grey on black.
  for (auto& r : rows) r.resize(80);
  return rows;
}

std::string Tmux::Picture() {
  std::string picture;
  for (const CellLine& row : Cells()) {
    std::string text;
    for (const Cell& c : row) text += c.Ch;
    picture += text + "|" + Fgs(row, 0, 80) + "|" + Bgs(row, 0, 80) + "\n";
  }
  return picture;
}

bool Tmux::WaitFor(const std::function<bool(const std::string&)>& pred, milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (pred(ScreenText())) return true;
    std::this_thread::sleep_for(milliseconds(30));
  }
  // One last look after the deadline catches a change made during the final sleep, and gives a
  // zero timeout one check.
  return pred(ScreenText());
}

bool Tmux::WaitForText(const std::string& needle, milliseconds timeout) {
  return WaitFor([&](const std::string& s) { return s.find(needle) != std::string::npos; }, timeout);
}

// Holds at once if the text has not appeared yet, so wait for it to appear before waiting for it
// to go.
bool Tmux::WaitForNoText(const std::string& needle, milliseconds timeout) {
  return WaitFor([&](const std::string& s) { return s.find(needle) == std::string::npos; }, timeout);
}

std::string Tmux::Settle(milliseconds quiet) {
  auto snapshot = [this] { return Run({"capture-pane", "-p", "-e", "-t", "t"}); };
  std::string last = snapshot();
  auto stable = std::chrono::steady_clock::now();
  auto end = stable + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(40));
    std::string now = snapshot();
    if (now != last) {
      last = now;
      // A change restarts the quiet period, but not the overall limit of 5 seconds, after which
      // the current screen is returned even if it is still changing.
      stable = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - stable >= quiet) {
      break;
    }
  }
  return ScreenText();
}

void Tmux::Resize(int cols, int rows) {
  Run({"resize-window", "-t", "t", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string Tmux::Format(const std::string& format) {
  std::string out = Run({"display-message", "-p", "-t", "t", format});
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool Tmux::Running() { return pid_ > 0 && !ProcessGone(pid_); }

bool Tmux::WaitForExit(milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (!Running()) return true;
    std::this_thread::sleep_for(milliseconds(30));
  }
  return !Running();
}

void Tmux::Signal(int sig) {
  // The check matters because kill with process id 0 would signal the test's own process group.
  if (pid_ > 0) kill(pid_, sig);
}

void Tmux::CloseTerminal() {
  // The destructor calls this again after a test has closed the terminal itself; the second call
  // does nothing.
  if (closed_) return;
  closed_ = true;
  Run({"kill-server"});
}

}  // namespace e2e
