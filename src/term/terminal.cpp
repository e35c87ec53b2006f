// The terminal backend, in one file because its set-up (an undo stack), its
// signal handlers and its output share the saved terminal state.
//
// Output: terminfo says what the terminal can do, and the
// frame writer (termwriter.h) turns each frame into the few bytes that change
// it, written at once; curses' own screen handling is not used, so nothing else
// writes. Input: raw bytes from the terminal go through the pure decoder
// (input.h).
//
// Output goes through a descriptor of our own, opened on the terminal apart
// from the standard ones and non-blocking (the standard ones stay as the
// shell handed them over, for the shell's sake). A terminal that stops taking
// output never holds up the loop: a frame that cannot go within a time limit
// is dropped, and the screen is drawn whole once the terminal takes output
// again.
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

#include "sys/charset.h"
#include "term/input.h"
#include "term/terminal.h"
#include "term/termwriter.h"

// Last: it defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace rt {
namespace {

constexpr const char* kMouseOn = "\x1b[?1000;1002;1006h";
constexpr const char* kMouseOff = "\x1b[?1006;1002;1000l";

// --- State the signal handlers may touch: plain, fixed-size, set up before
// the handlers can see it. ---
volatile sig_atomic_t gActive = 0;   // the terminal is in our modes
volatile sig_atomic_t gWinch = 0;
volatile sig_atomic_t gCont = 0;
volatile sig_atomic_t gEnd = 0;
int gWakeFd[2] = {-1, -1};           // self-pipe: handlers write, the loop polls
int gTtyFd = -1;                     // the terminal's modes are set here
int gOutFd = -1;                     // and everything is written here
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
  WriteAll(gOutFd, gReset, gResetLen);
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

// Terminfo's padding ("$<5>") is for terminals of old serial lines; it is not sent.
std::string WithoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Cap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(s);
}

std::string Param(const std::string& cap, int a, int b = 0) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s == nullptr ? std::string() : WithoutPadding(s);
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

// The VT100 names of the single-line box glyphs.
constexpr std::pair<char, char32_t> kBox[] = {
    {'l', U'\u250C'}, {'k', U'\u2510'}, {'m', U'\u2514'}, {'j', U'\u2518'}, {'q', U'\u2500'}, {'x', U'\u2502'},
    {'t', U'\u251C'}, {'u', U'\u2524'}, {'w', U'\u252C'}, {'v', U'\u2534'}, {'n', U'\u253C'},
};

char VT100Name(char32_t glyph) {
  for (const auto& [vt100, g] : kBox)
    if (g == glyph) return vt100;
  return 0;
}

// The box glyphs the terminal draws from its line-drawing set, one byte each
// where UTF-8 takes three. None where terminfo says the terminal ignores that
// set in UTF-8 mode (U8, as the Linux console, screen and tmux declare), or
// where NCURSES_NO_UTF8_ACS asks for the same.
std::vector<std::pair<char32_t, char>> LineDrawing() {
  std::vector<std::pair<char32_t, char>> out;
  const std::string acsc = Cap("acsc");
  if (acsc.empty() || Cap("smacs").empty() || Cap("rmacs").empty()) return out;
  if (tigetnum("U8") > 0) return out;
  if (const char* no = std::getenv("NCURSES_NO_UTF8_ACS"); no && *no && std::string(no) != "0") return out;
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    for (const auto& [vt100, glyph] : kBox)
      if (acsc[i] == vt100 && acsc[i + 1] > ' ' && acsc[i + 1] < 127) out.emplace_back(glyph, acsc[i + 1]);
  return out;
}

