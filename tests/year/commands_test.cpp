// The half-year forms' commands: year steps and their range, switching
// halves, Exit and Esc, a press on a pane, and closing a form.
#include <string>
#include <utility>
#include <vector>

#include "year_fixture.h"

namespace {

using yeartest::RangeMessage;
using yeartest::YearFixture;
using Cells = std::vector<int>;

// Today is Thursday 9 March 2000: the 1st is a Wednesday, so today is cell 12.
constexpr core::CivilDate Today{2000, 3, 9};

std::string Title(const std::string& text) { return std::string(30, ' ') + text; }

forms::TYearForm& Half(Vesta& v, int form) { return form == 3 ? *v.Form3 : *v.Form4; }

rt::CommandButton& Button(forms::TYearForm& f, int n) {
  rt::CommandButton* b[] = {&f.Command1, &f.Command2, &f.Command3,
                            &f.Command4, &f.Command5, &f.Command6};
  return *b[n - 1];
}

// Opens the year view and brings the given half to the front.
void ShowHalf(Vesta& v, int form) {
  v.Form1->Command3.Click();
  if (form == 4) v.Form3->Command1.Click();
}

// --- Next, Prev, Exit -------------------------------------------------------

struct RoundTrip {
  bool mouse;
  int month;
  const char* title;
  Cells bright;
};

class NextPrevExit : public YearFixture, public ::testing::WithParamInterface<RoundTrip> {};

// Without a mouse the user first moves the highlight off today; the redraw at
// Exit puts it back there. With a mouse the month view goes to January.
TEST_P(NextPrevExit, ShowsTheSameYearAgain) {
  const RoundTrip& c = GetParam();
  Start(Today, c.mouse);
  if (!c.mouse) {
    screen.Key(rt::KeyRight);
    Pump();
    ASSERT_EQ(cal.HighlightedCells(), (Cells{13}));
  }
  OpenYearView();
  v.Form3->Command3.Click();
  EXPECT_EQ(v.CurYear, 2001);
  v.Form3->Command4.Click();
  EXPECT_EQ(v.CurYear, 2000);
  v.Form3->Command2.Click();

  EXPECT_FALSE(v.Form3->IsShown());
  EXPECT_EQ(app.ActiveForm(), &*v.Form1);
  EXPECT_EQ(v.CurMonth, c.month);
  EXPECT_EQ(v.CurYear, 2000);
  EXPECT_EQ(MonthTitle(), Title(c.title));
  EXPECT_EQ(cal.HighlightedCells(), c.bright);
  if (!c.mouse) EXPECT_EQ(cal.FocusedCell(), 12);
}

std::string NextPrevExitName(const ::testing::TestParamInfo<RoundTrip>& i) {
  return std::string(i.param.mouse ? "Mouse" : "Keyboard");
}

INSTANTIATE_TEST_SUITE_P(Year, NextPrevExit,
                         ::testing::Values(RoundTrip{false, 3, "March  2000", {12}},
                                           RoundTrip{true, 1, "January  2000", {}}),
                         NextPrevExitName);

// --- Exit after a step ------------------------------------------------------

struct AfterStep {
  int form;
  bool mouse;
  int month;
  const char* title;
  Cells bright;
};

class ExitAfterStep : public YearFixture, public ::testing::WithParamInterface<AfterStep> {};

// The month view lands in the new year with that year's movable holidays.
TEST_P(ExitAfterStep, ShowsTheNewYear) {
  const AfterStep& c = GetParam();
  Start(Today, c.mouse);
  ShowHalf(v, c.form);
  forms::TYearForm& f = Half(v, c.form);
  f.Command3.Click();
  f.Command2.Click();

  EXPECT_FALSE(f.IsShown());
  EXPECT_EQ(app.ActiveForm(), &*v.Form1);
  EXPECT_EQ(v.CurMonth, c.month);
  EXPECT_EQ(v.CurYear, 2001);
  EXPECT_EQ(MonthTitle(), Title(c.title));
  EXPECT_TRUE(HolidaysAreThoseOf(2001));
  EXPECT_EQ(cal.HighlightedCells(), c.bright);
  if (!c.mouse) EXPECT_EQ(cal.FocusedCell(), 18);
}

std::string ExitAfterStepName(const ::testing::TestParamInfo<AfterStep>& i) {
  return "Form" + std::to_string(i.param.form) + (i.param.mouse ? "Mouse" : "Keyboard");
}

INSTANTIATE_TEST_SUITE_P(Year, ExitAfterStep,
                         ::testing::Values(AfterStep{3, true, 1, "January  2001", {}},
                                           AfterStep{4, true, 1, "January  2001", {}},
                                           AfterStep{3, false, 3, "March  2001", {18}},
                                           AfterStep{4, false, 3, "March  2001", {18}}),
                         ExitAfterStepName);

// --- Reaching the month view after a step -----------------------------------

// The month view of March 2001 with no day marked as today, drawn on its own.
vtest::Calendar& March2001(vtest::Calendar& ref, bool mouse) {
  ref.Start({2001, 4, 15}, mouse);
  ref.Key(rt::KeyPageUp);
  return ref;
}

struct Reach {
  const char* name;
  bool mouse;
  std::vector<std::pair<int, int>> keys;  // key and shift that bring the month view within reach
  bool onTop;  // the month view is the active form afterwards
};

class ReachAfterStep : public YearFixture, public ::testing::WithParamInterface<Reach> {};

// However the month view is reached while the year view has stepped, it
// shows the year chosen: its grid, its title and its movable holidays.
TEST_P(ReachAfterStep, TheMonthViewShowsTheYearChosen) {
  const Reach& c = GetParam();
  Start(Today, c.mouse);
  screen.Key('Y', rt::AltMask);
  screen.Key('N', rt::AltMask);
  for (auto [key, shift] : c.keys) screen.Key(key, shift);
  Pump();
  ASSERT_EQ(v.CurYear, 2001);

  EXPECT_TRUE(HolidaysAreThoseOf(2001));
  EXPECT_EQ(v.CurMonth, 3);
  EXPECT_EQ(v.FirstWeekday, 5);
  EXPECT_EQ(MonthTitle(), Title("March  2001"));
  vtest::Calendar ref;
  March2001(ref, c.mouse);
  if (c.onTop) {
    EXPECT_EQ(app.ActiveForm(), &*v.Form1);
    EXPECT_EQ(cal.Grid(), ref.Grid());
    for (int r = vtest::GridTop; r < vtest::GridTop + 20; ++r) EXPECT_EQ(cal.Fg(r), ref.Fg(r)) << r;
  } else {
    // The restored year view covers all but the Sunday column.
    EXPECT_EQ(app.ActiveForm(), &*v.Form3);
    for (int r = 0; r < rt::ScreenRows; ++r)
      EXPECT_EQ(screen.Row(r).substr(0, 12), ref.screen.Row(r).substr(0, 12)) << r;
    for (int r = vtest::GridTop; r < vtest::GridTop + 20; ++r) EXPECT_EQ(cal.Fg(r, 0, 12), ref.Fg(r, 0, 12)) << r;
  }
  // Without a mouse the focus came back to the day cell it left (Alt+Y put it
  // on the Year button), highlighted.
  if (!c.mouse) {
    EXPECT_EQ(cal.FocusedCell(), 12);
    EXPECT_EQ(cal.HighlightedCells(), Cells{12});
  }
}

const std::pair<int, int> kWindowMenu{rt::KeySpace, rt::AltMask};

INSTANTIATE_TEST_SUITE_P(
    Year, ReachAfterStep,
    ::testing::Values(Reach{"Restore", true, {kWindowMenu, {'R', 0}}, false},
                      Reach{"CtrlF6", true, {{rt::KeyF6, rt::CtrlMask}}, true},
                      Reach{"CtrlF6Keyboard", false, {{rt::KeyF6, rt::CtrlMask}}, true},
                      Reach{"NextWindow", true, {kWindowMenu, {'W', 0}}, true},
                      Reach{"NextWindowKeyboard", false, {kWindowMenu, {'W', 0}}, true}),
    [](const ::testing::TestParamInfo<Reach>& i) { return std::string(i.param.name); });

// A click on a day of the month view behind the restored year view opens the
// day the cell shows: Sunday 4 March 2001, not the 5th of the old grid.
TEST_F(YearFixture, AClickBehindTheRestoredYearViewOpensTheDayShown) {
  Start(Today, true);
  OpenYearView();
  v.Form3->Command3.Click();
  WindowMenu('R');
  ASSERT_EQ(v.Form3->State, rt::WindowState::Normal);
  EXPECT_EQ(screen.Row(vtest::CellRow(8)).substr(1, 10), "     4    ");
  screen.Click(vtest::CellRow(8), vtest::CellCol(8));
  Pump();
  EXPECT_EQ(app.ActiveForm(), &*v.Form2);
  EXPECT_EQ(v.Form2->Caption, "Sunday March 4, 2001");
}

// The next redraw of the month view puts the new year's movable holidays on
// its days: Mother's Day on Sunday 9 May 2027, not on Monday the 10th.
TEST_F(YearFixture, TheNextRedrawKeepsTheNewYearsHolidays) {
  Start({2026, 5, 20}, false);
  screen.Key('Y', rt::AltMask);
  screen.Key('N', rt::AltMask);
  screen.Key(rt::KeyF6, rt::CtrlMask);
  screen.Key(rt::KeyRight);  // a move of the highlight draws the grid again
  Pump();
  ASSERT_EQ(app.ActiveForm(), &*v.Form1);
  EXPECT_EQ(v.CurYear, 2027);
  EXPECT_EQ(cal.CellLines(cal.DayCell(9)), (std::vector<std::string>{"    9     ", "Mother's  ", "Day       ", "          "}));
  EXPECT_EQ(cal.CellLines(cal.DayCell(10)), (std::vector<std::string>{"   10     ", "          ", "          ", "          "}));
}

// --- Exit without a step ----------------------------------------------------

TEST_F(YearFixture, ExitWithoutAStepChangesNothingWithAMouse) {
  Start(Today, true);
  v.Form1->Command4.Click();  // April 2000
  const rt::Grid before = app.Compose();
  OpenYearView();
  v.Form3->Command1.Click();
  v.Form4->Command2.Click();
  EXPECT_FALSE(v.Form4->IsShown());
  EXPECT_FALSE(v.Form3->IsShown());
  EXPECT_EQ(v.CurMonth, 4);
  EXPECT_EQ(v.CurYear, 2000);
  EXPECT_EQ(v.YearChanged, 0);
  EXPECT_TRUE(app.Compose() == before);
}

struct NoStep {
  bool nextMonthFirst;  // leave the current month before opening the year view
  int month;
  Cells bright;         // after Exit
};

class ExitWithoutStepNoMouse : public YearFixture, public ::testing::WithParamInterface<NoStep> {};

// In another month the highlight goes back to cell 18; in today's month it
// stays where the user moved it.
TEST_P(ExitWithoutStepNoMouse, ParksTheHighlightOutsideTodaysMonth) {
  const NoStep& c = GetParam();
  Start(Today, false);
  if (c.nextMonthFirst) v.Form1->Command4.Click();
  const int moved = c.nextMonthFirst ? 19 : 13;
  screen.Key(rt::KeyRight);
  Pump();
  ASSERT_EQ(cal.HighlightedCells(), (Cells{moved}));
  OpenYearView();
  v.Form3->Command2.Click();
  EXPECT_FALSE(v.Form3->IsShown());
  EXPECT_EQ(v.CurMonth, c.month);
  EXPECT_EQ(v.CurYear, 2000);
  EXPECT_EQ(cal.HighlightedCells(), c.bright);
  EXPECT_EQ(cal.FocusedCell(), c.bright.front());
}

std::string ExitWithoutStepNoMouseName(const ::testing::TestParamInfo<NoStep>& i) {
  return std::string(i.param.nextMonthFirst ? "OtherMonth" : "TodaysMonth");
}

INSTANTIATE_TEST_SUITE_P(Year, ExitWithoutStepNoMouse,
                         ::testing::Values(NoStep{true, 4, {18}}, NoStep{false, 3, {13}}),
                         ExitWithoutStepNoMouseName);

// --- Esc on the buttons ------------------------------------------------------

struct EscCase {
  int form;
  int button;
};

class EscOnButton : public YearFixture, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscOnButton, DoesWhatExitDoes) {
  const EscCase& c = GetParam();
  Start(Today, true);
  ShowHalf(v, c.form);
  forms::TYearForm& f = Half(v, c.form);
  f.Command3.Click();
  Button(f, c.button).SetFocus();
  screen.Key(rt::KeyEscape);
  Pump();
  EXPECT_FALSE(v.Form3->IsShown());
  EXPECT_FALSE(v.Form4->IsShown());
  EXPECT_EQ(app.ActiveForm(), &*v.Form1);
  EXPECT_EQ(v.CurMonth, 1);
  EXPECT_EQ(v.CurYear, 2001);
  EXPECT_EQ(MonthTitle(), Title("January  2001"));
}

