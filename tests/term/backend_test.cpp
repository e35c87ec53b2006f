// The terminal backend on a pseudo-terminal: what it writes (glyphs, only the
// changed cells, how many bytes), the modes it leaves behind (at exit and after
// a crash), signals, resize and key input, a terminal that stops taking
// output, and terminals it cannot use. The backend runs in a child process
// that owns the pseudo-terminal; the test reads the other end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "support/emulator.h"
#include "term/backend.h"
#include "term/screen.h"
#include "term/terminal.h"

namespace rt {
namespace {

// The child's side: Step hands the parent a tag and waits until it says go on.
struct Child {
  int toParent, fromParent;
  void Step(char tag) const {
    if (write(toParent, &tag, 1) != 1) _exit(90);
    char go;
    if (read(fromParent, &go, 1) != 1) _exit(91);
  }
};

class Pty {
 public:
  Pty(const char* term, int rows, int cols, const std::function<void(const Child&)>& body) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) std::abort();
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      setenv("TERM", term, 1);
      unsetenv("LINES");
      unsetenv("COLUMNS");
      body(Child{up[1], down[0]});
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    tags_ = up[0];
    go_ = down[1];
  }
  ~Pty() {
    close(master_);
    close(tags_);
    close(go_);
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Everything the child writes until its next tag; returns the tag (0 at its end).
  char Until(std::string& out) {
    for (;;) {
      pollfd fds[2] = {{master_, POLLIN, 0}, {tags_, POLLIN, 0}};
      if (poll(fds, 2, 10000) <= 0) return 0;
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        if (!ReadMaster(out)) return Drain(out), 0;
        continue;
      }
      if (fds[1].revents & (POLLIN | POLLHUP)) {
        char tag = 0;
        if (read(tags_, &tag, 1) != 1) tag = 0;
        Drain(out);  // the bytes written before the tag may still be on their way
        return tag;
      }
    }
  }
  // The child's next tag, reading nothing from the terminal meanwhile (0 when
  // none comes).
  char WaitTag() {
    pollfd fd = {tags_, POLLIN, 0};
    char tag = 0;
    if (poll(&fd, 1, 10000) <= 0 || read(tags_, &tag, 1) != 1) return 0;
    return tag;
  }
  // All that the terminal holds now.
  void ReadAll(std::string& out) { Drain(out); }
  void Go() {
    const char g = 'g';
    if (write(go_, &g, 1) != 1) std::abort();
  }
  void Type(std::string_view bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  }
  void Resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  // Reads to the end and waits for the child; its exit status.
  int Finish(std::string& out) {
    while (Until(out) != 0) Go();
    waitpid(pid_, &status_, 0);
    return status_;
  }

