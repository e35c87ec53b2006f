// The month view's keys and buttons: the keyboard highlight, month steps,
// opening a day, Quit and the end of the program.
#include <gtest/gtest.h>

#include <ostream>

#include "month/month.h"
#include "month_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Screen places of the buttons (row of the caption line, a column inside).
constexpr int ButtonCol = 75;
constexpr int NextRow = 3, BackRow = 6, QuitRow = 22;

struct MoveCase {
  core::CivilDate today;  // the highlight starts on today's cell
  int key;
  int expected;  // cell highlighted afterwards
};

void PrintTo(const MoveCase& p, std::ostream* os) {
  *os << p.today.Year << "-" << p.today.Month << "-" << p.today.Day << " key " << p.key;
}

class Highlight : public testing::TestWithParam<MoveCase> {};

TEST_P(Highlight, ArrowsMoveWithinTheDaysAndRowsOneToFive) {
  const MoveCase& p = GetParam();
  vtest::Calendar c;
  c.Start(p.today, false);
  c.Key(p.key);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{p.expected});
  EXPECT_EQ(c.FocusedCell(), p.expected);
  int row = vtest::CellRow(p.expected), col = vtest::CellCol(p.expected);
  EXPECT_EQ(c.Bg(row, col, 9), std::string(9, 'F'));
  EXPECT_EQ(c.v.CurMonth, p.today.Month);  // arrows never change the month
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Highlight,
    testing::Values(
        // February 2015: Sunday first, 28 days; the 10th is cell 10.
        MoveCase{{2015, 2, 10}, rt::KeyUp, 3}, MoveCase{{2015, 2, 10}, rt::KeyDown, 17},
        MoveCase{{2015, 2, 10}, rt::KeyLeft, 9}, MoveCase{{2015, 2, 10}, rt::KeyRight, 11},
        MoveCase{{2015, 2, 1}, rt::KeyUp, 1}, MoveCase{{2015, 2, 1}, rt::KeyLeft, 1},
        MoveCase{{2015, 2, 28}, rt::KeyRight, 28}, MoveCase{{2015, 2, 28}, rt::KeyDown, 28},
        MoveCase{{2015, 2, 22}, rt::KeyDown, 22},  // no day below
        MoveCase{{2015, 2, 21}, rt::KeyDown, 28},
        // November 2014: Saturday first; the 1st is cell 7, the 29th cell 35.
        MoveCase{{2014, 11, 8}, rt::KeyUp, 7},    // onto the 1st
        MoveCase{{2014, 11, 2}, rt::KeyUp, 8},    // above the 1st: nothing
        MoveCase{{2014, 11, 1}, rt::KeyLeft, 7},  // the 1st is the first cell
        MoveCase{{2014, 11, 29}, rt::KeyRight, 35},  // cell 35 is the last shown
        MoveCase{{2014, 11, 22}, rt::KeyDown, 35},
        MoveCase{{2014, 11, 5}, rt::KeyRight, 12}));

TEST(Highlight, ArrowsDoNothingWithAMouse) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  for (int key : {rt::KeyUp, rt::KeyDown, rt::KeyLeft, rt::KeyRight}) c.Key(key);
  EXPECT_EQ(c.FocusedCell(), 10);
  EXPECT_TRUE(c.HighlightedCells().empty());
}

TEST(Highlight, MovedHighlightKeepsEveryCellsText) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false, {vtest::Record(2015, 2, 11, '*', "Lunch")});
  std::vector<std::string> before = c.Grid();
  c.Key(rt::KeyRight);
  EXPECT_EQ(c.Grid(), before);
  EXPECT_EQ(c.CellFg(10)[0], "...CC.....");
  EXPECT_EQ(c.Bg(vtest::CellRow(10), vtest::CellCol(10), 10), std::string(10, '7'));
}

struct StepCase {
  core::CivilDate today;
  bool mouse;
  int key;
  int month, year;        // shown afterwards
  std::vector<int> high;  // highlighted cells afterwards
  int focused;
};

