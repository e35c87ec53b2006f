// Without a mouse the keyboard highlight and the focus go together: whatever
// took the focus away from the month view (the year view, a help screen, the
// Notepad, a message box), it comes back on the highlighted day, and a button
// with the focus leaves no day highlighted.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "month/month.h"
#include "month_fixture.h"

namespace {

struct Way {
  const char* name;
  std::function<void(vtest::Calendar&)> away;  // leaves the month view and comes back
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class FocusBack : public testing::TestWithParam<Way> {};

// February 2015, today the 10th; the user moves to the 11th (cell 11) first.
TEST_P(FocusBack, ComesBackOnTheHighlightedDay) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false);
  c.Key(rt::KeyRight);
  const std::vector<std::string> before = c.Dump();
  GetParam().away(c);
  ASSERT_EQ(c.app.ActiveForm(), &c.F());
  EXPECT_EQ(c.FocusedCell(), 11);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{11});
  EXPECT_EQ(c.Bg(vtest::CellRow(11)), std::string(31, '7') + std::string(10, 'F') + std::string(29, '7'));
  EXPECT_EQ(c.Dump(), before);
  // The keys work there again: Enter opens the highlighted day.
  c.Key(rt::KeyReturn);
  EXPECT_EQ(c.v.Form2->Caption, "Wednesday February 11, 2015");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FocusBack,
    testing::Values(
        Way{"YearViewEsc",
            [](vtest::Calendar& c) {
              c.Key('Y', rt::AltMask);
              // Behind the year view the Year button has the focus: no day looks chosen.
              EXPECT_TRUE(c.HighlightedCells().empty());
              c.Key(rt::KeyEscape);
            }},
        Way{"YearViewExitButton",
            [](vtest::Calendar& c) {
              c.Key('Y', rt::AltMask);
              c.Key('E', rt::AltMask);
            }},
        Way{"HelpByF1", [](vtest::Calendar& c) {
              c.Key(rt::KeyF1);
              c.Key(rt::KeyEscape);
            }},
        Way{"HelpByAltH",
            [](vtest::Calendar& c) {
              c.Key('H', rt::AltMask);
              c.Key(rt::KeyEscape);
            }},
        Way{"NotepadCancel",
            [](vtest::Calendar& c) {
              c.Key(rt::KeyReturn);
              c.Key(rt::KeyEscape);
            }},
        Way{"PrinterMessage",
            [](vtest::Calendar& c) {
              c.printer.FailWith = 25;
              c.Key('P', rt::AltMask);
              EXPECT_EQ(c.app.MessageLog.size(), 1u);
            }},
        Way{"ShellByAltS", [](vtest::Calendar& c) { c.Key('S', rt::AltMask); }}),
    [](const testing::TestParamInfo<Way>& i) { return std::string(i.param.name); });

// The message box at the end of the calendar's years, reached from the Next
// button by its access key, gives the focus back to the highlighted day.
TEST(FocusBack, AfterTheRangeMessage) {
  vtest::Calendar c;
  c.Start({2078, 12, 10}, false);
  const int today = c.DayCell(10);
  c.Key('N', rt::AltMask);
  EXPECT_EQ(c.app.MessageLog.size(), 1u);
  EXPECT_EQ(c.FocusedCell(), today);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{today});
}

// Tab past the last day lands on the first button with no day highlighted;
// Shift+Tab brings both back together, and every button keeps the grid dark.
TEST(FocusBack, ButtonsLeaveNoDayHighlighted) {
  vtest::Calendar c;
  c.Start({2015, 2, 28}, false);  // the last day, cell 28
  const std::string lit = c.Bg(vtest::CellRow(28));
  for (int i = 0; i < 7; ++i) {
    c.Key(rt::KeyTab);
    ASSERT_EQ(c.app.Focused()->Kind, rt::ControlKind::CommandButton);
    EXPECT_TRUE(c.HighlightedCells().empty()) << c.app.Focused()->Caption;
    for (int r = vtest::GridTop; r < vtest::GridTop + 20; ++r)
      EXPECT_EQ(c.Bg(r), std::string(70, '7')) << c.app.Focused()->Caption << " row " << r;
  }
  c.Key(rt::KeyTab);  // round to the first day
  EXPECT_EQ(c.FocusedCell(), 1);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{1});
  for (int i = 0; i < 8; ++i) c.Key(rt::KeyTab, rt::ShiftMask);
  EXPECT_EQ(c.FocusedCell(), 28);
  EXPECT_EQ(c.Bg(vtest::CellRow(28)), lit);
}

}  // namespace