 private:
  bool ReadMaster(std::string& out) {
    char buf[8192];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  void Drain(std::string& out) {
    pollfd fd = {master_, POLLIN, 0};
    while (poll(&fd, 1, 100) > 0 && (fd.revents & POLLIN) && ReadMaster(out)) {
    }
  }
  pid_t pid_ = -1;
  int master_ = -1, tags_ = -1, go_ = -1;
  int status_ = -1;
};

std::size_t Count(const std::string& hay, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// A month as a calendar shows it: a frame of 7 x 5 day cells, each 10 columns
// by 4 lines on light grey, the day number on the first line (" 12 "), some
// cells with a caption in light blue, one highlighted cell in bright white.
struct Caption {
  int day;
  const char* text;
};
Grid MonthFrame(int firstDay, int days, int highlight, std::initializer_list<Caption> captions) {
  Grid g(ScreenRows, ScreenCols, Cell{' ', LightGrey, Black});
  const int top = 4, left = 5;
  for (int r = top - 1; r <= top + 20; ++r)
    for (int c = left - 1; c <= left + 70; ++c) g.At(r, c) = Cell{' ', Black, LightGrey};
  for (int c = left; c < left + 70; ++c) g.At(top - 1, c).Ch = g.At(top + 20, c).Ch = 196;
  for (int r = top; r < top + 20; ++r) g.At(r, left - 1).Ch = g.At(r, left + 70).Ch = 179;
  for (int d = 1; d <= days; ++d) {
    const int cell = (firstDay + d - 1) % 35;
    const int row = top + 4 * (cell / 7), col = left + 10 * (cell % 7);
    if (d == highlight)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c) g.At(row + r, col + c).Bg = BrightWhite;
    const std::string number = " " + std::to_string(d) + " ";
    for (std::size_t i = 0; i < number.size(); ++i) g.At(row, col + static_cast<int>(i)).Ch = static_cast<std::uint8_t>(number[i]);
    for (const auto& cap : captions) {
      if (cap.day != d) continue;
      for (std::size_t i = 0; cap.text[i] != 0 && i < 10; ++i) {
        g.At(row + 1, col + static_cast<int>(i)).Ch = static_cast<std::uint8_t>(cap.text[i]);
        g.At(row + 1, col + static_cast<int>(i)).Fg = LightBlue;
      }
      for (std::size_t i = 0; i < number.size(); ++i) g.At(row, col + static_cast<int>(i)).Fg = LightBlue;
    }
  }
  return g;
}

int ChangedCells(const Grid& a, const Grid& b) {
  int n = 0;
  for (int r = 0; r < a.Rows(); ++r)
    for (int c = 0; c < a.Cols(); ++c) n += a.At(r, c) == b.At(r, c) ? 0 : 1;
  return n;
}

TEST(TerminalBackend, WritesOnlyWhatChangedInFewBytes) {
  const Grid march = MonthFrame(1, 31, 1, {{17, "St Patrick"}}),
             april = MonthFrame(4, 30, 1, {{2, "Good Frida"}, {4, "Easter"}, {5, "Easter Mon"}});
  struct Case {
    const char* term;
    std::size_t firstBelow;
    bool lineDrawing;  // box lines from the terminal's line-drawing set
    int colours;
  };
  // Where erasing fills with the current background, most of the light grey
  // needs no writing, and xterm draws box lines with one byte each and
  // repeats; elsewhere all 2000 cells are sent, the box lines as three bytes
  // of UTF-8 each (terminfo says those terminals ignore the line-drawing set
  // in UTF-8 mode).
  const Case table[] = {{"xterm-256color", 900, true, 16}, {"tmux-256color", 2800, false, 16}, {"screen", 2800, false, 8}};
  for (const auto& c : table) {
    Pty pty(c.term, 25, 80, [&](const Child& child) {
      auto term = MakeTerminal();
      child.Step('s');  // set up
      term->Present(march, {});
      child.Step('1');
      term->Present(march, {});
      child.Step('=');
      term->Present(april, {});
      child.Step('2');
    });
    std::string setup, first, same, step;
    ASSERT_EQ(pty.Until(setup), 's') << c.term;
    pty.Go();
    ASSERT_EQ(pty.Until(first), '1') << c.term;
    pty.Go();
    ASSERT_EQ(pty.Until(same), '=') << c.term;
    pty.Go();
    ASSERT_EQ(pty.Until(step), '2') << c.term;
    pty.Go();
    std::string rest;
    EXPECT_EQ(pty.Finish(rest), 0) << c.term;

    const int changed = ChangedCells(march, april);
    std::printf("%s: setup %zu bytes, first frame %zu bytes, unchanged frame %zu bytes, month step %zu bytes for %d cells\n",
                c.term, setup.size(), first.size(), same.size(), step.size(), changed);
    EXPECT_EQ(same, "") << c.term;
    EXPECT_LT(first.size(), c.firstBelow) << c.term;
    EXPECT_EQ(Count(first, "\u2500"), c.lineDrawing ? 0u : 140u) << c.term;
    EXPECT_EQ(Count(first, "\u2502"), c.lineDrawing ? 0u : 40u) << c.term;
    // Whatever the bytes, the terminal shows the frames exactly.
    vtest::Emulator shown;
    shown.Feed(setup + first);
    EXPECT_EQ(vtest::Difference(shown, march, c.colours), "") << c.term;
    shown.Feed(step);
    EXPECT_EQ(vtest::Difference(shown, april, c.colours), "") << c.term;
    // Each changed cell sent with a cursor move and a colour of its own would
    // take over 8 bytes; runs, short moves and colours sent only on a change
    // keep it under 3.
    EXPECT_LT(static_cast<double>(step.size()) / changed, 3.0) << c.term;
  }
}

TEST(TerminalBackend, ControlBytesGoOutAsTheirPcGlyphs) {
  Grid g(ScreenRows, ScreenCols);
  for (int b = 0; b < 32; ++b) g.At(3, b).Ch = static_cast<std::uint8_t>(b);
  g.At(3, 40).Ch = 127;
  g.At(3, 41).Ch = 'x';
  Pty pty("xterm-256color", 25, 80, [&](const Child& child) {
    auto term = MakeTerminal();
    child.Step('s');
    term->Present(g, {});
    child.Step('f');
  });
  std::string setup, frame, rest;
  ASSERT_EQ(pty.Until(setup), 's');
  pty.Go();
  ASSERT_EQ(pty.Until(frame), 'f');
  pty.Go();
  pty.Finish(rest);
  EXPECT_NE(frame.find("\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
                       "\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2"
                       "\u25BC"),
            std::string::npos);
  EXPECT_NE(frame.find("\u2302x"), std::string::npos);
  // Outside escape sequences, the only control bytes are cursor movements.
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const auto b = static_cast<unsigned char>(frame[i]);
    if (b == 0x1b) {
      if (i + 1 < frame.size() && frame[i + 1] == '[') {
        i += 2;
        while (i < frame.size() && !(frame[i] >= 0x40 && frame[i] <= 0x7e)) ++i;
      } else {
        i += 2;  // ESC ( B and the like
      }
      continue;
    }
    EXPECT_FALSE((b < 0x20 && b != '\r' && b != '\n' && b != '\b' && b != '\t') || b == 0x7f) << "byte " << int(b) << " at " << i;
  }
}