void PrintTo(const StepCase& p, std::ostream* os) {
  *os << p.today.Year << "-" << p.today.Month << " key " << p.key << (p.mouse ? " mouse" : "");
}

class Steps : public testing::TestWithParam<StepCase> {};

TEST_P(Steps, PageKeysStepTheMonth) {
  const StepCase& p = GetParam();
  vtest::Calendar c;
  c.Start(p.today, p.mouse);
  c.Key(p.key);
  EXPECT_EQ(c.v.CurMonth, p.month);
  EXPECT_EQ(c.v.CurYear, p.year);
  EXPECT_EQ(c.HighlightedCells(), p.high);
  EXPECT_EQ(c.FocusedCell(), p.focused);
  EXPECT_TRUE(c.app.MessageLog.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Steps,
    testing::Values(StepCase{{2015, 2, 10}, false, rt::KeyPageDown, 3, 2015, {18}, 18},
                    StepCase{{2015, 2, 10}, false, rt::KeyPageUp, 1, 2015, {18}, 18},
                    StepCase{{2015, 2, 10}, true, rt::KeyPageDown, 3, 2015, {}, 10},
                    StepCase{{1999, 12, 5}, false, rt::KeyPageDown, 1, 2000, {18}, 18},
                    StepCase{{2000, 1, 5}, false, rt::KeyPageUp, 12, 1999, {18}, 18}));

TEST(Steps, BackToTodaysMonthHighlightsToday) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false);
  c.Key(rt::KeyPageDown);
  c.Key(rt::KeyPageUp);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{10});
  EXPECT_EQ(c.FocusedCell(), 10);
}

TEST(Steps, YearBoundaryRecomputesTheMovableHolidays) {
  vtest::Calendar c;
  c.Start({1999, 12, 5}, true);
  c.Key(rt::KeyPageDown);
  // January 2000: Martin Luther King Day on the 17th.
  EXPECT_EQ(c.v.HolidayTable[1][17], "Martin\rLuther\rKing\rDay");
  EXPECT_EQ(c.screen.Row(0).substr(30, 13), "January  2000");
  c.Key(rt::KeyPageUp);
  // December 1999, with the movable holidays of 1999 (the 18th of January).
  EXPECT_EQ(c.v.HolidayTable[1][18], "Martin\rLuther\rKing\rDay");
  EXPECT_EQ(c.v.HolidayTable[1][17], "");
  EXPECT_EQ(c.screen.Row(0).substr(29, 14), "December  1999");
}

// Today is read at every drawing: a clock that has passed midnight into the
// next month puts the mark on the 1st of February, and January has none.
TEST(Steps, TodayIsReadAgainAtEveryDrawing) {
  vtest::Calendar c;
  c.Start({2015, 1, 31}, false);
  c.v.clock = core::FixedClock({2015, 2, 1});
  c.Key(rt::KeyPageDown);  // February 2015: 28 days, the 1st a Sunday
  EXPECT_EQ(c.v.TodayCell, 1);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{1});
  EXPECT_EQ(c.FocusedCell(), 1);
  EXPECT_EQ(c.CellFg(1)[0], "....C.....");
  c.Key(rt::KeyPageUp);  // January: no day is today, the highlight is parked
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{18});
  EXPECT_EQ(c.FocusedCell(), 18);
  for (int r = vtest::GridTop; r < vtest::GridTop + 20; ++r)
    EXPECT_EQ(c.Fg(r).find('C'), std::string::npos) << r;
}

