// Today's mark follows the clock: every drawing reads the date afresh, and a
// program left running past midnight moves the mark without a key, leaving the
// month shown, the focus and the highlight where they were.
#include <gtest/gtest.h>

#include "month/month.h"
#include "month_fixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr rt::Millis Second = 1000;
constexpr rt::Millis Hour = 3600 * Second;
constexpr rt::Millis Midnight = 24 * Hour;

// The second week of February 2015 (days 8-14, cells 8-14), its number line.
const int WeekRow = vtest::CellRow(8);

TEST(Midnight, TheMarkMovesToTheNewDayAndTheHighlightStays) {
  vtest::Calendar c;
  c.StartAt({2015, 2, 10}, Midnight - 10 * Second, false);
  const Lines grid = c.Grid();
  const std::string bg = c.Bg(WeekRow);
  EXPECT_EQ(c.Fg(WeekRow), "." "....0....." "....0....." "...CC....." "...00....." "...99....." "...00....." "...99....");
  EXPECT_EQ(bg, std::string(21, '7') + std::string(10, 'F') + std::string(39, '7'));

  c.screen.Advance(10 * Second);
  c.app.Pump();
  EXPECT_EQ(c.Grid(), grid);
  EXPECT_EQ(c.Fg(WeekRow), "." "....0....." "....0....." "...00....." "...CC....." "...99....." "...00....." "...99....");
  EXPECT_EQ(c.Bg(WeekRow), bg);  // the highlight did not follow the mark
  EXPECT_EQ(c.FocusedCell(), 10);
  EXPECT_EQ(c.v.TodayCell, 11);
  EXPECT_EQ(c.v.CurMonth, 2);
  EXPECT_EQ(c.v.CurYear, 2015);
}

// Between events the loop sleeps until midnight: an hour without input
// presents nothing but the one frame each pump starts with.
TEST(Midnight, TheLoopSleepsUntilTheDateChanges) {
  vtest::Calendar c;
  c.StartAt({2015, 2, 10}, Midnight - Hour, true);
  const std::string fg = c.Fg(WeekRow);
  const int presents = c.screen.Presents;
  c.screen.Advance(Hour - 1);
  c.app.Pump();
  EXPECT_EQ(c.screen.Presents, presents + 1);
  EXPECT_EQ(c.Fg(WeekRow), fg);
  c.screen.Advance(1);
  c.app.Pump();
  EXPECT_EQ(c.screen.Presents, presents + 3);  // the pump's frame and the midnight one
  EXPECT_EQ(c.CellFg(11)[0], "...CC.....");
  // The next midnight comes a day later.
  c.screen.Advance(Midnight - 1);
  c.app.Pump();
  EXPECT_EQ(c.CellFg(11)[0], "...CC.....");
  c.screen.Advance(1);
  c.app.Pump();
  EXPECT_EQ(c.CellFg(11)[0], "...00.....");
  EXPECT_EQ(c.CellFg(12)[0], "...CC.....");
}

// Into the next month: the month shown stays, no day of it is today any more,
// and the next step to February finds the 1st marked.
TEST(Midnight, IntoTheNextMonthTheShownMonthStays) {
  vtest::Calendar c;
  c.StartAt({2015, 1, 31}, Midnight - Second, false);  // the 31st is cell 35
  const std::string title = c.screen.Row(0);
  c.screen.Advance(Second);
  c.app.Pump();
  EXPECT_EQ(c.screen.Row(0), title);
  EXPECT_EQ(c.v.CurMonth, 1);
  for (int r = vtest::GridTop; r < vtest::GridTop + 20; ++r) EXPECT_EQ(c.Fg(r).find('C'), std::string::npos) << r;
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{35});
  EXPECT_EQ(c.FocusedCell(), 35);
  c.Key(rt::KeyPageDown);
  EXPECT_EQ(c.v.TodayCell, 1);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{1});
  EXPECT_EQ(c.CellFg(1)[0], "....C.....");
}

// Midnight onto the first day of a folded pair marks the folded cell.
TEST(Midnight, OntoAFoldedDay) {
  vtest::Calendar c;
  c.StartAt({2014, 8, 23}, Midnight - Second, false);  // the 23rd is cell 28
  c.screen.Advance(Second);
  c.app.Pump();
  EXPECT_EQ(c.Fg(vtest::CellRow(29)),
            "." ".CC0CC...." "...00....." "...00....." "...00....." "...00....." "...00....." "...00....");
  EXPECT_EQ(c.v.TodayCell, 29);
  EXPECT_EQ(c.FocusedCell(), 28);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{28});
}

// A form over the month view stays on top with its focus; the month view
// underneath has moved the mark when it comes back.
TEST(Midnight, AFormOnTopKeepsItsFocus) {
  for (bool notepad : {true, false}) {
    SCOPED_TRACE(notepad ? "Notepad" : "year view");
    vtest::Calendar c;
    c.StartAt({2015, 2, 10}, Midnight - Second, false);
    if (notepad) c.Key(rt::KeyReturn);
    else c.Key('Y', rt::AltMask);
    rt::Form* top = c.app.ActiveForm();
    rt::Control* focus = c.app.Focused();
    ASSERT_NE(top, &c.F());
    c.screen.Advance(Second);
    c.app.Pump();
    EXPECT_EQ(c.app.ActiveForm(), top);
    EXPECT_EQ(c.app.Focused(), focus);
    EXPECT_EQ(c.v.TodayCell, 11);
    c.Key(rt::KeyEscape);
    EXPECT_EQ(c.app.ActiveForm(), &c.F());
    EXPECT_EQ(c.Fg(WeekRow), "." "....0....." "....0....." "...00....." "...CC....." "...99....." "...00....." "...99....");
    EXPECT_EQ(c.FocusedCell(), 10);
    EXPECT_EQ(c.HighlightedCells(), std::vector<int>{10});
  }
}

// Day, month and year come from one reading, so that a drawing at midnight
// cannot put together two different days.
TEST(Today, EachDrawingReadsTheClockOnce) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  int readings = 0;
  c.v.clock = [&readings] {
    ++readings;
    return core::CivilDate{2015, 2, 11};
  };
  DrawMonth(c.v);
  EXPECT_EQ(readings, 1);
  c.app.Pump();
  EXPECT_EQ(c.v.TodayCell, 11);
  EXPECT_EQ(c.CellFg(11)[0], "...CC.....");
}

}  // namespace