TEST(TerminalBackend, PointerFromTheTerminalDescription) {
  struct Case {
    const char* term;
    bool pointer;
  };
  const Case table[] = {{"xterm-256color", true}, {"xterm", true}, {"tmux-256color", true},
                        {"vt100", false}, {"vt220", false}, {"ansi", false}};
  for (const auto& c : table) {
    Pty pty(c.term, 25, 80, [&](const Child& child) {
      auto term = MakeTerminal();
      child.Step(term->HasPointer() ? 'y' : 'n');
    });
    std::string out;
    EXPECT_EQ(pty.Until(out), c.pointer ? 'y' : 'n') << c.term;
    pty.Go();
    EXPECT_EQ(pty.Finish(out), 0) << c.term;
    EXPECT_EQ(Count(out, "\x1b[?1000;1002;1006h"), c.pointer ? 1u : 0u) << c.term;
    EXPECT_EQ(Count(out, "\x1b[?1006;1002;1000l"), c.pointer ? 1u : 0u) << c.term;
  }
}

// The child reports whether the terminal's modes are as they were before.
void CheckModesAfter(const Child& child, const std::function<void()>& run) {
  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  const pid_t inner = fork();
  if (inner == 0) {
    run();
    _exit(0);
  }
  int status = 0;
  waitpid(inner, &status, 0);
  termios after{};
  tcgetattr(STDIN_FILENO, &after);
  const bool same = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                    before.c_lflag == after.c_lflag && before.c_cflag == after.c_cflag &&
                    std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
  child.Step(same ? 'y' : 'n');
}

TEST(TerminalBackend, TerminalRestoredAtExitAndAfterACrash) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const Case table[] = {
      {"normal end", [] {}},
      {"exit without destructors", [] { std::exit(0); }},
      {"abort", [] { std::abort(); }},
      {"illegal instruction", [] { raise(SIGILL); }},
      {"bus error", [] { raise(SIGBUS); }},
  };
  for (const auto& c : table) {
    Pty pty("xterm-256color", 25, 80, [&](const Child& child) {
      CheckModesAfter(child, [&] {
        // Deleted only on the normal path: the others must restore without it.
        Backend* term = MakeTerminal().release();
        Grid g(ScreenRows, ScreenCols, Cell{254, Yellow, Blue});
        term->Present(g, {});
        c.end();
        delete term;
      });
    });
    std::string out;
    EXPECT_EQ(pty.Until(out), 'y') << c.name;
    pty.Go();
    pty.Finish(out);
    // The mouse is off and the main screen is back, after the last frame.
    const std::size_t frame = out.rfind("\u25A0");
    ASSERT_NE(frame, std::string::npos) << c.name;
    EXPECT_NE(out.find("\x1b[?1006;1002;1000l", frame), std::string::npos) << c.name;
    EXPECT_NE(out.find("\x1b[?1049l", frame), std::string::npos) << c.name;
  }
}

TEST(TerminalBackend, HangupAndTerminateEndTheLoop) {
  const int sigs[] = {SIGHUP, SIGTERM};
  for (int sig : sigs) {
    Pty pty("xterm-256color", 25, 80, [&](const Child& child) {
      auto term = MakeTerminal();
      kill(getpid(), sig);
      const Event e = term->NextEvent(term->Now() + 2000);
      child.Step(e.kind == Event::Kind::End ? 'e' : 'x');
    });
    std::string out;
    EXPECT_EQ(pty.Until(out), 'e') << sig;
    pty.Go();
    EXPECT_EQ(pty.Finish(out), 0) << sig;
  }
}

