// Print on the Notepad: the long date, two empty lines, the note, a new page;
// a printer that does not answer is reported once.
#include <gtest/gtest.h>

#include "notepad/desk.h"
#include "notepad/notepad.h"
#include "sys/errors.h"

namespace {

using testdesk::Desk;

constexpr core::CivilDate Today{2026, 3, 20};

TEST(PrintNote, DateTwoEmptyLinesTextAndNewPage) {
  Desk d(Today);
  d.ClickDay(12);
  d.Type("Dentist 10am");
  d.Press(d.Notepad().Command4);
  ASSERT_EQ(d.printer.Jobs.size(), 1u);
  EXPECT_EQ(d.printer.Jobs[0], "Thursday March 12, 2026\n\n\nDentist 10am\n\f");
  EXPECT_TRUE(d.app.MessageLog.empty());
  // Printing stores nothing and leaves the Notepad as it was.
  EXPECT_TRUE(d.Notepad().IsShown());
  EXPECT_EQ(d.Notepad().Text1.Text(), "Dentist 10am");
  EXPECT_EQ(d.v.NoteCount, 0);
}

// The note goes out as one item: its own line breaks pass through as they
// are, and one line break closes it before the new page.
TEST(PrintNote, TheTextIsOneItemWithItsOwnLineBreaks) {
  const struct {
    std::string Text, Job;
  } cases[] = {
      {"Line one\r\nLine two", "Thursday March 12, 2026\n\n\nLine one\r\nLine two\n\f"},
      {"Ends in a break\r\n", "Thursday March 12, 2026\n\n\nEnds in a break\r\n\n\f"},
      {"", "Thursday March 12, 2026\n\n\n\n\f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Desk d(Today);
    d.ClickDay(12);
    d.Notepad().Text1.SetText(c.Text);
    d.Press(d.Notepad().Command4);
    ASSERT_EQ(d.printer.Jobs.size(), 1u);
    EXPECT_EQ(d.printer.Jobs[0], c.Job);
    EXPECT_EQ(d.printer.Statements, 6);
    EXPECT_EQ(d.Notepad().Text1.Text(), c.Text);
  }
}

TEST(PrintNote, NoPrinterIsReportedOnceAndNothingMoreIsSent) {
  Desk d(Today);
  d.printer.FailWith = rt::DeviceFault;
  d.ClickDay(12);
  d.Type("Dentist 10am");
  d.Press(d.Notepad().Command4);
  EXPECT_EQ(d.app.MessageLog,
            (std::vector<std::string>{"The printer is not responding.  Is it connected and turned on?"}));
  EXPECT_EQ(d.printer.Statements, 1);
  EXPECT_TRUE(d.printer.Jobs.empty());
  EXPECT_TRUE(d.Notepad().IsShown());
  EXPECT_EQ(d.Notepad().Text1.Text(), "Dentist 10am");

  // With the printer back the next Print goes through.
  d.printer.FailWith = 0;
  d.Press(d.Notepad().Command4);
  EXPECT_EQ(d.app.MessageLog.size(), 1u);
  ASSERT_EQ(d.printer.Jobs.size(), 1u);
  EXPECT_EQ(d.printer.Jobs[0], "Thursday March 12, 2026\n\n\nDentist 10am\n\f");
}

TEST(PrintNote, OtherPrinterErrorsAreIgnoredAndPrintingGoesOn) {
  for (int error : {int{rt::DeviceIOError}, int{rt::DeviceUnavailable}, int{rt::PermissionDenied}}) {
    Desk d(Today);
    d.printer.FailWith = error;
    d.ClickDay(12);
    d.Type("x");
    d.Press(d.Notepad().Command4);
    EXPECT_TRUE(d.app.MessageLog.empty()) << error;
    EXPECT_EQ(d.printer.Statements, 6) << error;  // date, two empty lines, text, new page, end
    EXPECT_TRUE(d.Notepad().IsShown()) << error;
  }
}

}  // namespace