// Tab walks the focus through the day cells in order and then to the
// buttons; the highlight goes with it, so that Enter opens the day it shows.
TEST(Highlight, FollowsTheFocusWhenTabReachesACell) {
  vtest::Calendar c;
  c.Start({2015, 2, 27}, false);  // cell 27 of 28
  c.Key(rt::KeyTab);
  EXPECT_EQ(c.FocusedCell(), 28);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{28});
  EXPECT_EQ(c.Bg(vtest::CellRow(27), vtest::CellCol(27), 10), std::string(10, '7'));
  EXPECT_EQ(c.Bg(vtest::CellRow(28), vtest::CellCol(28), 9), std::string(9, 'F'));
  c.Key(rt::KeyReturn);
  EXPECT_EQ(c.v.Form2->Caption, "Saturday February 28, 2015");
  c.v.Form2->Hide();
  c.app.Pump();
  c.Key(rt::KeyTab);  // past the last day: the first button in tab order,
  EXPECT_EQ(c.app.Focused(), &c.F().Command1);
  EXPECT_TRUE(c.HighlightedCells().empty());  // and no day looks as if Enter would open it
  EXPECT_EQ(c.Bg(vtest::CellRow(28), vtest::CellCol(28), 9), std::string(9, '7'));
  c.Key(rt::KeyTab, rt::ShiftMask);  // and back onto the last day
  EXPECT_EQ(c.FocusedCell(), 28);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{28});
}

TEST(Highlight, TabDrawsNoHighlightWithAMouse) {
  vtest::Calendar c;
  c.Start({2015, 2, 27}, true);
  c.Key(rt::KeyTab);
  EXPECT_EQ(c.FocusedCell(), 28);
  EXPECT_TRUE(c.HighlightedCells().empty());
}

struct ButtonCase {
  int row;
  int month, year;
};

void PrintTo(const ButtonCase& p, std::ostream* os) { *os << "row " << p.row; }

class Buttons : public testing::TestWithParam<ButtonCase> {};

TEST_P(Buttons, NextAndBackButtons) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  c.Click(GetParam().row, ButtonCol);
  EXPECT_EQ(c.v.CurMonth, GetParam().month);
  EXPECT_EQ(c.v.CurYear, GetParam().year);
}

INSTANTIATE_TEST_SUITE_P(Clicks, Buttons,
                         testing::Values(ButtonCase{NextRow, 3, 2015}, ButtonCase{BackRow, 1, 2015}));

struct RangeCase {
  core::CivilDate today;
  int key;
};

void PrintTo(const RangeCase& p, std::ostream* os) { *os << p.today.Year << "-" << p.today.Month << " key " << p.key; }

class Range : public testing::TestWithParam<RangeCase> {};

TEST_P(Range, StepsNeverLeaveTheCalendarsYears) {
  const RangeCase& p = GetParam();
  vtest::Calendar c;
  c.Start(p.today, false);
  std::vector<std::string> before = c.Grid();
  c.Key(p.key);
  EXPECT_EQ(c.app.MessageLog,
            std::vector<std::string>{"This calendar functions from January 1, 1753 through December 31, 2078."});
  EXPECT_EQ(c.v.CurMonth, p.today.Month);
  EXPECT_EQ(c.v.CurYear, p.today.Year);
  EXPECT_EQ(c.Grid(), before);
}

INSTANTIATE_TEST_SUITE_P(Ends, Range,
                         testing::Values(RangeCase{{2078, 12, 3}, rt::KeyPageDown},
                                         RangeCase{{1753, 1, 3}, rt::KeyPageUp}));

TEST(Range, StepsUpToTheEndsWork) {
  vtest::Calendar c;
  c.Start({2078, 11, 3}, true);
  c.Click(NextRow, ButtonCol);
  EXPECT_EQ(c.v.CurMonth, 12);
  EXPECT_EQ(c.v.CurYear, 2078);
  c.Click(NextRow, ButtonCol);
  EXPECT_EQ(c.v.CurMonth, 12);
  EXPECT_EQ(c.app.MessageLog.size(), 1u);
}