// The terminal stops taking output, as after its XOFF, and takes it again.
void StopOutput() {
  if (tcflow(STDOUT_FILENO, TCOOFF) != 0) _exit(93);
}
void RestartOutput() {
  if (tcflow(STDOUT_FILENO, TCOON) != 0) _exit(94);
}

bool Blocking(int fd) { return (fcntl(fd, F_GETFL) & O_NONBLOCK) == 0; }

// A terminal that takes no output never holds the loop: the frame is dropped,
// later ones are not even tried, and once the terminal takes output again the
// last frame is drawn whole. The standard descriptors, which the shell shares,
// stay blocking.
TEST(TerminalBackend, StalledOutputDropsFramesAndDrawsWholeLater) {
  Grid at(ScreenRows, ScreenCols), last(ScreenRows, ScreenCols);
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenCols; ++c) {
      at.At(r, c).Ch = (r + c) % 2 ? '@' : '.';
      last.At(r, c).Ch = (r + c) % 2 ? '%' : '.';
    }
  Pty pty("xterm-256color", 25, 80, [&](const Child& child) {
    auto term = MakeTerminal(20);
    child.Step('s');
    StopOutput();
    term->Present(at, {});
    term->Present(last, {});
    child.Step(Blocking(STDIN_FILENO) && Blocking(STDOUT_FILENO) ? 'f' : 'n');
    RestartOutput();
    term->NextEvent(term->Now() + 200);
    child.Step('d');
  });
  std::string setup, stalled, later, rest;
  ASSERT_EQ(pty.Until(setup), 's');
  pty.Go();
  ASSERT_EQ(pty.WaitTag(), 'f');
  pty.ReadAll(stalled);
  EXPECT_EQ(Count(stalled, "%"), 0u);
  pty.Go();
  ASSERT_EQ(pty.Until(later), 'd');
  EXPECT_EQ(Count(later, "@"), 0u);
  EXPECT_EQ(Count(later, "%"), 1000u);
  pty.Go();
  EXPECT_EQ(pty.Finish(rest), 0);
}

// With output stalled and an end request pending, nothing waits for the
// terminal, however long a frame may take: the loop gets to the request.
TEST(TerminalBackend, EndRequestGoesBeforeAStalledFrame) {
  Grid g(ScreenRows, ScreenCols, Cell{254, Yellow, Blue});
  Pty pty("xterm-256color", 25, 80, [&](const Child& child) {
    auto term = MakeTerminal(3600 * 1000);
    child.Step('s');
    StopOutput();
    kill(getpid(), SIGTERM);
    term->Present(g, {});
    const Event e = term->NextEvent(std::nullopt);
    child.Step(e.kind == Event::Kind::End ? 'e' : 'x');
    term.reset();
    child.Step('q');
    RestartOutput();
  });
  std::string setup, rest;
  ASSERT_EQ(pty.Until(setup), 's');
  pty.Go();
  EXPECT_EQ(pty.WaitTag(), 'e');
  pty.Go();
  EXPECT_EQ(pty.WaitTag(), 'q');  // and its end does not wait either
  pty.Go();
  EXPECT_EQ(pty.Finish(rest), 0);
}

// A terminal that cannot move the cursor cannot show the screen: the message
// says so and names one that can.
TEST(TerminalBackend, UnusableTerminalTypesAreRefusedWithTheReason) {
  struct Case {
    const char* term;
    const char* message;
  };
  const Case table[] = {
      {"dumb",
       "this terminal (TERM=dumb) cannot move the cursor; VESTA needs one that can, such as TERM=xterm-256color"},
      {"no-such-terminal", "this terminal type is not known to terminfo"},
      {"xterm-256color", ""},
  };
  for (const Case& c : table) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    Pty pty(c.term, 25, 80, [&](const Child&) {
      close(report[0]);
      std::string said;
      try {
        MakeTerminal();
      } catch (const std::exception& e) {
        said = e.what();
      }
      if (write(report[1], said.data(), said.size()) < 0) _exit(92);
      close(report[1]);
    });
    close(report[1]);
    std::string out, said;
    EXPECT_EQ(pty.Finish(out), 0) << c.term;
    char buf[512];
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    close(report[0]);
    EXPECT_EQ(said, c.message) << c.term;
  }
}

