// The event loop: modal message boxes inside handlers, errors that handlers
// do not trap, timers on virtual time, the end hook, printing a form's image
// and the shell hand-over.
#include <gtest/gtest.h>

#include "harness.h"
#include "sys/errors.h"

namespace rt::testing {
namespace {

struct OneButton {
  Harness h;
  std::unique_ptr<Form> f = MakeForm(h.app, 0, 0, 25, 80);
  CommandButton& b = f->Add<CommandButton>("B");
  std::string log;
  OneButton() {
    b.Top = 0, b.Left = 0, b.Height = 3, b.Width = 8, b.Caption = "Go";
    f->Show();
  }
};

TEST(MsgBox, HandlerContinuesAfterOk) {
  OneButton t;
  t.b.Click = [&] {
    t.log += "before ";
    t.h.app.MsgBox("Saved.");
    t.log += "after ";
  };
  std::vector<std::string> rows;
  t.h.app.OnModalIdle = [&](const std::string& text) {
    t.log += "open(" + text + ") ";
    for (int r = 8; r < 16; ++r) rows.push_back(Ascii(t.h.Text(r, 33, 16)));
    t.h.screen.Type("q");   // ignored by the box
    t.h.screen.Key(KeyReturn);
    return true;
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  EXPECT_EQ(t.log, "before open(Saved.) after ");
  EXPECT_EQ(t.h.app.MessageLog, (std::vector<std::string>{"Saved."}));
  EXPECT_EQ(t.h.app.OpenMessage(), nullptr);
  EXPECT_EQ(rows, (std::vector<std::string>{"+============+  ", "H            H  ", "H   Saved.   H  ",
                                            "H            H  ", "H  +======+  H  ", "H  H  OK  H  H  ",
                                            "H  +======+  H  ", "+============+  "}));
}

struct AnswerCase {
  const char* name;
  std::function<void(Headless&)> answer;
  bool answered;
};

class MsgBoxAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MsgBoxAnswerTest, OkByKeyOrClick) {
  OneButton t;
  int clicks = 0;
  t.b.Click = [&] {
    ++clicks;
    t.h.app.MsgBox("Hello");
  };
  bool stillOpen = false;
  // A box that the answer closed never asks a second time.
  t.h.app.OnModalIdle = [&, first = true](const std::string&) mutable {
    if (!first) {
      stillOpen = true;
      return false;
    }
    first = false;
    GetParam().answer(t.h.screen);
    return true;
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  EXPECT_EQ(clicks, 1);  // nothing got through to the button under the box
  EXPECT_EQ(stillOpen, !GetParam().answered);
}

INSTANTIATE_TEST_SUITE_P(
    MsgBox, MsgBoxAnswerTest,
    ::testing::Values(AnswerCase{"Enter", [](Headless& s) { s.Key(KeyReturn); }, true},
                      AnswerCase{"Esc", [](Headless& s) { s.Key(KeyEscape); }, true},
                      AnswerCase{"Space", [](Headless& s) { s.Type(" "); }, true},
                      AnswerCase{"ClickOk", [](Headless& s) { s.Click(13, 38); }, true},
                      AnswerCase{"ClickBesideOk", [](Headless& s) { s.Click(13, 35); }, false},
                      AnswerCase{"ClickOnButtonBelow", [](Headless& s) { s.Click(1, 3); }, false},
                      AnswerCase{"OtherKey", [](Headless& s) { s.Key(KeyF1); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MsgBox, LongTextWrapsAtBlanks) {
  OneButton t;
  std::vector<std::string> rows;
  t.h.app.OnModalIdle = [&](const std::string&) {
    for (int r = 7; r < 13; ++r) rows.push_back(t.h.screen.Row(r));
    return false;
  };
  std::string words;
  for (int i = 0; i < 16; ++i) words += "word" + std::to_string(i % 10) + " ";
  t.h.app.MsgBox(words + "end\r\nSecond line");
  ASSERT_EQ(rows.size(), 6u);
  // 70 columns of text at most: the longest line is 65, so the box is 71 wide
  // at column 4, the lines a block from its column 3.
  EXPECT_EQ(rows[0].substr(0, 6), "    \xC9\xCD");
  EXPECT_EQ(rows[0][74], '\xBB');
  EXPECT_EQ(rows[1].substr(4, 71), "\xBA" + std::string(69, ' ') + "\xBA");
  EXPECT_EQ(rows[2].substr(4, 71),
            "\xBA  word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word0  \xBA");
  EXPECT_EQ(rows[3].substr(4, 71), "\xBA  word1 word2 word3 word4 word5 end" + std::string(34, ' ') + "\xBA");
  EXPECT_EQ(rows[4].substr(4, 71), "\xBA  Second line" + std::string(56, ' ') + "\xBA");
  EXPECT_EQ(rows[5].substr(4, 71), "\xBA" + std::string(69, ' ') + "\xBA");
}

TEST(MsgBox, NestedBoxesCloseInnerFirst) {
  OneButton t;
  t.b.Click = [&] {
    t.h.app.MsgBox("outer");
    t.log += "outer-done ";
  };
  std::vector<std::string> seen;
  t.h.app.OnModalIdle = [&](const std::string& text) {
    seen.push_back(text + "@" + *t.h.app.OpenMessage());
    if (text == "outer" && seen.size() == 1) {
      // A timer fires inside the box and shows one of its own.
      t.h.screen.Advance(10);
      return true;
    }
    return false;
  };
  auto& timer = t.f->Add<Timer>("T");
  timer.Interval = 10;
  timer.TimerEvent = [&] {
    timer.Interval = 0;
    t.h.app.MsgBox("inner");
    t.log += "inner-done ";
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  EXPECT_EQ(seen, (std::vector<std::string>{"outer@outer", "inner@inner", "outer@outer"}));
  EXPECT_EQ(t.log, "inner-done outer-done ");
}

struct ErrorCase {
  const char* name;
  std::function<void()> fail;
  std::string shown;
};

class UncaughtErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(UncaughtErrorTest, ShownInABoxAndTheLoopGoesOn) {
  OneButton t;
  int clicks = 0;
  t.b.Click = [&] {
    ++clicks;
    t.log += "start ";
    GetParam().fail();
    t.log += "never ";
  };
  t.h.screen.Key(KeyReturn);  // clicks; the box opens
  t.h.screen.Key(KeyReturn);  // answers the box
  t.h.screen.Key(KeyReturn);  // clicks again
  t.h.app.Pump();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(t.log, "start start ");
  EXPECT_EQ(t.h.app.MessageLog, (std::vector<std::string>{GetParam().shown, GetParam().shown}));
  EXPECT_FALSE(t.h.app.Ended());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, UncaughtErrorTest,
    ::testing::Values(ErrorCase{"RuntimeError", [] { Raise(FileNotFound); }, "File not found"},
                      ErrorCase{"DeviceFault", [] { throw RuntimeError(DeviceFault); }, "Device fault"},
                      ErrorCase{"StdException", [] { throw std::out_of_range("index 43 out of range"); },
                                "index 43 out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorTrap, SkipsFailingStatementAndKeepsFirstNumber) {
  RecordingPrinter p;
  p.FailWith = DeviceFault;
  ErrorTrap trap;
  std::string done;
  trap.Run([&] { p.Print("a"); done += "1"; });
  trap.Run([&] { done += "2"; });
  trap.Run([&] { Raise(FileNotFound); });
  EXPECT_EQ(done, "2");
  EXPECT_EQ(trap.Err, DeviceFault);
  trap.Clear();
  EXPECT_EQ(trap.Err, 0);
}

TEST(Timers, FireInOrderOnVirtualTime) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 25, 80);
  auto& fast = f->Add<Timer>("Fast");
  auto& slow = f->Add<Timer>("Slow");
  auto& off = f->Add<Timer>("Off");
  fast.Interval = 300;
  slow.Interval = 500;
  off.Interval = 100;
  off.Enabled = false;
  std::vector<std::string> ticks;
  auto tick = [&](const char* name) { ticks.push_back(std::string(name) + "@" + std::to_string(h.app.Now())); };
  fast.TimerEvent = [&] {
    tick("fast");
    if (h.app.Now() >= 900) fast.Interval = 0;  // stops it
  };
  slow.TimerEvent = [&] { tick("slow"); };
  off.TimerEvent = [&] { tick("off"); };
  h.screen.Advance(1200);
  h.app.Pump();
  EXPECT_EQ(ticks, (std::vector<std::string>{"fast@300", "slow@500", "fast@600", "fast@900", "slow@1000"}));
  EXPECT_EQ(h.app.Now(), 1200);
}

TEST(Timers, IntervalSetInHandlerStartsFromThen) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 25, 80);
  auto& b = f->Add<CommandButton>("B");
  b.Height = 3, b.Width = 6;
  auto& t = f->Add<Timer>("T");
  std::vector<Millis> ticks;
  t.TimerEvent = [&] {
    ticks.push_back(h.app.Now());
    t.Interval = 0;
  };
  b.Click = [&] { t.Interval = 2000; };
  f->Show();
  h.screen.Advance(700);
  h.screen.Key(KeyReturn);
  h.screen.Advance(1999);
  h.app.Pump();
  EXPECT_TRUE(ticks.empty());
  h.screen.Advance(5000);
  h.app.Pump();
  EXPECT_EQ(ticks, (std::vector<Millis>{2700}));
}

TEST(Timers, HiddenFormTimerStillFires) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 25, 80);
  auto& t = f->Add<Timer>("T");
  int n = 0;
  t.Interval = 50;
  t.TimerEvent = [&] { ++n; };
  h.screen.Advance(120);
  h.app.Pump();
  EXPECT_EQ(n, 2);
}

TEST(End, HangupRunsEndHookThenStops) {
  OneButton t;
  t.b.Click = [&] { t.log += "click "; };
  t.h.app.EndHook = [&] { t.log += "saved "; };
  t.h.screen.Key(KeyReturn);
  t.h.screen.Hangup();
  t.h.screen.Key(KeyReturn);
  t.h.app.Run();
  EXPECT_EQ(t.log, "click saved ");
  EXPECT_TRUE(t.h.app.Ended());
  EXPECT_FALSE(t.h.screen.ScriptEmpty());
}

TEST(End, EndFromHandlerStopsTheLoop) {
  OneButton t;
  t.b.Click = [&] {
    t.log += "quit ";
    t.h.app.End();
  };
  t.h.screen.Key(KeyReturn);
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  EXPECT_EQ(t.log, "quit ");
}

TEST(PrintForm, SendsTheFormImageRowByRow) {
  Harness h;
  auto f = MakeForm(h.app, 3, 5, 4, 12, BorderKind::Fixed, "Tiny");
  f->Print("Hi");
  auto& b = f->Add<CommandButton>("B");
  b.Visible = false;
  b.Height = 3, b.Width = 6, b.Caption = "X";
  h.app.PrintForm(*f);
  h.printer.EndDoc();
  ASSERT_EQ(h.printer.Jobs.size(), 1u);
  EXPECT_EQ(Ascii(h.printer.Jobs[0]), "+== Tiny ==+\nHHi        H\nH          H\n+==========+\n");
}

TEST(PrintForm, MaximisedBorderlessFormGivesItsRowsWithoutTrailingBlanks) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 25, 80);
  f->State = WindowState::Maximized;
  f->CurrentY() = 24;
  f->Print("last");
  h.app.PrintForm(*f);
  EXPECT_EQ(h.printer.Statements, 25);
  EXPECT_EQ(h.printer.Current, std::string(24, '\n') + "last\n");
}

TEST(PrintForm, PrinterFailureReachesTheCaller) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 25, 80);
  h.printer.FailWith = DeviceFault;
  ErrorTrap trap;
  trap.Run([&] { h.app.PrintForm(*f); });
  EXPECT_EQ(trap.Err, DeviceFault);
  EXPECT_EQ(h.printer.Statements, 1);
}