TEST(OpenDay, ClickOpensTheNotepadOnTheDay) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true, {vtest::Record(2015, 2, 12, '@', "Lincoln party")});
  c.ClickCell(12);
  forms::TForm2& n = *c.v.Form2;
  EXPECT_TRUE(n.IsShown());
  EXPECT_EQ(n.Caption, "Thursday February 12, 2015");
  EXPECT_EQ(n.Text1.Text(), "Lincoln party");
  EXPECT_TRUE(n.Option7.Value);
  EXPECT_FALSE(n.Option5.Value);
  EXPECT_EQ(c.v.SelDay, 12);
  EXPECT_EQ(c.v.NotepadDate, core::DateSerial(2015, 2, 12));
  EXPECT_TRUE(n.Text1.HasFocus());
}

struct OptionCase {
  char flag;
  bool display, onlyThisYear;
};

void PrintTo(const OptionCase& p, std::ostream* os) { *os << "flag '" << p.flag << "'"; }

class OpenFlags : public testing::TestWithParam<OptionCase> {};

TEST_P(OpenFlags, OptionsFollowTheFlag) {
  const OptionCase& p = GetParam();
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false, {vtest::Record(2015, 2, 10, p.flag, "Text")});
  c.Key(rt::KeyReturn);
  forms::TForm2& n = *c.v.Form2;
  EXPECT_EQ(n.Option7.Value, p.display);
  EXPECT_EQ(n.Option5.Value, p.onlyThisYear);
  // A cleared "Yes" selects nothing else: on a fresh Notepad both "No"s stay clear.
  EXPECT_FALSE(n.Option8.Value);
  EXPECT_FALSE(n.Option6.Value);
  EXPECT_EQ(n.Text1.Text(), "Text");
}

INSTANTIATE_TEST_SUITE_P(Flags, OpenFlags,
                         testing::Values(OptionCase{'*', true, true}, OptionCase{'@', true, false},
                                         OptionCase{' ', false, true}, OptionCase{'^', false, false}));

TEST(OpenDay, EveryYearNoteWinsOverTheDaysOwn) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false,
          {vtest::Record(2015, 2, 10, '*', "This year"), vtest::Record(1990, 2, 10, '^', "Every year"),
           vtest::Record(2015, 2, 11, '*', "Other day")});
  c.Key(rt::KeyReturn);
  EXPECT_EQ(c.v.Form2->Text1.Text(), "Every year");
  EXPECT_FALSE(c.v.Form2->Option5.Value);
  EXPECT_FALSE(c.v.Form2->Option7.Value);
}

struct PressCase {
  core::CivilDate month;  // shown (today is its 2nd)
  int cell;
  const char* first;      // the Notepad's caption for a press on the first day
  const char* second;     // and right of the "/" on the top row
};

void PrintTo(const PressCase& p, std::ostream* os) { *os << p.month.Year << "-" << p.month.Month << " cell " << p.cell; }

class FoldPress : public testing::TestWithParam<PressCase> {};

// Every cell of the folded cell's area: only its top row right of the "/"
// opens the second day; every other press opens the first.
TEST_P(FoldPress, RightOfTheSlashOnTheTopRowOpensTheSecondDay) {
  const PressCase& p = GetParam();
  vtest::Calendar c;
  c.Start(p.month, true);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 10; ++col) {
      c.Click(vtest::CellRow(p.cell) + row, vtest::CellCol(p.cell) + col);
      ASSERT_TRUE(c.v.Form2->IsShown()) << row << "," << col;
      EXPECT_EQ(c.v.Form2->Caption, row == 0 && col > 3 ? p.second : p.first) << row << "," << col;
      c.v.Form2->Hide();
      c.app.Pump();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FoldPress,
    testing::Values(PressCase{{2027, 1, 2}, 29, "Sunday January 24, 2027", "Sunday January 31, 2027"},
                    PressCase{{2014, 3, 2}, 29, "Sunday March 23, 2014", "Sunday March 30, 2014"},
                    PressCase{{2014, 3, 2}, 30, "Monday March 24, 2014", "Monday March 31, 2014"},
                    // A fifth-row cell without a pair is one day all over.
                    PressCase{{2014, 3, 2}, 31, "Tuesday March 25, 2014", "Tuesday March 25, 2014"}));

