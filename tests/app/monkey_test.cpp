// A seeded random-input ("monkey") run of the whole program on the headless
// screen: keys, typed bytes, mouse actions, time, resizes and window-menu
// choices, with the program's invariants checked after every event and the
// notes checked to load back after every end. A failure prints its seed and
// the last events, so that it reproduces.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "forms/forms.h"
#include "month/month_fixture.h"
#include "notes/notes.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "program/vesta.h"
#include "ui/app.h"
#include "sys/errors.h"
#include "term/events.h"
#include "term/headless.h"
#include "sys/printer.h"
#include "sys/shell.h"
#include "support/tempfiles.h"

extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));

namespace {

namespace fs = std::filesystem;
using rt::AltMask;
using rt::CtrlMask;
using rt::ShiftMask;

// ---- the last events, kept where a dying process can still print them ----

char g_trail[8192];
std::size_t g_trailLen = 0;

void PrintTrail() {
  static const char head[] = "\n--- monkey: seed and last events ---\n";
  (void)!::write(2, head, sizeof head - 1);
  (void)!::write(2, g_trail, g_trailLen);
  (void)!::write(2, "\n", 1);
}
void OnFatalSignal(int sig) {
  PrintTrail();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

struct Trail {
  unsigned seed = 0;
  int run = 0;
  long step = 0;
  std::deque<std::string> last;
  void Add(const std::string& what) {
    last.push_back(std::to_string(step) + ": " + what);
    if (last.size() > 40) last.pop_front();
    Publish();
  }
  std::string Text() const {
    std::string s = "seed " + std::to_string(seed) + ", run " + std::to_string(run) + ", step " +
                    std::to_string(step) + "\n";
    for (const std::string& e : last) s += "  " + e + "\n";
    return s;
  }
  void Publish() const {
    std::string s = Text();
    g_trailLen = std::min(s.size(), sizeof g_trail);
    std::memcpy(g_trail, s.data(), g_trailLen);
  }
};

// ---- a hang aborts with the trail ----

class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : thread_([this, limit] {
      std::unique_lock<std::mutex> lock(m_);
      if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
        static const char msg[] = "\nmonkey: no progress, the program hangs\n";
        (void)!::write(2, msg, sizeof msg - 1);
        PrintTrail();
        std::abort();
      }
    }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// ---- one run of the program on a directory ----

// One program run on the test's directory, so that the next run loads what
// this one saved.
using Run = vtest::Calendar;

std::string Printable(const std::string& bytes) {
  std::string s;
  char buf[8];
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      s += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    }
  }
  return s;
}

std::vector<std::string> Table(const Vesta& v) {
  std::vector<std::string> t;
  for (std::size_t i = 1; i <= v.NoteTable.size(); ++i) t.emplace_back(v.NoteTable[i]);
  return t;
}
// What a save keeps: records of more than six characters.
std::vector<std::string> Kept(const std::vector<std::string>& table) {
  std::vector<std::string> kept;
  for (const std::string& r : table)
    if (r.size() > 6) kept.push_back(r);
  return kept;
}

// ---- the cases ----

struct MonkeyCase {
  const char* name;
  unsigned seed;
  bool mouse;
  core::CivilDate today;
  bool notes;        // start with a CAL.DAT of a few notes and odd records
  int printerFails;  // the printer's error, 0 for a working printer
  int events;
};

void PrintTo(const MonkeyCase& c, std::ostream* os) { *os << c.name << " seed " << c.seed; }

std::string StartNotes(core::CivilDate today) {
  const int y = today.Year, m = today.Month;
  const int other = y > 1753 ? y - 1 : y + 1;
  std::vector<std::string> records = {
      vtest::Record(y, m, 1, '*', "Dentist at nine"),
      vtest::Record(y, m, 2, ' ', "Quiet note"),
      vtest::Record(other, m, 3, '^', "Every year, hidden"),
      vtest::Record(other, 12, 25, '@', "Every year\r\nshown"),
      vtest::Record(2024, 2, 29, '@', "Leap day, every year"),
      vtest::Record(y, m, 28, '*', std::string(300, 'x')),
      "12",                                   // shorter than a key
      "",                                     // empty
      "ABCDE*not a date",                     // a key that gives no date
      "99999*beyond the calendar",            // a key past its end
      vtest::Record(y, m, 5, '?', "odd flag"),
      vtest::Record(y, m, 6, '*', std::string("ctl\x01\x1A\xFF\x80 bytes")),
  };
  return vtest::CalDat(records);
}