std::string EscOnButtonName(const ::testing::TestParamInfo<EscCase>& i) {
  return "Form" + std::to_string(i.param.form) + "Command" + std::to_string(i.param.button);
}

INSTANTIATE_TEST_SUITE_P(Year, EscOnButton,
                         ::testing::Values(EscCase{3, 1}, EscCase{3, 2}, EscCase{3, 3},
                                           EscCase{3, 4}, EscCase{3, 5}, EscCase{3, 6},
                                           EscCase{4, 1}, EscCase{4, 2}, EscCase{4, 3},
                                           EscCase{4, 4}, EscCase{4, 5}, EscCase{4, 6}),
                         EscOnButtonName);

// Other keys stay the run time's: Enter clicks the focused button.
TEST_F(YearFixture, EnterOnAStepButtonSteps) {
  Start(Today, true);
  OpenYearView();
  v.Form3->Command5.SetFocus();
  screen.Key(rt::KeyReturn);
  Pump();
  EXPECT_TRUE(v.Form3->IsShown());
  EXPECT_EQ(v.CurYear, 2010);
  EXPECT_EQ(v.Form3->Caption, "2010");
  EXPECT_EQ(v.CurMonth, 3);
}

class OtherKeyOnButton : public YearFixture, public ::testing::WithParamInterface<int> {};