// What the terminal can do; where its strings are the ECMA-48 ones, as on
// every terminal in use today, the writer may use their shorter relatives.
TermCaps CapsFromTerminfo() {
  TermCaps caps;
  const std::string cup = Cap("cup"), setaf = Cap("setaf"), setab = Cap("setab");
  const std::string sgr0 = Cap("sgr0"), bold = Cap("bold"), rev = Cap("rev");
  const int colours = tigetnum("colors");
  caps.Colours = setaf.empty() || setab.empty() ? 0 : colours >= 16 ? 16 : colours >= 8 ? 8 : 0;

  bool ecma = Param(cup, 4, 9) == "\x1b[5;10H" && (bold.empty() || bold == "\x1b[1m") &&
              (rev.empty() || rev == "\x1b[7m") &&
              (sgr0.find("\x1b[m") != std::string::npos || sgr0.find("\x1b[0m") != std::string::npos);
  // Each colour's strings are worked out once: they are both the test and
  // what the writer sends.
  for (int i = 0; i < caps.Colours; ++i) {
    const auto at = static_cast<std::size_t>(i);
    caps.SetFg[at] = Param(setaf, i);
    caps.SetBg[at] = Param(setab, i);
    const std::string n = std::to_string(i % 8);
    ecma = ecma && caps.SetFg[at] == (i < 8 ? "\x1b[3" : "\x1b[9") + n + "m" &&
           caps.SetBg[at] == (i < 8 ? "\x1b[4" : "\x1b[10") + n + "m";
  }
  caps.Ecma48 = ecma;
  caps.Cha = ecma && Param(Cap("hpa"), 9) == "\x1b[10G";
  caps.Bce = ecma && Flag("bce") && Cap("el") == "\x1b[K" && Param(Cap("ech"), 5) == "\x1b[5X";
  caps.Xenl = Flag("xenl");
  caps.LastCell = !Flag("am") || caps.Xenl;
  // Tab stops where the terminal starts with them, as curses assumes too; a
  // tab is one byte where a cursor-forward is four.
  if (Cap("ht") == "\t" && tigetnum("it") > 0) caps.Tabs = tigetnum("it");
  caps.ShowCursor = Cap("cnorm");
  caps.HideCursor = Cap("civis");
  caps.Cup = [cup](int row, int col) { return Param(cup, row, col); };
  caps.Sgr0 = sgr0;
  caps.Bold = bold;
  caps.Reverse = rev;
  caps.Clear = Cap("clear");
  // REP where terminfo gives it in its ECMA-48 form.
  caps.Rep = ecma && Param(Cap("rep"), 'x', 5) == "x\x1b[4b";
  caps.Acs = LineDrawing();
  if (!caps.Acs.empty()) {
    caps.EnterAcs = Cap("smacs");
    caps.ExitAcs = Cap("rmacs");
    caps.AcsKeepsAscii = std::all_of(caps.Acs.begin(), caps.Acs.end(), [](const auto& a) {
      return a.second == VT100Name(a.first);
    });
  }
  return caps;
}

class Terminal : public Backend {
 public:
  explicit Terminal(Millis frameLimit);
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
  void Draw();                 // what the screen should show now, changed cells only
  std::string Notice() const;  // the size needed, on a screen too small
  void Redraw();               // everything afresh
  void FollowSize();
  void StopSelf();             // Ctrl+Z
  void Take();                 // into our modes, now or after the terminal was given away
  void Give();                 // the reverse
  void Mouse(bool on);
  // Writes to the terminal, waiting at most frameLimit_ for room; false when
  // not all could go. A frame cut short is drawn again whole; the rest of
  // other bytes is owed and goes first when the terminal takes output again.
  bool Send(std::string_view bytes, bool frame);
  std::size_t SendWithin(std::string_view bytes);
  void TryCatchUp();  // when the terminal has room again
  void CatchUp();

  std::vector<std::function<void()>> undo_;  // setup steps, each with its inverse
  TERMINAL* terminfo_ = nullptr;
  std::optional<TermWriter> writer_;
  struct termios ours_;        // our modes: raw, no echo, no output processing
  std::string enter_, leave_;  // into and out of the full-screen mode
  std::string cup_;
  std::string bell_;
  bool pointer_ = false;
  bool mouseOn_ = false;
  bool given_ = true;  // not in our modes: before the start, Suspend()ed, or stopped
  int rows_ = 0, cols_ = 0;
  Grid want_;            // the last frame the run time presented
  CursorState cursor_;
  bool noticeShown_ = false;
  bool presented_ = false;
  InputDecoder decoder_;
  std::deque<Event> queue_;
  Millis frameLimit_;
  bool stalled_ = false;   // output stopped; nothing more is tried until the terminal has room
  bool cutFrame_ = false;  // a frame was cut short, perhaps inside an escape sequence
  std::string owed_;       // bytes other than frames that have not gone yet
};