// Files for the disk file form to preview, add and save over.
void WriteSampleFiles(const fs::path& dir) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "line " + std::to_string(i) + " of a long file\r\n";
  vtest::WriteFile(dir / "NOTE1.TXT", "Buy bread\r\nand milk\r\n");
  vtest::WriteFile(dir / "BYTES.BIN", all + all);
  vtest::WriteFile(dir / "BIG.TXT", big);
  vtest::WriteFile(dir / "EMPTY.TXT", "");
  vtest::WriteFile(dir / "SEP.TXT", std::string("a\xEE" "b\x1A" "c\r\n\xEE\xEE"));
  vtest::WriteFile(dir / "\xFF\xFE.TXT", "a name that is no UTF-8");
  vtest::WriteFile(dir / ("long" + std::string(120, 'n') + ".txt"), "long name");
  fs::create_directory(dir / "SUB");
  vtest::WriteFile(dir / "SUB" / "INNER.TXT", "inside");
  fs::create_directory(dir / "SUB" / "DEEPER");
}

// VESTA_MONKEY_ROUND=n runs every case on other seeds, for a longer hunt
// (a failure prints the seed it used).
unsigned SeedOf(const MonkeyCase& c) {
  const char* round = std::getenv("VESTA_MONKEY_ROUND");
  return c.seed + (round ? 1000u * static_cast<unsigned>(std::strtoul(round, nullptr, 10)) : 0u);
}

// ---- the random events ----

constexpr std::array<int, 34> kNamedKeys = {
    rt::KeyBack, rt::KeyTab, rt::KeyReturn, rt::KeyEscape, rt::KeySpace, rt::KeyPageUp, rt::KeyPageDown,
    rt::KeyEnd, rt::KeyHome, rt::KeyLeft, rt::KeyUp, rt::KeyRight, rt::KeyDown, rt::KeyInsert,
    rt::KeyDelete, rt::KeyF1, rt::KeyF2, rt::KeyF3, rt::KeyF4, rt::KeyF5, rt::KeyF6, rt::KeyF7,
    rt::KeyF8, rt::KeyF9, rt::KeyF10, rt::KeyF11, rt::KeyF12,
    // the ones the forms react to most, given more weight
    rt::KeyReturn, rt::KeyEscape, rt::KeyTab, rt::KeyLeft, rt::KeyRight, rt::KeyPageUp, rt::KeyF1};
constexpr const char kAccessLetters[] = "YOFDNPQHSEBCULAX+-";
constexpr const char kMenuLetters[] = "RMSNXCW";

class Monkey {
 public:
  Monkey(const MonkeyCase& c, const fs::path& dir) : c_(c), dir_(dir), rng_(SeedOf(c)) {
    trail_.seed = SeedOf(c);
    canonDir_ = fs::canonical(dir_).string();
  }

  void Go() {
    long budget = c_.events;
    bool first = true;
    while (budget > 0 && !HasFailure()) {
      StartRun(first);
      first = false;
      if (HasFailure()) return;
      while (budget > 0 && !run_->app.Ended() && !HasFailure()) {
        --budget;
        ++trail_.step;
        OneEvent();
        Check();
        if (rt::Form* f = run_->app.ActiveForm()) seen_.insert(f->Name);
      }
      if (run_->app.Ended()) {
        held_ = Table(run_->v);
        heldValid_ = true;
      }
    }
  }

 private:
  bool HasFailure() const { return ::testing::Test::HasFailure(); }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  void StartRun(bool first) {
    if (run_) {
      boxes_ += run_->app.MessageLog.size();
      jobs_ += run_->printer.Jobs.size();
      shells_ += run_->shell.Runs;
    }
    run_.reset();  // the old program's lock goes with it
    run_ = std::make_unique<Run>(dir_.string());
    ++trail_.run;
    trail_.Add("start run " + std::to_string(trail_.run));
    Run& r = *run_;
    r.printer.FailWith = c_.printerFails != 0 && Chance(70) ? c_.printerFails : 0;
    r.app.OnModalIdle = [this](const std::string& text) { return ModalIdle(text); };
    r.shell.Hook = [this] {
      if (Chance(20)) {
        trail_.Add("  (the shell cannot start)");
        rt::Raise(rt::OutOfMemory);
      }
    };
    r.Start(c_.today, c_.mouse);
    Check();
    if (!first && heldValid_) {
      std::vector<std::string> loaded = Table(r.v);
      std::vector<std::string> expected = Kept(held_);
      if (loaded != expected) {
        std::string what = "notes did not load back as saved:\n";
        for (const std::string& s : expected) what += "  saved  " + Printable(s) + "\n";
        for (const std::string& s : loaded) what += "  loaded " + Printable(s) + "\n";
        Fail(what);
      }
    }
  }