// Keys that mean something in the month view do nothing here.
TEST_P(OtherKeyOnButton, LeavesTheYearViewOpen) {
  Start(Today, true);
  OpenYearView();
  v.Form3->Command3.Click();
  v.Form3->Command4.SetFocus();
  screen.Key(GetParam());
  Pump();
  EXPECT_TRUE(v.Form3->IsShown());
  EXPECT_EQ(app.ActiveForm(), &*v.Form3);
  EXPECT_EQ(v.CurYear, 2001);
  EXPECT_EQ(v.CurMonth, 3);
}

std::string OtherKeyOnButtonName(const ::testing::TestParamInfo<int>& i) {
  return "Key" + std::to_string(i.param);
}

INSTANTIATE_TEST_SUITE_P(Year, OtherKeyOnButton,
                         ::testing::Values(rt::KeyF1, rt::KeyPageDown, rt::KeyPageUp, 'Q'),
                         OtherKeyOnButtonName);

// --- Switching halves --------------------------------------------------------

TEST_F(YearFixture, SwitchShowsTheOtherHalfOfTheSameYear) {
  Start(Today, true);
  OpenYearView();
  v.Form3->Command1.Click();
  EXPECT_TRUE(v.Form4->IsShown());
  EXPECT_FALSE(v.Form3->IsShown());
  EXPECT_EQ(app.ActiveForm(), &*v.Form4);
  v.Form4->Command6.Click();
  EXPECT_EQ(v.Form4->Caption, "1990");
  v.Form4->Command1.Click();
  EXPECT_TRUE(v.Form3->IsShown());
  EXPECT_FALSE(v.Form4->IsShown());
  EXPECT_EQ(app.ActiveForm(), &*v.Form3);
  EXPECT_EQ(v.Form3->Caption, "1990");
  EXPECT_EQ(ClientRow(*v.Form3, 1),
            "         January                   February                  March");
  EXPECT_EQ(v.CurYear, 1990);
  EXPECT_EQ(v.CurMonth, 3);
}