// The fifth week of January 2027 (cell 29 holds 24/31, today the 24th).
const int FoldRow = vtest::CellRow(29);
const std::string kFoldOthersFg = "...00....." "...00....." "...00....." "...00....." "...00....." "...00....";

// Without a mouse Down chooses the second day of the folded cell: the "/"
// and its number stand out in bright white on black inside the highlight,
// and Enter opens that day.
TEST(SecondDay, DownChoosesItAndEnterOpensIt) {
  vtest::Calendar c;
  c.Start({2027, 1, 24}, false);
  EXPECT_EQ(c.Fg(FoldRow), "." ".CC0CC...." + kFoldOthersFg);
  EXPECT_EQ(c.Bg(FoldRow), "7" + std::string(10, 'F') + std::string(59, '7'));
  const std::vector<std::string> grid = c.Grid();
  for (int i = 0; i < 2; ++i) {  // a second Down changes nothing
    c.Key(rt::KeyDown);
    EXPECT_EQ(c.Grid(), grid);
    EXPECT_EQ(c.Fg(FoldRow), "." ".CCFFF...." + kFoldOthersFg);
    EXPECT_EQ(c.Bg(FoldRow), "7" "FFF000FFFF" + std::string(59, '7'));
    EXPECT_EQ(c.Bg(FoldRow + 1), "7" + std::string(10, 'F') + std::string(59, '7'));
    EXPECT_EQ(c.FocusedCell(), 29);
    EXPECT_EQ(c.HighlightedCells(), std::vector<int>{29});
  }
  c.Key(rt::KeyReturn);
  EXPECT_EQ(c.v.Form2->Caption, "Sunday January 31, 2027");
  EXPECT_EQ(c.v.SelDay, 31);
  // Cancel: back on the cell, the second day still chosen.
  c.Key(rt::KeyEscape);
  EXPECT_FALSE(c.v.Form2->IsShown());
  EXPECT_EQ(c.FocusedCell(), 29);
  EXPECT_EQ(c.Bg(FoldRow), "7" "FFF000FFFF" + std::string(59, '7'));
  c.Key(rt::KeyReturn);
  EXPECT_EQ(c.v.Form2->Caption, "Sunday January 31, 2027");
}

struct LeaveCase {
  int key, shift;
  int to;  // the cell highlighted afterwards
};

void PrintTo(const LeaveCase& p, std::ostream* os) { *os << "key " << p.key << " shift " << p.shift; }

class LeaveSecondDay : public testing::TestWithParam<LeaveCase> {};

// Up, Left and Right leave the chosen second day as they leave the cell (so
// does Tab); the folded cell is drawn as before and Enter there opens its first day.
TEST_P(LeaveSecondDay, MovesAsFromTheCell) {
  const LeaveCase& p = GetParam();
  vtest::Calendar c;
  c.Start({2027, 1, 24}, false);
  c.Key(rt::KeyDown);
  ASSERT_EQ(c.Bg(FoldRow), "7" "FFF000FFFF" + std::string(59, '7'));
  c.Key(p.key, p.shift);
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{p.to});
  EXPECT_EQ(c.FocusedCell(), p.to);
  EXPECT_EQ(c.Fg(FoldRow), "." ".CC0CC...." + kFoldOthersFg);
  EXPECT_EQ(c.Bg(vtest::CellRow(29), vtest::CellCol(29), 10), std::string(10, '7'));
  if (p.to != 30) return;
  c.Key(rt::KeyLeft);  // back onto the folded cell
  c.Key(rt::KeyReturn);
  EXPECT_EQ(c.v.Form2->Caption, "Sunday January 24, 2027");
}

INSTANTIATE_TEST_SUITE_P(Keys, LeaveSecondDay,
                         testing::Values(LeaveCase{rt::KeyUp, 0, 22}, LeaveCase{rt::KeyLeft, 0, 28},
                                         LeaveCase{rt::KeyRight, 0, 30}, LeaveCase{rt::KeyTab, 0, 30}));