  // A box waiting on an empty script: now and then a key or two for the box
  // itself, else it is answered with OK.
  bool ModalIdle(const std::string& text) {
    Check();
    if (modalKeys_ >= 3 || !Chance(30)) return false;
    ++modalKeys_;
    rt::Headless& screen = run_->screen;
    const std::string in = "  (in box \"" + Printable(text.substr(0, 30)) + "\") ";
    int kind = Pick(1, 100);
    if (kind <= 50) {
      static constexpr std::array<int, 8> keys = {rt::KeyTab, rt::KeyLeft, rt::KeyRight, rt::KeyF1,
                                                  rt::KeyUp, 'X', rt::KeyPageDown, rt::KeySpace};
      int code = keys[static_cast<std::size_t>(Pick(0, keys.size() - 1))];
      int shift = Pick(0, 7);
      trail_.Add(in + "key " + std::to_string(code) + " shift " + std::to_string(shift));
      screen.Key(code, shift);
    } else if (kind <= 70 && c_.mouse) {
      int row, col;
      RandomCell(row, col);
      trail_.Add(in + "click " + std::to_string(row) + "," + std::to_string(col));
      screen.Click(row, col);
    } else if (kind <= 85) {
      trail_.Add(in + "time +3000 ms");
      screen.Advance(3000);
    } else if (kind <= 95) {
      trail_.Add(in + "resize");
      screen.Resize(30, 100);
    } else {
      trail_.Add(in + "terminal hangs up");
      screen.Hangup();
    }
    return true;
  }