// --- A press on a pane -------------------------------------------------------

struct Press {
  int form;
  double x, y;
  int month;
  std::string title;  // row 0 of the month view
};

class PressOnPane : public YearFixture, public ::testing::WithParamInterface<Press> {};

// After a step to 2001, so that the month opens with 2001's movable holidays.
TEST_P(PressOnPane, OpensTheMonthUnderThePointer) {
  const Press& c = GetParam();
  Start(Today, true);
  ShowHalf(v, c.form);
  forms::TYearForm& f = Half(v, c.form);
  f.Command3.Click();
  f.MouseDown(1, 0, c.x, c.y);
  EXPECT_FALSE(f.IsShown());
  EXPECT_EQ(app.ActiveForm(), &*v.Form1);
  EXPECT_EQ(v.CurMonth, c.month);
  EXPECT_EQ(v.CurYear, 2001);
  EXPECT_EQ(MonthTitle(), c.title);
  EXPECT_TRUE(HolidaysAreThoseOf(2001));
}

std::string At(int col, const char* text) {
  return std::string(static_cast<std::size_t>(col), ' ') + text;
}

std::string PressOnPaneName(const ::testing::TestParamInfo<Press>& i) {
  return "Form" + std::to_string(i.param.form) + "Month" + std::to_string(i.param.month) + "_" +
         std::to_string(i.index);
}