// A note made on the second day, by a press or from the keyboard, is stored
// under that day: CAL.DAT holds exactly its record, and the cell shows it.
TEST(SecondDay, NoteOnItReachesCalDat) {
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "mouse" : "keyboard");
    vtest::Calendar c;
    c.Start({2027, 1, 24}, mouse);
    if (mouse) {
      c.Click(FoldRow, vtest::CellCol(29) + 5);
    } else {
      c.Key(rt::KeyDown);
      c.Key(rt::KeyReturn);
    }
    ASSERT_EQ(c.v.Form2->Caption, "Sunday January 31, 2027");
    c.screen.Type("Pay rent");
    c.Key('O', rt::AltMask);
    EXPECT_EQ(c.CellLines(29), (Lines{" 24/31    ", "Pay       ", "rent      ", "          "}));
    EXPECT_EQ(c.CellFg(29), (Lines{".CC0CC....", "888.......", "8888......", ".........."}));
    c.Key(rt::KeyEscape);
    ASSERT_TRUE(c.app.Ended());
    EXPECT_EQ(vtest::ReadFile(c.CalDatPath()), vtest::CalDat({vtest::Record(2027, 1, 31, '*', "Pay rent")}));
  }
}

TEST(OpenDay, DayWithoutNoteLeavesTheTextAsItWas) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true, {vtest::Record(2015, 2, 12, '^', "Kept")});
  c.ClickCell(12);
  // The Notepad now covers most of the grid; the day is picked again.
  OpenDay(c.v, 13);
  c.app.Pump();
  EXPECT_EQ(c.v.Form2->Caption, "Friday February 13, 2015");
  EXPECT_EQ(c.v.Form2->Text1.Text(), "Kept");
  EXPECT_FALSE(c.v.Form2->Option7.Value);
}

TEST(OpenDay, RecordWithoutTextOpensEmpty) {
  vtest::Calendar c;
  std::string key = notes::NoteKey(core::DateSerial(2015, 2, 10));
  c.Start({2015, 2, 3}, true, {vtest::Record(2015, 2, 12, '*', "Kept"), key + "*"});
  c.ClickCell(12);
  OpenDay(c.v, 10);
  c.app.Pump();
  EXPECT_TRUE(c.v.Form2->IsShown());
  EXPECT_EQ(c.v.Form2->Caption, "Tuesday February 10, 2015");
  EXPECT_EQ(c.v.Form2->Text1.Text(), "");
}

TEST(OpenDay, EnterDoesNothingWithAMouse) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  c.Key(rt::KeyReturn);
  EXPECT_FALSE(c.v.Form2.Loaded() && c.v.Form2->IsShown());
}

TEST(Quit, QuitButtonWritesCalDatAndEnds) {
  vtest::Calendar c;
  std::vector<std::string> records = {vtest::Record(2015, 2, 12, '*', "One"), vtest::Record(1990, 7, 4, '@', "Two")};
  c.Start({2015, 2, 10}, true, records);
  std::string added = vtest::Record(2015, 2, 20, ' ', "Three");
  notes::AddNote(c.v, added);
  c.Click(QuitRow, ButtonCol);
  EXPECT_TRUE(c.app.Ended());
  records.push_back(added);
  EXPECT_EQ(vtest::ReadFile(c.CalDatPath()), vtest::CalDat(records));
  EXPECT_TRUE(c.app.MessageLog.empty());
}

struct EscCase {
  bool mouse;
  bool onButton;
};

void PrintTo(const EscCase& p, std::ostream* os) { *os << (p.mouse ? "mouse" : "keyboard") << (p.onButton ? " on a button" : " on a cell"); }

class Esc : public testing::TestWithParam<EscCase> {};

