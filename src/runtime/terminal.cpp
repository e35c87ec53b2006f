// The ncursesw backend. Output: each frame is compared with the last one shown
// and only changed runs of cells are handed to curses, whose own update then
// writes the least it can. Input: raw bytes from the terminal go through the
// pure decoder (input.h); curses' own key and mouse reading is not used.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/cp437.h"
#include "runtime/input.h"
#include "runtime/terminal.h"

namespace rt {
namespace {

constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// --- State the signal handlers may touch: plain, fixed-size, set up before
// the handlers can see it. ---
volatile sig_atomic_t gActive = 0;   // the terminal is in our modes
volatile sig_atomic_t gWinch = 0;
volatile sig_atomic_t gCont = 0;
volatile sig_atomic_t gEnd = 0;
int gWakeFd[2] = {-1, -1};           // self-pipe: handlers write, the loop polls
int gTtyFd = -1;
struct termios gSaved;               // the terminal's modes before we came
char gReset[512];                    // what puts the terminal back
std::size_t gResetLen = 0;

constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction gOldFatal[std::size(kFatal)];

void WriteAll(int fd, const char* s, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

void Wake() {
  const int saved = errno;
  const char b = 1;
  if (write(gWakeFd[1], &b, 1) < 0) {
  }  // a full pipe already wakes the loop
  errno = saved;
}

// Async-signal-safe: only write and tcsetattr.
void EmergencyRestore() {
  if (!gActive) return;
  gActive = 0;
  WriteAll(gTtyFd, gReset, gResetLen);
  tcsetattr(gTtyFd, TCSANOW, &gSaved);
}

void OnFatal(int sig, siginfo_t* info, void*) {
  EmergencyRestore();
  for (std::size_t i = 0; i < std::size(kFatal); ++i)
    if (kFatal[i] == sig) sigaction(sig, &gOldFatal[i], nullptr);
  // A fault the processor raised happens again on return, now reaching the
  // previous handler with its true details; one sent by kill or abort is re-sent.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void OnTstp(int) {
  const int saved = errno;
  const bool wasActive = gActive;
  EmergencyRestore();
  struct sigaction dflt = {}, ours = {};
  dflt.sa_handler = SIG_DFL;
  sigemptyset(&dflt.sa_mask);
  sigaction(SIGTSTP, &dflt, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until fg
  sigaction(SIGTSTP, &ours, nullptr);
  if (wasActive) gCont = 1;
  Wake();
  errno = saved;
}

void OnCont(int) {
  gCont = 1;
  Wake();
}

void OnWinch(int) {
  gWinch = 1;
  Wake();
}

void OnEnd(int) {
  gEnd = 1;
  Wake();
}

void AtExitRestore() { EmergencyRestore(); }

Millis MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool LocaleIsUtf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

std::string Cap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

class Terminal : public Backend {
 public:
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Present(const Grid& grid, CursorState cursor) override;
  Event NextEvent(std::optional<Millis> deadline) override;
  Millis Now() override { return MonotonicMs(); }
  void Suspend() override;
  void Resume() override;
  bool HasPointer() override { return pointer_; }

 private:
  void SetUpColours();
  void Draw();                 // what the screen should show now, changed cells only
  void DrawNotice();
  void Redraw();               // everything afresh
  void FollowSize();
  void StopSelf();             // Ctrl+Z
  void Take();                 // back into our modes after the terminal was given away
  void Give();                 // the reverse
  cchar_t CellChar(const Cell& c, int& runFg) const;  // runFg: the text colour before it, or -1
  int PairFor(int cursesFg, int cursesBg) const;
  void Mouse(bool on);
  void Flush();

  std::vector<std::function<void()>> undo_;  // setup steps, each with its inverse
  SCREEN* screen_ = nullptr;
  int colours_ = 0;  // 16, 8, or 0 for none
  bool pointer_ = false;
  bool mouseOn_ = false;
  bool given_ = false;  // Suspend()ed, or stopped
  int rows_ = 0, cols_ = 0;
  Grid want_;            // the last frame the run time presented
  CursorState cursor_;
  Grid shown_;           // what the terminal shows now
  bool shownValid_ = false;
  InputDecoder decoder_;
  std::deque<Event> queue_;
};

Terminal::Terminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal");
  gTtyFd = STDIN_FILENO;
  if (tcgetattr(gTtyFd, &gSaved) != 0) throw std::runtime_error("cannot read the terminal's modes");

  // Box lines and PC symbols go out as UTF-8, whatever the user's locale.
  std::setlocale(LC_ALL, "");
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");

  if (pipe2(gWakeFd, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make a pipe");
  undo_.push_back([] {
    close(gWakeFd[0]);
    close(gWakeFd[1]);
    gWakeFd[0] = gWakeFd[1] = -1;
  });

  // Ours before curses starts, so that it installs none of its own.
  struct OldAction {
    int sig;
    struct sigaction act;
  };
  auto olds = std::make_shared<std::vector<OldAction>>();
  auto install = [&](int sig, void (*h)(int)) {
    struct sigaction sa = {}, old = {};
    sa.sa_handler = h;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, &old);
    olds->push_back({sig, old});
  };
  install(SIGWINCH, OnWinch);
  install(SIGCONT, OnCont);
  install(SIGTSTP, OnTstp);
  install(SIGHUP, OnEnd);
  install(SIGTERM, OnEnd);
  install(SIGINT, OnEnd);
  for (std::size_t i = 0; i < std::size(kFatal); ++i) {
    struct sigaction sa = {};
    sa.sa_sigaction = OnFatal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    sigaction(kFatal[i], &sa, &gOldFatal[i]);
  }
  undo_.push_back([olds] {
    for (std::size_t i = 0; i < std::size(kFatal); ++i) sigaction(kFatal[i], &gOldFatal[i], nullptr);
    for (auto it = olds->rbegin(); it != olds->rend(); ++it) sigaction(it->sig, &it->act, nullptr);
  });

  // LINES and COLUMNS in the environment go stale when the window changes.
  use_env(FALSE);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    throw std::runtime_error("this terminal type is not known to terminfo");
  }
  undo_.push_back([this] {
    if (!isendwin()) endwin();
    delscreen(screen_);
    screen_ = nullptr;
  });
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // keys are decoded here, from the bytes
  intrflush(stdscr, FALSE);
  set_escdelay(InputDecoder::EscDelay);
  curs_set(0);
  leaveok(stdscr, TRUE);
  // curses' raw mode leaves CR-to-LF translation to nonl's output side only.
  struct termios t;
  if (tcgetattr(gTtyFd, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(gTtyFd, TCSANOW, &t);
    def_prog_mode();
  }
  SetUpColours();

  // The pointer: a terminal whose description has a mouse key, or any xterm kind.
  pointer_ = !Cap("kmous").empty() || std::string(termname()).find("xterm") != std::string::npos;

  // What a crash must write: mouse off, plain colours, cursor on, screen back.
  std::string reset;
  if (pointer_) reset += kMouseOff;
  reset += Cap("sgr0") + Cap("cnorm") + Cap("rmcup");
  gResetLen = std::min(reset.size(), sizeof gReset);
  std::memcpy(gReset, reset.data(), gResetLen);
  gActive = 1;
  static bool atExitSet = false;
  if (!atExitSet) std::atexit(AtExitRestore);
  atExitSet = true;
  undo_.push_back([] { gActive = 0; });

  FollowSize();
  Redraw();
  if (pointer_) Mouse(true);
  undo_.push_back([this] { Mouse(false); });
}

Terminal::~Terminal() {
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  tcsetattr(gTtyFd, TCSANOW, &gSaved);
}

// PC colour order (blue = 1, red = 4) to curses' (red = 1, blue = 4).
constexpr int kCursesOf[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                              COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void Terminal::SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 256)
    colours_ = 16;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64)
    colours_ = 8;
  else
    return;
  // Pair 0 is fixed; make it light grey on black, the commonest cell, and let
  // the number it would have had hold black on black.
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int bg = 0; bg < colours_; ++bg)
    for (int fg = 0; fg < colours_; ++fg) {
      const int n = PairFor(fg, bg);
      if (n != 0) init_extended_pair(n, fg, bg);
    }
}

int Terminal::PairFor(int cursesFg, int cursesBg) const {
  const int n = cursesFg + colours_ * cursesBg;
  if (n == COLOR_WHITE) return 0;
  if (n == 0) return COLOR_WHITE;
  return n;
}

cchar_t Terminal::CellChar(const Cell& c, int& runFg) const {
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(c.Ch)), 0};
  int fg = c.Fg & 15, bg = c.Bg & 15;
  // A blank's text colour does not show: it takes the one before it, which
  // spares a colour change.
  if ((c.Ch == ' ' || c.Ch == 0 || c.Ch == 255) && runFg >= 0) fg = runFg;
  runFg = fg;
  attr_t attr = A_NORMAL;
  int pair = 0;
  if (colours_ == 16) {
    pair = PairFor(kCursesOf[fg & 7] + (fg & 8), kCursesOf[bg & 7] + (bg & 8));
  } else if (colours_ == 8) {
    // Bright foregrounds by bold; backgrounds lose their brightness.
    pair = PairFor(kCursesOf[fg & 7], kCursesOf[bg & 7]);
    if (fg & 8) attr |= A_BOLD;
  } else {
    auto light = [](int col) { return col == LightGrey || col >= DarkGrey; };
    if (light(bg) && !light(fg)) attr |= A_REVERSE;
    if (fg & 8) attr |= A_BOLD;
  }
  cchar_t cc{};
  setcchar(&cc, text, attr, static_cast<NCURSES_PAIRS_T>(pair < 256 ? pair : 0), &pair);
  return cc;
}