  // Keeps the monkey's saves of Notepad text inside the test's directory: an
  // Enter that would write a file elsewhere is not sent.
  bool WouldWriteOutside() {
    Vesta& v = run_->v;
    forms::TForm7* f = v.Form7.IfLoaded();
    if (!f || !f->IsShown() || !f->Text2.Visible) return false;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(f->Text2.Text()), ec);
    if (ec) return true;
    fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
    if (ec) return true;
    std::string s = parent.string();
    return !(s == canonDir_ || s.rfind(canonDir_ + "/", 0) == 0);
  }

  // Esc and Alt+Q end the program from the month view; most of them are
  // turned into Tab so that a run gets deep enough.
  bool WouldQuit(const rt::KeyEvent& k) {
    rt::Form* f = run_->app.ActiveForm();
    if (!f || f->Name != "Form1") return false;
    return k.Code == rt::KeyEscape || (k.Code == 'Q' && (k.Shift & AltMask)) ||
           (k.Code == 0 && (k.Shift & AltMask) && (k.Char == 'q' || k.Char == 'Q'));
  }

  void SendKey(rt::KeyEvent k) {
    if (WouldQuit(k) && !Chance(15)) k = rt::KeyEvent{rt::KeyTab, 0, 0};
    if (k.Code == rt::KeyReturn && WouldWriteOutside()) {
      trail_.Add("(Enter held back: the name box points outside)");
      k = rt::KeyEvent{rt::KeyEscape, 0, 0};
    }
    trail_.Add("key code " + std::to_string(k.Code) + " shift " + std::to_string(k.Shift) + " char " +
               std::to_string(k.Char));
    rt::Event ev;
    ev.kind = rt::Event::Kind::Key;
    ev.key = k;
    run_->app.Dispatch(ev);  // as the loop does, and it presents after the event
  }

  void SendType(const std::string& bytes) {
    if (bytes.find('\r') != std::string::npos && WouldWriteOutside()) {
      trail_.Add("(typed Enter held back)");
      return;
    }
    trail_.Add("type \"" + Printable(bytes) + "\"");
    run_->screen.Type(bytes);
    run_->app.Pump();
  }

  void SendMouse(rt::MouseAction a, int row, int col, int button, int shift) {
    rt::MouseEvent m;
    m.Action = a;
    m.Row = row;
    m.Col = col;
    m.Button = button;
    m.Shift = shift;
    run_->screen.Mouse(m);
  }

  void RandomCell(int& row, int& col) {
    // Mostly where the controls are, sometimes anywhere, sometimes off the screen.
    if (Chance(3)) {
      row = Pick(-2, 27);
      col = Pick(-2, 82);
      return;
    }
    row = Pick(0, rt::ScreenRows - 1);
    col = Pick(0, rt::ScreenCols - 1);
  }

  int RandomShift() { return Chance(60) ? 0 : Pick(0, 7); }

  void OneEvent() {
    modalKeys_ = 0;
    Run& r = *run_;
    int kind = Pick(1, 100);
    if (!c_.mouse && kind > 58 && kind <= 80) kind = Pick(1, 58);  // no mouse: no mouse events
    if (kind <= 30) {
      int code = kNamedKeys[static_cast<std::size_t>(Pick(0, kNamedKeys.size() - 1))];
      SendKey({code, RandomShift(), 0});
    } else if (kind <= 36) {
      int code = Chance(50) ? Pick('A', 'Z') : Pick('0', '9');
      SendKey({code, RandomShift(), 0});
    } else if (kind <= 44) {
      // Access keys, as a terminal sends them: a letter's key with Alt, or
      // the character alone with Alt for punctuation.
      char ch = kAccessLetters[Pick(0, static_cast<int>(sizeof kAccessLetters) - 2)];
      if (ch >= 'A' && ch <= 'Z' && Chance(70))
        SendKey({ch, AltMask | (Chance(10) ? ShiftMask : 0), 0});
      else
        SendKey({0, AltMask, static_cast<std::uint8_t>(Chance(50) ? ch : std::tolower(ch))});
    } else if (kind <= 54) {
      std::string bytes;
      int n = Pick(1, 6);
      for (int i = 0; i < n; ++i) {
        int b;
        switch (Pick(0, 5)) {
          case 0: b = Pick(0, 31); break;
          case 1: b = Pick(128, 255); break;
          case 2: b = Chance(50) ? 238 : 26; break;
          default: b = Pick(32, 126); break;
        }
        bytes += static_cast<char>(b);
      }
      SendType(bytes);
    } else if (kind <= 58) {
      // The window menu, then a letter, an arrow and Enter, or Esc.
      SendKey({rt::KeySpace, AltMask, 0});
      if (r.app.Ended()) return;
      int how = Pick(0, 3);
      if (how <= 1) {
        SendKey({kMenuLetters[Pick(0, static_cast<int>(sizeof kMenuLetters) - 2)], 0, 0});
      } else if (how == 2) {
        for (int i = Pick(0, 6); i > 0 && !r.app.Ended(); --i) SendKey({rt::KeyDown, 0, 0});
        if (!r.app.Ended()) SendKey({rt::KeyReturn, 0, 0});
      } else {
        SendKey({rt::KeyEscape, 0, 0});
      }
      // Move and Size wait for arrows and Enter.
      for (int i = Pick(0, 4); i > 0 && !r.app.Ended(); --i)
        SendKey({kNamedKeys[static_cast<std::size_t>(Pick(9, 12))], 0, 0});
      if (!r.app.Ended() && Chance(70)) SendKey({Chance(80) ? rt::KeyReturn : rt::KeyEscape, 0, 0});
    } else if (kind <= 68) {
      int row, col;
      RandomCell(row, col);
      int button = Chance(85) ? 1 : (Chance(50) ? 2 : 4);
      if (Chance(25)) {
        trail_.Add("double click " + std::to_string(row) + "," + std::to_string(col));
        r.screen.DblClick(row, col);
      } else {
        trail_.Add("click " + std::to_string(row) + "," + std::to_string(col) + " button " +
                   std::to_string(button));
        r.screen.Click(row, col, button);
      }
      r.app.Pump();
    } else if (kind <= 76) {
      // A press, a drag over a few cells, a release (sometimes none).
      int row, col;
      RandomCell(row, col);
      int shift = RandomShift();
      std::string what = "drag " + std::to_string(row) + "," + std::to_string(col);
      SendMouse(rt::MouseAction::Press, row, col, 1, shift);
      for (int i = Pick(1, 5); i > 0; --i) {
        if (Chance(50)) {
          row += Pick(-2, 2);
          col += Pick(-3, 3);
        } else {
          RandomCell(row, col);
        }
        what += " > " + std::to_string(row) + "," + std::to_string(col);
        SendMouse(rt::MouseAction::Drag, row, col, 1, shift);
      }
      if (Chance(90)) {
        SendMouse(rt::MouseAction::Release, row, col, 1, shift);
        what += " release";
      }
      trail_.Add(what);
      r.app.Pump();
    } else if (kind <= 80) {
      int row, col;
      RandomCell(row, col);
      trail_.Add("wheel " + std::to_string(row) + "," + std::to_string(col));
      SendMouse(Chance(50) ? rt::MouseAction::WheelUp : rt::MouseAction::WheelDown, row, col, 1, 0);
      r.app.Pump();
    } else if (kind <= 90) {
      rt::Millis ms = Chance(10) ? Pick(10000, 120000) : Pick(1, 2500);
      trail_.Add("time +" + std::to_string(ms) + " ms");
      r.screen.Advance(ms);
      r.app.Pump();
    } else if (kind <= 93) {
      int rows = Pick(1, 60), cols = Pick(1, 200);
      trail_.Add("resize " + std::to_string(rows) + "x" + std::to_string(cols));
      r.screen.Resize(rows, cols);
      r.app.Pump();
    } else if (kind <= 94) {
      trail_.Add("printer now " + std::string(r.printer.FailWith ? "works" : "fails"));
      r.printer.FailWith = r.printer.FailWith ? 0 : 25;
    } else if (kind <= 95 && Chance(20)) {
      trail_.Add("terminal hangs up");
      r.screen.Hangup();
      r.app.Pump();
    } else if (kind <= 98) {
      EditNote();
    } else {
      // The commonest way through: Enter or Esc or F1 on whatever has the focus.
      static constexpr std::array<int, 5> keys = {rt::KeyReturn, rt::KeyEscape, rt::KeyTab, rt::KeyF1,
                                                  rt::KeySpace};
      SendKey({keys[static_cast<std::size_t>(Pick(0, keys.size() - 1))], 0, 0});
    }
  }

  // What a user does most: go to a day, open its Notepad, clear or write
  // the text, and press OK or Cancel.
  void EditNote() {
    Run& r = *run_;
    auto live = [&] { return !r.app.Ended(); };
    trail_.Add("-- edit a note:");
    for (int i = Pick(0, 6); i > 0 && live(); --i)
      SendKey({kNamedKeys[static_cast<std::size_t>(Pick(9, 12))], 0, 0});
    if (live()) SendKey({rt::KeyReturn, 0, 0});
    if (live() && Chance(50)) SendKey({'L', AltMask, 0});
    if (live() && Chance(60)) {
      std::string text;
      for (int i = Pick(1, 24); i > 0; --i)
        text += static_cast<char>(Chance(90) ? Pick('a', 'z') : (Chance(50) ? ' ' : '\r'));
      SendType(text);
    }
    if (live() && Chance(30)) SendKey({Chance(50) ? 'Y' : 'N', AltMask, 0});
    if (live()) SendKey({Chance(80) ? 'O' : 'C', AltMask, 0});
  }

  void Fail(const std::string& what) { ADD_FAILURE() << what << "\n" << trail_.Text(); }

  void Check() {
    Run& r = *run_;
    Vesta& v = r.v;
    std::ostringstream bad;
    if (v.CurYear < 1753 || v.CurYear > 2078) bad << "CurYear " << v.CurYear << "\n";
    if (v.CurMonth < 1 || v.CurMonth > 12) bad << "CurMonth " << v.CurMonth << "\n";
    if (v.NoteCount < 0 || v.NoteTable.size() != static_cast<std::size_t>(v.NoteCount) ||
        v.NoteIndex.size() != static_cast<std::size_t>(v.NoteCount))
      bad << "NoteCount " << v.NoteCount << ", NoteTable " << v.NoteTable.size() << ", NoteIndex "
          << v.NoteIndex.size() << "\n";
    for (std::size_t i = 1; i <= v.NoteTable.size(); ++i)
      if (v.NoteTable[i].find(notes::NoteSeparator) != std::string::npos)
        bad << "record " << i << " holds the separator: " << Printable(std::string(v.NoteTable[i])) << "\n";
    if (rt::Control* c = r.app.Focused()) {
      rt::Form* f = c->ParentForm();
      const auto& z = r.app.ZOrder();
      if (!f || !f->IsShown() || f->IsUnloaded() || std::find(z.begin(), z.end(), f) == z.end())
        bad << "the focus is on " << c->Name << " of a form not shown\n";
    }
    // What was presented last is the screen as composed now: 25 x 80, and
    // nothing changed after the last present.
    rt::Grid g = r.app.Compose();
    if (g.Rows() != rt::ScreenRows || g.Cols() != rt::ScreenCols)
      bad << "composed screen " << g.Rows() << " x " << g.Cols() << "\n";
    else if (!r.app.Ended() && !(g == r.screen.Screen()))
      bad << "the screen shown is not the screen composed\n";
    if (!bad.str().empty()) Fail(bad.str());
  }

  const MonkeyCase& c_;
  fs::path dir_;
  std::string canonDir_;
  std::mt19937 rng_;
  Trail trail_;
  std::unique_ptr<Run> run_;
  std::vector<std::string> held_;
  bool heldValid_ = false;
  int modalKeys_ = 0;
  std::set<std::string> seen_;
  std::size_t boxes_ = 0, jobs_ = 0;
  int shells_ = 0;

 public:
  // What the run went through, to see that the events reach the program.
  std::string Summary() const {
    std::string s = "seed " + std::to_string(SeedOf(c_)) + ": " + std::to_string(trail_.run) + " runs, " +
                    std::to_string(boxes_) + " boxes, " + std::to_string(jobs_) + " print jobs, " +
                    std::to_string(shells_) + " shells, " + std::to_string(held_.size()) + " notes; forms";
    for (const std::string& f : seen_) s += " " + f;
    return s;
  }
  // After the last event: the notes of a program still running are saved by
  // the end of the terminal and must load back too.
  void HangUpAndReload() {
    if (HasFailure()) return;
    if (!run_) return;
    if (!run_->app.Ended()) {
      trail_.Add("terminal hangs up (end of the script)");
      run_->screen.Hangup();
      run_->app.Pump();
    }
    held_ = Table(run_->v);
    heldValid_ = true;
    StartRun(false);
  }
};