TEST(Shell, HandsTheScreenOverAndRedraws) {
  OneButton t;
  t.b.Click = [&] {
    t.f->Hide();
    t.h.app.RunShell();
    t.f->CurrentY() = 3;
    t.f->Print("back");
    t.f->Show();
  };
  int presentsAtRun = -1;
  t.h.shell.Hook = [&] {
    t.log += "shell ";
    presentsAtRun = t.h.screen.Presents;
    EXPECT_EQ(t.h.screen.Suspends, 1);
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  EXPECT_EQ(t.log, "shell ");
  EXPECT_EQ(t.h.shell.Runs, 1);
  EXPECT_GT(t.h.screen.Presents, presentsAtRun);
  EXPECT_EQ(t.h.Text(3, 0, 4), "back");
}

TEST(Cursor, FollowsFocusedControlAndHidesWhenCut) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 25, 80);
  auto& o = f->Add<OptionButton>("O");
  o.Top = 4, o.Left = 10, o.Height = 1, o.Width = 8, o.Caption = "Yes";
  auto& b = f->Add<CommandButton>("B");
  b.Top = 10, b.Height = 3, b.Width = 6;
  f->Show();
  o.SetFocus();
  h.app.Refresh();
  EXPECT_TRUE(h.screen.Cursor().Visible);
  EXPECT_EQ(h.screen.Cursor().Row, 4);
  EXPECT_EQ(h.screen.Cursor().Col, 11);
  o.Left = 79;  // its mark falls off the screen
  h.app.Refresh();
  EXPECT_FALSE(h.screen.Cursor().Visible);
  b.SetFocus();
  h.app.Refresh();
  EXPECT_FALSE(h.screen.Cursor().Visible);
}

}  // namespace
}  // namespace rt::testing
