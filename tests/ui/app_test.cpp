// The event loop: errors that handlers do not trap, timers on virtual time,
// the end hook, printing a form's image, the shell hand-over and the cursor.
// The message boxes are in msgbox_test.cpp.
#include <gtest/gtest.h>

#include "harness.h"
#include "sys/errors.h"

namespace rt::testing {
namespace {

// One way for a Click handler to fail. The shown text is what the message box must say, compared
// with the application's MessageLog.
struct ErrorCase {
  const char* name;
  std::function<void()> fail;
  std::string shown;
};

class UncaughtErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// The exception must leave the handler at the throw, so "never " stays out of the log, yet the
// loop goes on to take the later keys. With two clicks, both the handler's log and MessageLog hold
// two entries.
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

// The first two rows throw a RuntimeError, by Raise and directly, and show the text for its
// number. The third is a plain standard exception, whose own what() text is shown.
INSTANTIATE_TEST_SUITE_P(
    Errors, UncaughtErrorTest,
    ::testing::Values(ErrorCase{"RuntimeError", [] { Raise(FileNotFound); }, "File not found"},
                      ErrorCase{"DeviceFault", [] { throw RuntimeError(DeviceFault); }, "Device fault"},
                      ErrorCase{"StdException", [] { throw std::out_of_range("index 43 out of range"); },
                                "index 43 out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first Run gives up at Print, so "1" is not added. An error already held does not stop the
// second Run, which adds "2". The third raises FileNotFound, but Err keeps DeviceFault until Clear
// sets it to 0.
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

// One Advance of 1200 spans several due times, and each handler must see Now() at its own due
// time, not at 1200. Fast would be due again at 1200 but set its Interval to 0 at 900; the
// disabled timer does not fire at all.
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

// The click comes at 700 and sets 2000, so the tick is due at 2700. Advancing by 1999 stops at
// 2699, one short. The next 5000 would leave room for more ticks, but the handler sets Interval
// back to 0.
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

// The form is never shown. In 120 the timer is due at 50 and 100, hence two ticks.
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

// The Return queued after the hangup must stay unread, so the script is not empty at the end and
// the log has only one click.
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

// The second Return would log another "quit " if the loop took it after End.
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

// The 4 by 12 form has a border one cell wide, leaving two rows of ten inside. The first H of
// "HHi" is therefore the border and the second is the text's. The hidden button leaves no trace in
// the image.
TEST(PrintForm, SendsTheFormImageRowByRow) {
  Harness h;
  auto f = MakeForm(h.app, 3, 5, 4, 12, BorderKind::Fixed, "Tiny");
  f->Print("Hi");
  auto& b = f->Add<CommandButton>("B");
  b.Visible = false;
  b.Height = 3, b.Width = 6, b.Caption = "X";
  h.app.PrintForm(*f);
  // Ends the job, so that its text is found in Jobs.
  h.printer.EndDoc();
  ASSERT_EQ(h.printer.Jobs.size(), 1u);
  EXPECT_EQ(Ascii(h.printer.Jobs[0]), "+== Tiny ==+\nHHi        H\nH          H\n+==========+\n");
}

// Each of the 25 rows is one Print statement, and a blank row is sent as a bare line end: 24 of
// them, then "last" from row 24. No EndDoc is called, so the text is still in Current.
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

// The count of 1 shows that the form's remaining rows are not tried after the first one fails.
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
  // Runs while the shell has the screen: it must already be suspended by then. The count of
  // presents taken here is compared later to prove that the screen was drawn again afterwards.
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

// The cursor sits one column right of the option's left edge: 10 + 1 = 11. With Left at 79 that
// would be column 80, past the last one, so it is hidden. A focused command button shows no cursor
// either.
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
