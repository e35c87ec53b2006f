// The year view without a mouse: one month pane is highlighted, the arrows
// move it over both halves and Enter opens its month, whichever button has
// the focus. With a mouse nothing of this is there.
#include <ostream>
#include <string>
#include <vector>

#include "year_fixture.h"

namespace {

using yeartest::YearFixture;
using Cells = std::vector<int>;

// Today is Thursday 9 March 2000 (cell 12 of the month view).
constexpr core::CivilDate Today{2000, 3, 9};

// Where the first line of a month's pane lies on its half.
struct Slot {
  int x, y;
};
Slot SlotOf(int month) {
  const int s = (month - 1) % 6;
  return {s % 3 == 0 ? 3 : s % 3 == 1 ? 29 : 54, s < 3 ? 1 : 11};
}

// Text and foreground colours of a form's client rows, as composed.
std::vector<std::string> ClientLook(const rt::App& app, const rt::Form& f) {
  const rt::Grid g = app.Compose();
  const auto rect = f.ClientRect();
  std::vector<std::string> rows;
  for (int r = rect.Top; r < rect.Top + 20; ++r) {
    std::string fg;
    for (int c = rect.Left; c < rect.Left + rect.Cols; ++c) fg += "0123456789ABCDEF"[g.At(r, c).Fg & 15];
    rows.push_back(g.RowText(r).substr(static_cast<std::size_t>(rect.Left), static_cast<std::size_t>(rect.Cols)) +
                   "|" + fg);
  }
  return rows;
}

class PaneHighlight : public YearFixture {
 protected:
  forms::TYearForm& Shown() { return v.Form3->IsShown() ? *v.Form3 : *v.Form4; }
  void Key(int code, int shift = 0) {
    screen.Key(code, shift);
    Pump();
  }
  // Only the 19 columns of the first line of `month`'s pane stand on bright
  // white; every other cell of the panes' rows keeps the form's grey.
  void ExpectLit(int month) {
    forms::TYearForm& f = Shown();
    ASSERT_EQ(&f, month <= 6 ? &*v.Form3 : &*v.Form4) << "month " << month;
    const Slot at = SlotOf(month);
    const int cols = f.ClientRect().Cols;
    for (int row = 0; row <= 19; ++row) {
      std::string bg(static_cast<std::size_t>(cols), '7');
      if (row == at.y) bg.replace(static_cast<std::size_t>(at.x), 19, 19, 'F');
      EXPECT_EQ(ClientBg(f, row), bg) << "month " << month << ", row " << row;
    }
  }
};

TEST_F(PaneHighlight, OpensOnTheMonthShownAndChangesNothingElse) {
  Start(Today, false);
  Key('Y', rt::AltMask);
  EXPECT_EQ(v.PaneMonth, 3);
  ExpectLit(3);
  // Text and colours of the characters are those of the year view with a mouse.
  vtest::Calendar mouse;
  mouse.Start(Today, true);
  mouse.screen.Key('Y', rt::AltMask);
  mouse.app.Pump();
  EXPECT_EQ(ClientLook(app, *v.Form3), ClientLook(mouse.app, *mouse.v.Form3));
  for (int row = 0; row <= 19; ++row)
    EXPECT_EQ(mouse.Bg(mouse.v.Form3->ClientRect().Top + row, mouse.v.Form3->ClientRect().Left,
                       mouse.v.Form3->ClientRect().Cols),
              std::string(static_cast<std::size_t>(mouse.v.Form3->ClientRect().Cols), '7'))
        << row;
}

struct MoveCase {
  const char* name;
  std::vector<int> keys;
  int month;  // highlighted afterwards, on the half that holds it
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PaneMoves : public PaneHighlight, public ::testing::WithParamInterface<MoveCase> {};

// From March: a month sideways, three up or down, across the halves; a move
// past January, December or the top or bottom row does nothing. Enter then
// opens the month highlighted.
TEST_P(PaneMoves, ArrowsMoveItAndEnterOpensItsMonth) {
  const MoveCase& c = GetParam();
  Start(Today, false);
  Key('Y', rt::AltMask);
  for (int k : c.keys) Key(k);
  EXPECT_EQ(v.PaneMonth, c.month);
  ExpectLit(c.month);
  Key(rt::KeyReturn);
  EXPECT_FALSE(v.Form3->IsShown());
  EXPECT_FALSE(v.Form4->IsShown());
  EXPECT_EQ(app.ActiveForm(), &*v.Form1);
  EXPECT_EQ(v.CurMonth, c.month);
  EXPECT_EQ(v.CurYear, 2000);
  EXPECT_EQ(MonthTitle().substr(MonthTitle().find_first_not_of(' ')),
            core::Format(core::DateSerial(2000, c.month, 1), "MMMM  yyyy"));
  // The keyboard finds the focus and the highlight together on the day cell
  // it left (today's in March).
  EXPECT_EQ(cal.HighlightedCells(), Cells{12});
  EXPECT_EQ(cal.FocusedCell(), 12);
}

const int L = rt::KeyLeft, R = rt::KeyRight, U = rt::KeyUp, D = rt::KeyDown;

INSTANTIATE_TEST_SUITE_P(
    Year, PaneMoves,
    ::testing::Values(MoveCase{"None", {}, 3}, MoveCase{"Left", {L}, 2}, MoveCase{"Right", {R}, 4},
                      MoveCase{"Down", {D}, 6}, MoveCase{"UpFromTheTopRow", {U}, 3},
                      MoveCase{"LeftToJanuaryAndPast", {L, L, L}, 1},
                      MoveCase{"RightIntoTheSecondHalf", {R, R, R, R}, 7},
                      MoveCase{"DownIntoTheSecondHalf", {D, D}, 9},
                      MoveCase{"DownToTheBottom", {D, D, D, D}, 12},
                      MoveCase{"RightPastDecember", {D, D, D, R}, 12},
                      MoveCase{"UpBackIntoTheFirstHalf", {R, R, R, R, U}, 4},
                      MoveCase{"LeftBackIntoTheFirstHalf", {R, R, R, R, L}, 6}),
    [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

// Enter opens the highlighted month whichever button has the focus; Space and
// the access keys still press the buttons, and a year step keeps the pane lit.
TEST_F(PaneHighlight, ButtonsKeepSpaceAndAccessKeys) {
  Start(Today, false);
  Key('Y', rt::AltMask);
  Key('N', rt::AltMask);  // Next: 2001
  EXPECT_EQ(v.CurYear, 2001);
  EXPECT_EQ(app.Focused(), &v.Form3->Command3);
  ExpectLit(3);
  Key(rt::KeySpace);  // Space on Next: 2002
  EXPECT_EQ(v.CurYear, 2002);
  ExpectLit(3);
  Key(rt::KeyRight);
  Key(rt::KeyTab);
  ASSERT_NE(app.Focused(), &v.Form3->Command3);
  Key(rt::KeyReturn);
  EXPECT_EQ(app.ActiveForm(), &*v.Form1);
  EXPECT_EQ(v.CurMonth, 4);
  EXPECT_EQ(v.CurYear, 2002);
  EXPECT_TRUE(HolidaysAreThoseOf(2002));
}

// The switch button shows the other half with the highlight where it was;
// an arrow then brings the highlighted pane's half back.
TEST_F(PaneHighlight, TheSwitchLeavesTheHighlightOnItsMonth) {
  Start(Today, false);
  Key('Y', rt::AltMask);
  Key('D', rt::AltMask);
  ASSERT_TRUE(v.Form4->IsShown());
  for (int row = 0; row <= 19; ++row)
    EXPECT_EQ(ClientBg(*v.Form4, row), std::string(static_cast<std::size_t>(v.Form4->ClientRect().Cols), '7'));
  Key(rt::KeyLeft);
  EXPECT_EQ(v.PaneMonth, 2);
  ExpectLit(2);
}

// With a mouse: no pane is lit, the arrows do nothing and Enter presses the
// focused button.
TEST_F(PaneHighlight, NothingOfItWithAMouse) {
  Start(Today, true);
  Key('Y', rt::AltMask);
  for (int row = 0; row <= 19; ++row)
    EXPECT_EQ(ClientBg(*v.Form3, row), std::string(static_cast<std::size_t>(v.Form3->ClientRect().Cols), '7'));
  Key(rt::KeyRight);
  Key(rt::KeyDown);
  EXPECT_TRUE(v.Form3->IsShown());
  v.Form3->Command3.SetFocus();
  Key(rt::KeyReturn);
  EXPECT_TRUE(v.Form3->IsShown());
  EXPECT_EQ(v.CurYear, 2001);
  EXPECT_EQ(v.CurMonth, 3);
}

}  // namespace