class MonkeyRun : public testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyRun, NoCrashNothingLost) {
  const MonkeyCase& c = GetParam();
  vtest::TempDir dir;
  if (c.notes) vtest::WriteFile(dir.path / "CAL.DAT", StartNotes(c.today));
  WriteSampleFiles(dir.path);
  // The file form lists and saves in the current directory: the test's own.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path);
  {
    Watchdog dog(std::chrono::seconds(120));
    Monkey m(c, dir.path);
    m.Go();
    m.HangUpAndReload();
    std::printf("%s\n", m.Summary().c_str());
  }
  fs::current_path(before);
}

// Events per seed keep the whole program well under 20 s under the sanitizers.
INSTANTIATE_TEST_SUITE_P(
    Seeds, MonkeyRun,
    testing::Values(MonkeyCase{"FirstDayMouse", 1, true, {1753, 1, 1}, true, 0, 1000},
                    MonkeyCase{"FirstDayKeys", 2, false, {1753, 1, 1}, false, 0, 1000},
                    MonkeyCase{"LastDayMouse", 3, true, {2078, 12, 31}, true, 25, 1000},
                    MonkeyCase{"LastDayKeys", 4, false, {2078, 12, 31}, true, 0, 1000},
                    MonkeyCase{"LeapDayMouse", 5, true, {2024, 2, 29}, true, 0, 1000},
                    MonkeyCase{"LeapDayKeys", 6, false, {2024, 2, 29}, true, 25, 1000},
                    MonkeyCase{"FoldingMonthMouse", 7, true, {2015, 8, 31}, true, 0, 1000},
                    MonkeyCase{"FoldingMonthKeys", 8, false, {2024, 3, 30}, false, 0, 1000}),
    [](const testing::TestParamInfo<MonkeyCase>& info) { return std::string(info.param.name); });

struct SignalTrail : testing::Environment {
  void SetUp() override {
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(PrintTrail);
    ::signal(SIGABRT, OnFatalSignal);
    ::signal(SIGSEGV, OnFatalSignal);
  }
};
testing::Environment* const kSignalTrail = testing::AddGlobalTestEnvironment(new SignalTrail);

}  // namespace
