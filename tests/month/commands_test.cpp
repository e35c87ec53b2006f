// The month view's Print, Shell and Year commands.
#include <gtest/gtest.h>

#include "month/month.h"
#include "month_fixture.h"
#include "sys/errors.h"

namespace {

// Screen positions the tests click. The three commands share one column, so the row alone picks
// the command, and these numbers must follow the form's layout.
constexpr int ButtonCol = 75;
constexpr int YearRow = 9, PrintRow = 13, ShellRow = 16;

// Reads the Visible property, not the screen, and gives false at the first hidden button. The
// Print tests call it after a failed print as well as after a good one.
bool ButtonsVisible(forms::TForm1& f) {
  for (rt::CommandButton* b : {&f.Command1, &f.Command2, &f.Command3, &f.Command4, &f.Command5, &f.Command6,
                               &f.Command7})
    if (!b->Visible) return false;
  return true;
}

// Splits at '\n' and drops '\r', so "a\r\nb" gives "a" and "b". A last line without a line break
// is kept, while a closing break adds no empty line.
std::vector<std::string> JobLines(const std::string& job) {
  std::vector<std::string> lines;
  std::string line;
  for (char ch : job) {
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (ch != '\r') {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(Print, PrintsTheFormWithoutItsButtonsAndEndsThePage) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  c.Click(PrintRow, ButtonCol);
  ASSERT_EQ(c.printer.Jobs.size(), 1u);
  const std::string& job = c.printer.Jobs[0];
  EXPECT_EQ(job.back(), '\f');
  // The form feed is cut off first, or it would count as a line of its own.
  std::vector<std::string> lines = JobLines(job.substr(0, job.size() - 1));
  ASSERT_GE(lines.size(), 3u);
  // 29 blanks and the 14 characters of the title make 43; what follows them on the line is not
  // compared.
  EXPECT_EQ(lines[0].substr(0, 43), std::string(29, ' ') + "February  2015");
  EXPECT_EQ(lines[1].substr(0, 68), "      Sun      Mon       Tue       Wed       Thur      Fri       Sat");
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("Next"), std::string::npos) << l;
    EXPECT_EQ(l.find("Quit"), std::string::npos) << l;
  }
  EXPECT_TRUE(ButtonsVisible(c.F()));
  EXPECT_TRUE(c.app.MessageLog.empty());
}

TEST(Print, PrinterNotRespondingIsReportedOnce) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  c.printer.FailWith = rt::DeviceFault;
  c.F().Command2.SetFocus();
  // The focus change is worked off before the dump, so a later difference can only come from the
  // click.
  c.app.Pump();
  std::vector<std::string> before = c.Dump();
  c.Click(PrintRow, ButtonCol);
  // Comparing with a list of one message also fails if the message comes twice.
  EXPECT_EQ(c.app.MessageLog,
            std::vector<std::string>{"The printer is not responding.  Is it connected and turned on?"});
  EXPECT_TRUE(c.printer.Jobs.empty());
  EXPECT_TRUE(ButtonsVisible(c.F()));
  EXPECT_EQ(c.Dump(), before);
}

TEST(Print, OtherPrinterErrorsAreNotReported) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  c.printer.FailWith = rt::DeviceIOError;
  c.Click(PrintRow, ButtonCol);
  EXPECT_TRUE(c.app.MessageLog.empty());
  EXPECT_TRUE(ButtonsVisible(c.F()));
  EXPECT_FALSE(c.app.Ended());
}

// From the keyboard alone: Alt+S puts the focus on the Shell button, and
// back from the shell it is on the highlighted day again.
TEST(Shell, MonthViewComesBackExactly) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false, {vtest::Record(2015, 2, 12, '*', "Lunch")});
  c.Key(rt::KeyRight);  // move the highlight off today first
  std::vector<std::string> before = c.Dump();
  // Starts as true so that the test also fails if the hook is not run.
  bool shownDuringShell = true;
  c.shell.Hook = [&] { shownDuringShell = c.F().IsShown(); };
  c.Key('S', rt::AltMask);
  EXPECT_EQ(c.shell.Runs, 1);
  EXPECT_FALSE(shownDuringShell);
  EXPECT_TRUE(c.F().IsShown());
  EXPECT_EQ(c.Dump(), before);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{11});
  EXPECT_EQ(c.FocusedCell(), 11);
}

TEST(Shell, TitleAndHeaderArePrintedAgain) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  std::string row0 = c.screen.Row(0), row1 = c.screen.Row(1);
  // Whatever was printed on the form is gone after the shell; only the two lines come back.
  c.F().CurrentX() = 0;
  // Row 24 lies clear of the title and header rows. "stray text" is ten characters long, hence the
  // ten blanks expected there at the end.
  c.F().CurrentY() = 24;
  c.F().Print("stray text");
  c.Click(ShellRow, ButtonCol);
  EXPECT_EQ(c.screen.Row(0), row0);
  EXPECT_EQ(c.screen.Row(1), row1);
  EXPECT_EQ(c.screen.Row(24).substr(0, 10), std::string(10, ' '));
}

TEST(Year, OpensTheHalfYearFormsMaximised) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  // Set by hand, so the 0 expected after the click shows that the command cleared it.
  c.v.YearChanged = 1;
  c.Click(YearRow, ButtonCol);
  EXPECT_EQ(c.v.YearChanged, 0);
  // Both halves are drawn for the month view's year.
  EXPECT_EQ(c.v.Form3->Caption, "2015");
  EXPECT_EQ(c.v.Form4->Caption, "2015");
  EXPECT_TRUE(c.v.Form3->IsShown());
  EXPECT_EQ(c.v.Form3->State, rt::WindowState::Maximized);
  EXPECT_EQ(c.v.Form4->State, rt::WindowState::Maximized);
  // The second half is drawn and maximised but stays hidden; the first half is the one shown and
  // active.
  EXPECT_FALSE(c.v.Form4->IsShown());
  EXPECT_EQ(c.app.ActiveForm(), &*c.v.Form3);
}

}  // namespace