Terminal::Terminal(Millis frameLimit) : frameLimit_(frameLimit) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal");
  gTtyFd = STDIN_FILENO;
  if (tcgetattr(gTtyFd, &gSaved) != 0) throw std::runtime_error("cannot read the terminal's modes");
  // Opened afresh, it has a file status of its own: being non-blocking here
  // leaves standard output, which the shell and the programs it runs share,
  // blocking.
  const char* outName = ttyname(STDOUT_FILENO);
  gOutFd = outName != nullptr ? open(outName, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (gOutFd < 0) gOutFd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (gOutFd < 0) throw std::runtime_error("cannot open the terminal for writing");
  undo_.push_back([] {
    close(gOutFd);
    gOutFd = -1;
  });

  // Box lines and PC symbols go out as UTF-8, whatever the user's locale;
  // only the character type matters (and loads far fewer locale files).
  // Text typed, files and names are UTF-8 only when the user's locale says so.
  decoder_.Transliterate = UseLocaleCharset();
  decoder_.TextRuns = true;  // a paste reaches a text box as one edit
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");

  if (pipe2(gWakeFd, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make a pipe");
  undo_.push_back([] {
    close(gWakeFd[0]);
    close(gWakeFd[1]);
    gWakeFd[0] = gWakeFd[1] = -1;
  });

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
  int err = 0;
  const bool known = setupterm(nullptr, STDOUT_FILENO, &err) == OK;
  if (!known || (cup_ = Cap("cup")).empty()) {
    if (cur_term != nullptr) del_curterm(cur_term);
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    if (!known) throw std::runtime_error("this terminal type is not known to terminfo");
    const char* type = std::getenv("TERM");
    throw std::runtime_error("this terminal (TERM=" + std::string(type != nullptr ? type : "") +
                             ") cannot move the cursor; VESTA needs one that can, such as TERM=xterm-256color");
  }
  terminfo_ = cur_term;
  undo_.push_back([this] {
    del_curterm(terminfo_);
    terminfo_ = nullptr;
  });
  writer_.emplace(CapsFromTerminfo());
  bell_ = Cap("bel");

  ours_ = gSaved;
  ours_.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON | BRKINT | PARMRK);
  ours_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  ours_.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the writer's line feeds go straight down
  ours_.c_cc[VMIN] = 1;
  ours_.c_cc[VTIME] = 0;

  // The pointer: a terminal whose description has a mouse key, or any xterm kind.
  const char* termName = std::getenv("TERM");
  pointer_ = !Cap("kmous").empty() || (termName != nullptr && std::strstr(termName, "xterm") != nullptr);

  // Into the full-screen mode: the alternate screen, plain attributes and
  // character set, cursor off. Out: the reverse; without an alternate screen
  // the shell goes on below the picture.
  enter_ = Cap("smcup") + Cap("sgr0") + Cap("civis");
  // The frame writer takes the terminal to be in its standard character set.
  if (const std::string& rmacs = writer_->Caps().ExitAcs; !rmacs.empty() && enter_.find(rmacs) == std::string::npos)
    enter_ += rmacs;
  leave_ = Cap("sgr0") + Cap("cnorm");
  const std::string rmcup = Cap("rmcup");
  if (rmcup.empty()) {
    FollowSize();
    leave_ += Param(cup_, rows_ - 1, 0) + "\r\n";
  }
  leave_ += rmcup;

  // What a crash must write: mouse off, then the way out.
  std::string reset;
  if (pointer_) reset += kMouseOff;
  reset += leave_;
  gResetLen = std::min(reset.size(), sizeof gReset);
  std::memcpy(gReset, reset.data(), gResetLen);
  static bool atExitSet = false;
  if (!atExitSet) std::atexit(AtExitRestore);
  atExitSet = true;

  Take();
  undo_.push_back([this] {
    if (!given_) Give();
  });
}

Terminal::~Terminal() {
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  tcsetattr(gTtyFd, TCSANOW, &gSaved);
}

void Terminal::Mouse(bool on) {
  if (on == mouseOn_) return;
  Send(on ? kMouseOn : kMouseOff, false);
  mouseOn_ = on;
}

std::size_t Terminal::SendWithin(std::string_view bytes) {
  const Millis until = MonotonicMs() + frameLimit_;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = write(gOutFd, bytes.data() + done, bytes.size() - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN) return done;  // the terminal has gone
    // No room. An end request goes first: the loop saves before it draws.
    if (gEnd) return done;
    const Millis left = until - MonotonicMs();
    if (left <= 0) return done;
    pollfd fds[2] = {{gOutFd, POLLOUT, 0}, {gWakeFd[0], POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left)) > 0 && (fds[1].revents & POLLIN)) {
      // The signal's flag stays set for the loop, which reads flags before it waits.
      char sink[64];
      while (read(gWakeFd[0], sink, sizeof sink) > 0) {
      }
    }
  }
  return done;
}

bool Terminal::Send(std::string_view bytes, bool frame) {
  if (stalled_) {
    if (!frame) owed_ += bytes;
    return false;
  }
  const std::size_t sent = SendWithin(bytes);
  if (sent == bytes.size()) return true;
  stalled_ = true;
  if (frame)
    cutFrame_ = cutFrame_ || sent > 0;
  else
    owed_.assign(bytes.substr(sent));
  writer_->Invalidate(false);
  return false;
}