INSTANTIATE_TEST_SUITE_P(
    Year, PressOnPane,
    ::testing::Values(Press{3, 0, 0, 1, At(30, "January  2001")},
                      Press{3, 26.9, 9, 1, At(30, "January  2001")},
                      Press{3, 27, 5, 2, At(29, "February  2001")},
                      Press{3, 53.5, 1, 2, At(29, "February  2001")},
                      Press{3, 54, 0, 3, At(30, "March  2001")},
                      Press{3, 77, 10, 3, At(30, "March  2001")},
                      Press{3, 10, 10, 1, At(30, "January  2001")},
                      Press{3, 10, 10.5, 1, At(30, "January  2001")},
                      Press{3, 10, 11, 4, At(30, "April  2001")},
                      Press{3, 10, 12, 4, At(30, "April  2001")},
                      Press{3, 10, 13, 4, At(30, "April  2001")},
                      Press{3, 27, 19, 5, At(32, "May  2001")},
                      Press{3, 60, 22, 6, At(31, "June  2001")},
                      Press{4, 27, 5, 8, At(30, "August  2001")},
                      Press{4, 3, 10, 7, At(31, "July  2001")},
                      Press{4, 40, 10, 8, At(30, "August  2001")},
                      Press{4, 60, 10, 9, At(28, "September  2001")},
                      Press{4, 3, 11, 10, At(30, "October  2001")},
                      Press{4, 40, 11, 11, At(29, "November  2001")},
                      Press{4, 60, 12, 12, At(29, "December  2001")},
                      Press{4, 0, 19, 10, At(30, "October  2001")},
                      Press{4, 30, 15, 11, At(29, "November  2001")},
                      Press{4, 54, 13, 12, At(29, "December  2001")}),
                         PressOnPaneName);