void Terminal::Mouse(bool on) {
  if (on == mouseOn_) return;
  Flush();
  WriteAll(STDOUT_FILENO, on ? kMouseOn : kMouseOff, std::strlen(on ? kMouseOn : kMouseOff));
  mouseOn_ = on;
}

void Terminal::Flush() { std::fflush(stdout); }

void Terminal::FollowSize() {
  winsize ws{};
  int rows = LINES, cols = COLS;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
  if (rows != LINES || cols != COLS) resizeterm(rows, cols);
  rows_ = rows;
  cols_ = cols;
}

void Terminal::Redraw() {
  shownValid_ = false;
  clearok(curscr, TRUE);
  Draw();
}

void Terminal::Present(const Grid& grid, CursorState cursor) {
  want_ = grid;
  cursor_ = cursor;
  if (!given_) Draw();
}

void Terminal::Draw() {
  // A stop in the middle of a frame would leave it half written.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTSTP);
  sigaddset(&block, SIGWINCH);
  sigprocmask(SIG_BLOCK, &block, &old);

  if (rows_ < ScreenRows || cols_ < ScreenCols) {
    DrawNotice();
  } else {
    if (!shownValid_) werase(stdscr);
    const int rows = std::min(want_.Rows(), ScreenRows), cols = std::min(want_.Cols(), ScreenCols);
    std::vector<cchar_t> run;
    for (int r = 0; r < rows; ++r) {
      int c = 0;
      while (c < cols) {
        if (shownValid_ && want_.At(r, c) == shown_.At(r, c)) {
          ++c;
          continue;
        }
        const int start = c;
        run.clear();
        int runFg = -1;
        while (c < cols && !(shownValid_ && want_.At(r, c) == shown_.At(r, c)))
          run.push_back(CellChar(want_.At(r, c++), runFg));
        mvwadd_wchnstr(stdscr, r, start, run.data(), static_cast<int>(run.size()));
      }
    }
    shown_ = want_;
    shownValid_ = true;
    const bool showCursor = cursor_.Visible && cursor_.Row >= 0 && cursor_.Row < rows && cursor_.Col >= 0 &&
                            cursor_.Col < cols;
    leaveok(stdscr, showCursor ? FALSE : TRUE);
    if (showCursor) wmove(stdscr, cursor_.Row, cursor_.Col);
    curs_set(showCursor ? 1 : 0);
  }
  wnoutrefresh(stdscr);
  doupdate();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void Terminal::DrawNotice() {
  werase(stdscr);
  shownValid_ = false;
  const std::string text = "VESTA needs a terminal of at least 80 x 25; this one is " + std::to_string(cols_) +
                           " x " + std::to_string(rows_) + ".";
  // Wrapped at blanks to the width there is.
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find(' ', i);
    if (j == std::string::npos) j = text.size();
    std::string word = text.substr(i, j - i);
    i = j + 1;
    while (!word.empty()) {
      const std::size_t room = static_cast<std::size_t>(cols_);
      if (!line.empty() && line.size() + 1 + word.size() <= room) {
        line += ' ' + word;
        word.clear();
      } else if (line.empty() && word.size() <= room) {
        line = word;
        word.clear();
      } else if (line.empty()) {
        lines.push_back(word.substr(0, room));
        word.erase(0, room);
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(line);
  for (int r = 0; r < rows_ && r < static_cast<int>(lines.size()); ++r)
    mvwaddnstr(stdscr, r, 0, lines[static_cast<std::size_t>(r)].c_str(), cols_);
  leaveok(stdscr, TRUE);
  curs_set(0);
}

void Terminal::Give() {
  Mouse(false);
  gActive = 0;
  endwin();
  given_ = true;
}

void Terminal::Take() {
  given_ = false;
  gActive = 1;
  FollowSize();
  Redraw();  // curses re-enters its modes on the first update after endwin
  if (pointer_) Mouse(true);
}

void Terminal::Suspend() {
  if (!given_) Give();
}

void Terminal::Resume() {
  if (given_) Take();
}

void Terminal::StopSelf() {
  Give();
  struct sigaction dflt = {}, ours = {};
  dflt.sa_handler = SIG_DFL;
  sigemptyset(&dflt.sa_mask);
  sigaction(SIGTSTP, &dflt, &ours);
  raise(SIGTSTP);  // a shell without job control discards it and we go on at once
  sigaction(SIGTSTP, &ours, nullptr);
  gCont = 0;
  Take();
}

Event Terminal::NextEvent(std::optional<Millis> deadline) {
  for (;;) {
    if (!queue_.empty()) {
      Event e = queue_.front();
      queue_.pop_front();
      return e;
    }
    if (gEnd) {
      Event e;
      e.kind = Event::Kind::End;
      return e;
    }
    if (gCont && !given_) {
      // Stopped by a signal: the handler gave the terminal back by hand.
      gCont = 0;
      if (!isendwin()) endwin();
      gActive = 1;
      mouseOn_ = false;
      Take();
      Event e;
      e.kind = Event::Kind::Resize;
      return e;
    }
    gCont = 0;
    if (gWinch) {
      gWinch = 0;
      if (!given_) {
        FollowSize();
        Redraw();
      }
      Event e;
      e.kind = Event::Kind::Resize;
      return e;
    }

    std::vector<Event> decoded;
    Millis now = Now();
    decoder_.Tick(now, decoded);
    std::optional<Millis> wake = deadline;
    if (auto d = decoder_.Deadline()) wake = wake ? std::min(*wake, *d) : *d;
    if (decoded.empty()) {
      const int timeout = wake ? static_cast<int>(std::clamp<Millis>(*wake - now, 0, 1 << 30)) : -1;
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gWakeFd[0], POLLIN, 0}};
      const int n = poll(fds, 2, timeout);
      if (n < 0 && errno != EINTR) {
        gEnd = 1;
        continue;
      }
      if (n > 0 && (fds[1].revents & POLLIN)) {
        char sink[64];
        while (read(gWakeFd[0], sink, sizeof sink) > 0) {
        }
      }
      if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buf[4096];
        const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
        if (got > 0) {
          decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(got)), Now(), decoded);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          gEnd = 1;  // the terminal went away
          continue;
        }
      }
    }
    const bool small = rows_ < ScreenRows || cols_ < ScreenCols;
    for (const Event& e : decoded) {
      if (e.kind == Event::Kind::Key && e.key.Code == 'Z' && e.key.Shift == CtrlMask) {
        StopSelf();
        Event r;
        r.kind = Event::Kind::Resize;
        queue_.push_back(r);
        continue;
      }
      // Nothing the user cannot see is acted on.
      if (small) continue;
      if (e.kind == Event::Kind::Mouse && (e.mouse.Row >= ScreenRows || e.mouse.Col >= ScreenCols)) continue;
      queue_.push_back(e);
    }
    if (queue_.empty() && deadline && Now() >= *deadline && !gEnd && !gWinch && !gCont) return Event{};
  }
}

}  // namespace

std::unique_ptr<Backend> MakeTerminal() { return std::make_unique<Terminal>(); }

}  // namespace rt
