// Two kinds of terminal: one that reports a mouse, where the program asks for
// mouse reports, draws no keyboard highlight and answers clicks; and one
// without, where the highlight (a bright white day cell) shows the day that
// Enter would open and the arrow keys move it.
#include <gtest/gtest.h>

#include <vector>

#include "calendar.h"
#include "tmux.h"

namespace e2e {
namespace {

// The day cells (1-35) drawn on a bright white background.
std::vector<int> HighlightedCells(const std::vector<CellLine>& cells) {
  std::vector<int> found;
  for (int k = 1; k <= 35; ++k)
    if (cells[static_cast<std::size_t>(CellRow(k))][static_cast<std::size_t>(CellCol(k))].Bg == 15) found.push_back(k);
  return found;
}

// The background of a whole day cell, one hex digit a screen cell, rows joined by "|".
std::string CellBackground(const std::vector<CellLine>& cells, int k) {
  int width = CellWidth(k);
  std::string s;
  for (int r = 0; r < 4; ++r) s += Bgs(cells[static_cast<std::size_t>(CellRow(k) + r)], CellCol(k), width) + "|";
  return s;
}

std::string Solid(char digit, int k) {
  std::string row(static_cast<std::size_t>(CellWidth(k)), digit);
  return row + "|" + row + "|" + row + "|" + row + "|";
}

struct Kind {
  const char* name;
  bool mouse;
};
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

class TerminalKind : public testing::TestWithParam<Kind> {
 protected:
  Term MakeTerm() { return GetParam().mouse ? Term{} : Term{CompileNoMouseTerm(terminfo.path), terminfo.path}; }
  TempDir dir, terminfo;
};

TEST_P(TerminalKind, MouseReportsAndTheKeyboardHighlight) {
  const bool mouse = GetParam().mouse;
  Date today = Today();
  Tmux t(dir, MakeTerm());
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  t.Settle();

  // Mouse reports in the SGR form, press and release with motion, only where there is a mouse.
  EXPECT_EQ(t.Format("#{mouse_sgr_flag} #{mouse_button_flag}"), mouse ? "1 1" : "0 0");

  const int todayCell = DayCell(today.Year, today.Month, today.Day);
  auto cells = t.Cells();
  EXPECT_EQ(HighlightedCells(cells), mouse ? std::vector<int>{} : std::vector<int>{todayCell});
  EXPECT_EQ(CellBackground(cells, todayCell), Solid(mouse ? '7' : 'F', todayCell));

  // One step along the row, to a cell that holds a day.
  const int last = DayCell(today.Year, today.Month, DaysIn(today.Year, today.Month));
  const bool right = todayCell != last && todayCell + 1 <= 35 && todayCell % 7 != 0;
  const int next = right ? todayCell + 1 : todayCell - 1;
  const std::string before = t.ScreenText();
  t.Keys(right ? "Right" : "Left");
  if (mouse) {
    // Nothing moves: the screen is as it was.
    EXPECT_EQ(t.Settle(), before);
    EXPECT_EQ(HighlightedCells(t.Cells()), std::vector<int>{});
  } else {
    ASSERT_TRUE(t.WaitFor([&](const std::string&) { return HighlightedCells(t.Cells()) == std::vector<int>{next}; }))
        << "cells " << todayCell << " -> " << next;
    cells = t.Cells();
    EXPECT_EQ(CellBackground(cells, next), Solid('F', next));
    EXPECT_EQ(CellBackground(cells, todayCell), Solid('7', todayCell));
    // The text stays as it was; only colours moved.
    EXPECT_EQ(t.ScreenText(), before);
  }
}

// A click on Next with a mouse, PgDn without one (such a terminal sends no
// mouse reports); then PgUp back and Esc, which ends the program and writes
// CAL.DAT back as it was.
TEST_P(TerminalKind, StepsAMonthAndBack) {
  const bool mouse = GetParam().mouse;
  Date today = Today();
  const Date day{today.Year, today.Month, 12};
  const std::string prepared = Record(day, '*', "Dentist 10am");
  WriteFile(dir.File("CAL.DAT"), prepared);
  Tmux t(dir, MakeTerm());
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  const int cell = DayCell(day.Year, day.Month, day.Day);
  ASSERT_TRUE(t.WaitForText("Dentist")) << t.ScreenText();
  EXPECT_EQ(Columns(t.Screen()[CellRow(cell) + 1], CellCol(cell), 8), "Dentist ");
  if (mouse)
    ASSERT_TRUE(t.ClickText("Next"));
  else
    t.Keys("PageDown");
  Date next = NextMonth(today);
  ASSERT_TRUE(WaitForMonth(t, next.Year, next.Month)) << t.ScreenText();
  t.Settle();
  // Another month: the highlight waits on cell 18, a Wednesday of its third week.
  EXPECT_EQ(HighlightedCells(t.Cells()), mouse ? std::vector<int>{} : std::vector<int>{18});
  t.Keys("PageUp");
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  EXPECT_EQ(Columns(t.Screen()[CellRow(cell) + 1], CellCol(cell), 8), "Dentist ");
  t.Escape();
  EXPECT_TRUE(t.WaitForExit());
  // Quit writes the notes back as they were read.
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TerminalKind, testing::Values(Kind{"Mouse", true}, Kind{"NoMouse", false}),
                         [](const testing::TestParamInfo<Kind>& i) { return i.param.name; });

}  // namespace
}  // namespace e2e