TEST_P(Esc, SavesAndEnds) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, GetParam().mouse, {vtest::Record(2015, 2, 12, '*', "Kept")});
  if (GetParam().onButton) c.F().Command4.SetFocus();
  std::filesystem::remove(c.CalDatPath());
  c.Key(rt::KeyEscape);
  EXPECT_TRUE(c.app.Ended());
  EXPECT_EQ(vtest::ReadFile(c.CalDatPath()), vtest::CalDat({vtest::Record(2015, 2, 12, '*', "Kept")}));
}

INSTANTIATE_TEST_SUITE_P(Focus, Esc,
                         testing::Values(EscCase{false, false}, EscCase{true, false}, EscCase{false, true}));

TEST(Quit, PageKeysWorkOnAButton) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  c.F().Command1.SetFocus();
  c.Key(rt::KeyPageDown);
  EXPECT_EQ(c.v.CurMonth, 3);
  EXPECT_FALSE(c.app.Ended());
}

// A button leaves its own keys to the run time: Enter and Space press it,
// F1 opens the help wherever the focus is on the month view.
TEST(Quit, ButtonsKeepTheirOwnKeys) {
  for (int key : {rt::KeyReturn, rt::KeySpace}) {
    vtest::Calendar c;
    c.Start({2015, 2, 10}, false);
    c.F().Command4.SetFocus();
    c.Key(key);
    EXPECT_EQ(c.v.CurMonth, 3) << key;
    EXPECT_FALSE(c.app.Ended()) << key;
  }
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false);
  c.F().Command1.SetFocus();
  c.Key(rt::KeyF1);
  EXPECT_TRUE(c.v.Form5.Loaded() && c.v.Form5->IsShown());
  EXPECT_FALSE(c.app.Ended());
}

// CAL.DAT as a directory cannot be replaced: every save fails.
TEST(Quit, FailedSaveReportsAndKeepsRunningOnce) {
  vtest::Calendar c;
  std::filesystem::create_directory(c.CalDatPath());
  c.Start({2015, 2, 10}, true);
  c.app.MessageLog.clear();  // start-up's notice of the unreadable file is a start-up test
  c.Click(QuitRow, ButtonCol);
  EXPECT_FALSE(c.app.Ended());
  EXPECT_EQ(c.app.MessageLog, std::vector<std::string>{"Path/File access error"});
  c.Key(rt::KeyEscape);
  EXPECT_TRUE(c.app.Ended());
  EXPECT_EQ(c.app.MessageLog, (std::vector<std::string>{"Path/File access error", "Path/File access error"}));
  EXPECT_TRUE(std::filesystem::is_directory(c.CalDatPath()));
}

TEST(Quit, AfterAFailedSaveTheNextQuitCanSucceed) {
  vtest::Calendar c;
  std::filesystem::create_directory(c.CalDatPath());
  c.Start({2015, 2, 10}, true);
  std::string added = vtest::Record(2015, 2, 20, '*', "Saved later");
  notes::AddNote(c.v, added);
  c.Click(QuitRow, ButtonCol);
  ASSERT_FALSE(c.app.Ended());
  std::filesystem::remove(c.CalDatPath());
  c.Click(QuitRow, ButtonCol);
  EXPECT_TRUE(c.app.Ended());
  EXPECT_EQ(vtest::ReadFile(c.CalDatPath()), vtest::CalDat({added}));
}

TEST(EndHook, HangupSavesAndEnds) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  std::string added = vtest::Record(2015, 2, 20, '*', "Hangup");
  notes::AddNote(c.v, added);
  c.screen.Hangup();
  c.app.Pump();
  EXPECT_TRUE(c.app.Ended());
  EXPECT_EQ(vtest::ReadFile(c.CalDatPath()), vtest::CalDat({added}));
}

TEST(EndHook, HangupEndsEvenWhenTheSaveFails) {
  vtest::Calendar c;
  std::filesystem::create_directory(c.CalDatPath());
  c.Start({2015, 2, 10}, true);
  c.screen.Hangup();
  c.app.Pump();
  EXPECT_TRUE(c.app.Ended());
  EXPECT_TRUE(std::filesystem::is_directory(c.CalDatPath()));
}

}  // namespace