void Terminal::TryCatchUp() {
  pollfd fd = {gOutFd, POLLOUT, 0};
  if (stalled_ && poll(&fd, 1, 0) > 0 && (fd.revents & POLLOUT)) CatchUp();
}

void Terminal::CatchUp() {
  stalled_ = false;
  std::string first;
  // CAN ends any escape sequence the cut frame left open; what the cursor
  // shows is not known either.
  if (cutFrame_) first = "\x18" + writer_->Caps().HideCursor;
  cutFrame_ = false;
  first += owed_;
  owed_.clear();
  if (!Send(first, false)) return;
  if (!given_ && (presented_ || rows_ < ScreenRows || cols_ < ScreenCols)) Redraw();
}

void Terminal::FollowSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  } else {
    rows_ = std::max(tigetnum("lines"), 1);
    cols_ = std::max(tigetnum("cols"), 1);
  }
}

void Terminal::Redraw() {
  writer_->Invalidate(writer_->CursorShown());
  Draw();
}

void Terminal::Present(const Grid& grid, CursorState cursor) {
  want_ = grid;
  cursor_ = cursor;
  presented_ = true;
  TryCatchUp();
  if (!given_ && !stalled_) Draw();
}

void Terminal::Draw() {
  if (stalled_) return;  // drawn whole when the terminal takes output again
  // A stop in the middle of a frame would leave it half written.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTSTP);
  sigaddset(&block, SIGWINCH);
  sigprocmask(SIG_BLOCK, &block, &old);

  std::string out;
  if (rows_ < ScreenRows || cols_ < ScreenCols) {
    out = Notice();
    noticeShown_ = true;
  } else {
    if (noticeShown_) writer_->Invalidate(false);
    noticeShown_ = false;
    out = writer_->Frame(want_, cursor_, rows_, cols_);
  }
  Send(out, true);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

std::string Terminal::Notice() const {
  const std::string text = "VESTA needs a terminal of at least 80 x 25; this one is " + std::to_string(cols_) +
                           " x " + std::to_string(rows_) + ".";
  // Wrapped at blanks to the width there is.
  std::vector<std::string> wrapped;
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
        wrapped.push_back(word.substr(0, room));
        word.erase(0, room);
      } else {
        wrapped.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty()) wrapped.push_back(line);
  // Light grey on black, as the screen outside the picture.
  const TermCaps& caps = writer_->Caps();
  std::string out = caps.Sgr0;
  if (caps.Colours > 0) out += caps.SetFg[7] + caps.SetBg[0];
  out += caps.Clear;
  for (int r = 0; r < rows_ && r < static_cast<int>(wrapped.size()); ++r)
    out += Param(cup_, r, 0) + wrapped[static_cast<std::size_t>(r)];
  if (writer_->CursorShown()) out += caps.HideCursor;
  return out;
}

void Terminal::Give() {
  TryCatchUp();
  Mouse(false);
  Send(leave_, false);
  tcsetattr(gTtyFd, TCSANOW, &gSaved);
  gActive = 0;
  given_ = true;
}

void Terminal::Take() {
  tcsetattr(gTtyFd, TCSANOW, &ours_);
  Send(enter_, false);
  writer_->Invalidate(false);
  given_ = false;
  gActive = 1;
  FollowSize();
  // Before the first frame there is nothing to show but, perhaps, the notice.
  if (presented_ || rows_ < ScreenRows || cols_ < ScreenCols) Redraw();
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
      // A stalled terminal is watched for room to draw again.
      pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {gWakeFd[0], POLLIN, 0}, {gOutFd, POLLOUT, 0}};
      const int n = poll(fds, stalled_ ? 3 : 2, timeout);
      if (n < 0 && errno != EINTR) {
        gEnd = 1;
        continue;
      }
      if (n > 0 && stalled_ && (fds[2].revents & (POLLERR | POLLHUP | POLLNVAL))) {
        gEnd = 1;  // the terminal went away
        continue;
      }
      if (n > 0 && stalled_ && (fds[2].revents & POLLOUT)) CatchUp();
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
          // A character typed that nothing stands for in the PC set is refused aloud.
          if (decoder_.TakeBell()) WriteAll(STDOUT_FILENO, bell_.data(), bell_.size());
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

std::unique_ptr<Backend> MakeTerminal(Millis frameLimit) { return std::make_unique<Terminal>(frameLimit); }

}  // namespace rt