class OnEitherHalf : public YearFixture, public ::testing::WithParamInterface<int> {};

// Through the run time, a click on every row of the panes at the edges of
// the three columns: rows 0-10 open an upper pane, rows 11 and below (from
// the lower panes' month names down) a lower one.
TEST_P(OnEitherHalf, ClicksOnEveryRowOpenThePaneOfThatRow) {
  const int form = GetParam();
  Start(Today, true);
  for (int row = 0; row <= 19; ++row)
    for (int col : {0, 26, 27, 53, 54, 77}) {
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
      ShowHalf(v, form);
      forms::TYearForm& f = Half(v, form);
      const auto client = f.ClientRect();
      screen.Click(client.Top + row, client.Left + col);
      Pump();
      const int slot = (col < 27 ? 1 : col < 54 ? 2 : 3) + (row >= 11 ? 3 : 0);
      EXPECT_FALSE(f.IsShown());
      EXPECT_EQ(app.ActiveForm(), &*v.Form1);
      EXPECT_EQ(v.CurMonth, (form == 3 ? 0 : 6) + slot);
      EXPECT_EQ(v.CurYear, 2000);
    }
}

// A click on a button is the button's, not a press on the form.
TEST_F(YearFixture, ClickOnAButtonOpensNoMonth) {
  Start(Today, true);
  OpenYearView();
  const auto client = v.Form3->ClientRect();
  screen.Click(client.Top + 21, client.Left + 56);  // Command3, "Next"
  Pump();
  EXPECT_TRUE(v.Form3->IsShown());
  EXPECT_EQ(v.CurYear, 2001);
  EXPECT_EQ(v.CurMonth, 3);
}

// --- The range of years -------------------------------------------------------

struct Step {
  int form;
  int from;
  int button;  // 3 Next, 4 Prev, 5 +10, 6 -10
  int to;      // == from when refused
};

class YearRange : public YearFixture, public ::testing::WithParamInterface<Step> {};

// A refused step changes nothing, so a later Exit leaves the month view alone.
TEST_P(YearRange, StepsStayWithin1753To2078) {
  const Step& c = GetParam();
  const bool refused = c.to == c.from;
  Start(Today, true);
  v.CurYear = c.from;
  DrawMonth(v);
  ShowHalf(v, c.form);
  forms::TYearForm& f = Half(v, c.form);
  Button(f, c.button).Click();

  EXPECT_EQ(v.CurYear, c.to);
  EXPECT_EQ(f.Caption, std::to_string(c.to));
  EXPECT_EQ(v.Form3->Caption, std::to_string(c.to));
  EXPECT_EQ(v.YearChanged, refused ? 0 : 1);
  EXPECT_EQ(app.MessageLog, refused ? std::vector<std::string>{RangeMessage}
                                     : std::vector<std::string>{});
  EXPECT_TRUE(f.IsShown());

  f.Command2.Click();
  EXPECT_EQ(v.CurMonth, refused ? 3 : 1);
  EXPECT_EQ(v.CurYear, c.to);
}

std::string YearRangeName(const ::testing::TestParamInfo<Step>& i) {
  return "Form" + std::to_string(i.param.form) + "From" + std::to_string(i.param.from) +
         "Command" + std::to_string(i.param.button);
}

INSTANTIATE_TEST_SUITE_P(Year, YearRange,
                         ::testing::Values(Step{3, 2078, 3, 2078}, Step{4, 2078, 3, 2078},
                                           Step{3, 2069, 5, 2069}, Step{4, 2070, 5, 2070},
                                           Step{3, 1762, 6, 1762}, Step{4, 1753, 6, 1753},
                                           Step{3, 1753, 4, 1753}, Step{4, 1753, 4, 1753},
                                           Step{3, 2077, 3, 2078}, Step{3, 2068, 5, 2078},
                                           Step{4, 1763, 6, 1753}, Step{4, 1754, 4, 1753},
                                           Step{3, 2078, 4, 2077}, Step{3, 1753, 3, 1754}),
                         YearRangeName);