std::string Show(const Event& e) {
  switch (e.kind) {
    case Event::Kind::None: return "none";
    case Event::Kind::Key:
      return "key " + std::to_string(e.key.Code) + "/" + std::to_string(e.key.Shift) + "/" + std::to_string(e.key.Char);
    case Event::Kind::Mouse: return "mouse " + std::to_string(e.mouse.Row) + "," + std::to_string(e.mouse.Col);
    case Event::Kind::Resize: return "resize";
    case Event::Kind::End: return "end";
    default: return "other";
  }
}

TEST(TerminalBackend, KeysAndMouseFromTheTerminal) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  Pty pty("xterm-256color", 25, 80, [&](const Child& child) {
    auto term = MakeTerminal();
    child.Step('r');
    std::string seen;
    for (int i = 0; i < 5; ++i) {
      const Millis before = term->Now();
      const Event e = term->NextEvent(before + 3000);
      seen += Show(e);
      // A lone Esc must not wait long.
      if (e.kind == Event::Kind::Key && e.key.Code == 27) seen += term->Now() - before < 500 ? " soon" : " late";
      seen += "\n";
    }
    const Millis before = term->Now();
    seen += Show(term->NextEvent(before + 50));
    seen += term->Now() - before >= 50 ? " after the deadline\n" : " too early\n";
    if (write(report[1], seen.data(), seen.size()) < 0) _exit(92);
    close(report[1]);
  });
  close(report[1]);
  std::string out;
  ASSERT_EQ(pty.Until(out), 'r');
  pty.Go();
  pty.Type("\x1b[1;2D");
  usleep(100000);
  pty.Type("\x1b");
  usleep(200000);
  pty.Type("\x1bq\xC3\xA9");
  pty.Type("\x1b[<0;80;25M");
  EXPECT_EQ(pty.Finish(out), 0);
  std::string seen;
  char buf[512];
  for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
  close(report[0]);
  EXPECT_EQ(seen,
            "key 37/1/0\n"
            "key 27/0/27 soon\n"
            "key 81/4/0\n"
            "key 0/0/130\n"
            "mouse 24,79\n"
            "none after the deadline\n");
}

TEST(TerminalBackend, SmallTerminalShowsTheSizeNeededUntilEnlarged) {
  // Alternating characters, so that no run can be sent as one repeated character.
  Grid g(ScreenRows, ScreenCols);
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenCols; ++c) g.At(r, c).Ch = (r + c) % 2 ? '@' : '.';
  Pty pty("xterm-256color", 25, 80, [&](const Child& child) {
    auto term = MakeTerminal();
    term->Present(g, {});
    child.Step('f');
    Event e = term->NextEvent(term->Now() + 3000);
    child.Step(e.kind == Event::Kind::Resize ? 'r' : 'x');
    // Keys typed at a screen too small to show anything are not acted on.
    e = term->NextEvent(term->Now() + 300);
    child.Step(e.kind == Event::Kind::None ? 'n' : 'k');
    e = term->NextEvent(term->Now() + 3000);
    child.Step(e.kind == Event::Kind::Resize ? 'r' : 'x');
    e = term->NextEvent(term->Now() + 3000);
    child.Step(e.kind == Event::Kind::Resize ? 'r' : 'x');
  });
  std::string frame, small, typed, narrow, again, rest;
  ASSERT_EQ(pty.Until(frame), 'f');
  EXPECT_EQ(Count(frame, "@"), 1000u);
  pty.Resize(24, 79);
  pty.Go();
  ASSERT_EQ(pty.Until(small), 'r');
  EXPECT_NE(small.find("VESTA needs a terminal of at least 80 x 25; this one is 79 x 24."), std::string::npos);
  EXPECT_EQ(Count(small, "@"), 0u);
  pty.Type("x");
  pty.Go();
  EXPECT_EQ(pty.Until(typed), 'n');
  pty.Resize(30, 20);
  pty.Go();
  ASSERT_EQ(pty.Until(narrow), 'r');
  // Wrapped at blanks to 20 columns.
  EXPECT_NE(narrow.find("VESTA needs a"), std::string::npos);
  EXPECT_NE(narrow.find("terminal of at least"), std::string::npos);
  EXPECT_NE(narrow.find("80 x 25; this one is"), std::string::npos);
  EXPECT_NE(narrow.find("20 x 30."), std::string::npos);
  pty.Resize(30, 100);
  pty.Go();
  ASSERT_EQ(pty.Until(again), 'r');
  EXPECT_EQ(Count(again, "@"), 1000u);
  pty.Go();
  EXPECT_EQ(pty.Finish(rest), 0);
}

}  // namespace
}  // namespace rt