// --- Closing and restoring a form ---------------------------------------------

// Closing from the window menu unloads both halves and leaves as Exit does;
// the next Year command makes them afresh and draws them for the year.
TEST_P(OnEitherHalf, AClosedHalfIsMadeAgainByTheNextYearCommand) {
  const int form = GetParam();
  Start(Today, true);
  ShowHalf(v, form);
  Half(v, form).Command3.Click();
  WindowMenu('C');
  EXPECT_FALSE(v.Form3.Loaded());
  EXPECT_FALSE(v.Form4.Loaded());
  EXPECT_EQ(app.ActiveForm(), &*v.Form1);
  // The month view follows the year chosen before the close, as after Exit.
  EXPECT_EQ(v.CurMonth, 1);
  EXPECT_EQ(v.CurYear, 2001);

  ShowHalf(v, form);
  forms::TYearForm& f = Half(v, form);
  EXPECT_TRUE(f.IsShown());
  EXPECT_EQ(f.State, rt::WindowState::Maximized);
  EXPECT_EQ(f.Caption, "2001");
  EXPECT_EQ(ClientRow(f, 4),
            form == 3
                ? "      1  2  3  4  5  6                   1  2  3                  1  2  3"
                : "   1  2  3  4  5  6  7                1  2  3  4                        1");
  // Its buttons work as on the first opening.
  f.Command3.Click();
  EXPECT_EQ(v.CurYear, 2002);
  f.Command2.Click();
  EXPECT_FALSE(f.IsShown());
  EXPECT_EQ(v.CurMonth, 1);
  EXPECT_EQ(v.CurYear, 2002);
}

std::string OnEitherHalfName(const ::testing::TestParamInfo<int>& i) {
  return "Form" + std::to_string(i.param);
}

INSTANTIATE_TEST_SUITE_P(Year, OnEitherHalf, ::testing::Values(3, 4),
                         OnEitherHalfName);

struct CloseCase {
  int form;
  bool mouse;
  bool step;        // Next before the close
  bool otherMonth;  // the month view shows April, not today's March
  int month, year;  // the month view after the close
  Cells bright;
};

class CloseLikeExit : public YearFixture, public ::testing::WithParamInterface<CloseCase> {};

// Closing either half leaves the month view exactly as Exit would: in the
// year chosen, with that year's holidays, the highlight parked on cell 18
// outside today's month without a mouse, and nothing changed without a step.
TEST_P(CloseLikeExit, LeavesTheMonthViewAsExitDoes) {
  const CloseCase& c = GetParam();
  Start(Today, c.mouse);
  if (c.otherMonth) v.Form1->Command4.Click();
  if (!c.mouse) {
    screen.Key(rt::KeyRight);
    Pump();
    ASSERT_EQ(cal.HighlightedCells(), (Cells{c.otherMonth ? 19 : 13}));
  }
  const rt::Grid before = app.Compose();
  ShowHalf(v, c.form);
  if (c.step) Half(v, c.form).Command3.Click();
  WindowMenu('C');

  EXPECT_FALSE(v.Form3.Loaded());
  EXPECT_FALSE(v.Form4.Loaded());
  EXPECT_EQ(app.ActiveForm(), &*v.Form1);
  EXPECT_EQ(v.CurMonth, c.month);
  EXPECT_EQ(v.CurYear, c.year);
  EXPECT_TRUE(HolidaysAreThoseOf(c.year));
  EXPECT_EQ(cal.HighlightedCells(), c.bright);
  if (!c.mouse) EXPECT_EQ(cal.FocusedCell(), c.bright.front());
  if (!c.step && c.mouse) EXPECT_TRUE(app.Compose() == before);
  EXPECT_TRUE(app.MessageLog.empty());
}

std::string CloseLikeExitName(const ::testing::TestParamInfo<CloseCase>& i) {
  const CloseCase& c = i.param;
  return "Form" + std::to_string(c.form) + (c.mouse ? "Mouse" : "Keyboard") +
         (c.step ? "AfterStep" : "NoStep") + (c.otherMonth ? "OtherMonth" : "TodaysMonth");
}

INSTANTIATE_TEST_SUITE_P(
    Year, CloseLikeExit,
    ::testing::Values(CloseCase{3, true, false, true, 4, 2000, {}},
                      CloseCase{4, true, false, false, 3, 2000, {}},
                      CloseCase{4, true, true, true, 1, 2001, {}},
                      CloseCase{3, false, false, true, 4, 2000, {18}},
                      CloseCase{4, false, false, true, 4, 2000, {18}},
                      CloseCase{3, false, false, false, 3, 2000, {13}},
                      CloseCase{4, false, true, true, 4, 2001, {18}},
                      CloseCase{3, false, true, false, 3, 2001, {18}}),
    CloseLikeExitName);

// Minimising a half leaves the year view as Exit does too: the month view
// shows the year chosen, and the next Year command opens it maximised again.
class MinimiseLikeExit : public YearFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(MinimiseLikeExit, LeavesTheMonthViewInTheYearChosen) {
  const bool mouse = GetParam();
  Start(Today, mouse);
  OpenYearView();
  v.Form3->Command3.Click();  // 2001
  WindowMenu('N');

  EXPECT_FALSE(v.Form3->IsShown());
  EXPECT_FALSE(v.Form4->IsShown());
  EXPECT_EQ(app.ActiveForm(), &*v.Form1);
  EXPECT_EQ(v.CurMonth, mouse ? 1 : 3);
  EXPECT_EQ(v.CurYear, 2001);
  EXPECT_EQ(MonthTitle(), mouse ? "                              January  2001"
                                : "                              March  2001");
  EXPECT_TRUE(HolidaysAreThoseOf(2001));

  OpenYearView();
  EXPECT_TRUE(v.Form3->IsShown());
  EXPECT_EQ(v.Form3->State, rt::WindowState::Maximized);
}

INSTANTIATE_TEST_SUITE_P(Year, MinimiseLikeExit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "Mouse" : "Keyboard");
                         });

// Back at its designed size the form keeps its controls where they were (the
// lower ones fall outside and are cut off); maximised again, nothing is lost.
TEST_F(YearFixture, RestoringLeavesTheControlsInPlace) {
  Start(Today, true);
  OpenYearView();
  forms::TYearForm& f = *v.Form3;
  const auto before = ClientRows(f, 0, 22);
  WindowMenu('R');
  ASSERT_EQ(f.State, rt::WindowState::Normal);
  const auto client = f.ClientRect();
  EXPECT_EQ(client.Rows, 21);
  EXPECT_EQ(client.Cols, 63);
  EXPECT_EQ(ClientRow(f, 1), "         January                   February                  Ma");
  struct Place {
    rt::CommandButton* b;
    int left, top;
  };
  for (const Place& p : {Place{&f.Command6, 9, 20}, Place{&f.Command4, 16, 20},
                         Place{&f.Command1, 28, 20}, Place{&f.Command3, 54, 20},
                         Place{&f.Command5, 61, 20}, Place{&f.Command2, 71, 20}}) {
    SCOPED_TRACE(p.b->Caption);
    EXPECT_EQ(p.b->Left, p.left);
    EXPECT_EQ(p.b->Top, p.top);
    EXPECT_EQ(p.b->Width, 6 + (p.b == &f.Command1 ? 14 : 0));
  }
  WindowMenu('X');
  ASSERT_EQ(f.State, rt::WindowState::Maximized);
  EXPECT_EQ(ClientRows(f, 0, 22), before);
}

}  // namespace
