// The typical event on a real terminal: open a day, type a note, OK, see its
// words on the grid, Esc; CAL.DAT then holds the notes it was started with
// and the new one, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "calendar.h"
#include "tmux.h"

namespace e2e {
namespace {

struct Way {
  const char* name;
  bool mouse;       // the terminal reports a mouse
  bool clickDay;    // open the day by a click, else by the arrow keys and Enter
  bool clickOk;     // OK by a click on the button, else by Alt+O
};
void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class TypicalEvent : public testing::TestWithParam<Way> {
 protected:
  TempDir dir, terminfo;
};

// Arrow keys that take the keyboard highlight from one day cell to another of
// the same month (both in full rows: up or down first, then along the row).
std::string ArrowsFrom(int from, int to) {
  std::string keys;
  for (int k = from; (k - 1) / 7 != (to - 1) / 7; k += (to > k ? 7 : -7)) keys += to > k ? "Down " : "Up ";
  int col = (from - 1) % 7, target = (to - 1) % 7;
  for (; col != target; col += target > col ? 1 : -1) keys += target > col ? "Right " : "Left ";
  return keys;
}

TEST_P(TypicalEvent, NoteStoredShownAndSaved) {
  const Way way = GetParam();
  const Date today = Today();
  // The 12th, or the 11th when that is today (today's number has a colour of its own).
  const Date day{today.Year, today.Month, today.Day == 12 ? 11 : 12};
  const Date other{today.Year, today.Month, day.Day == 12 ? 20 : 21};
  const Date next = NextMonth(today);
  const std::string prepared = Record(other, '*', "Pay rent") + Record(next, '@', "Aunt May");
  WriteFile(dir.File("CAL.DAT"), prepared);

  Term term;
  if (!way.mouse) term = {CompileNoMouseTerm(terminfo.path), terminfo.path};
  Tmux t(dir, term);
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  // The prepared note is on the grid from the start.
  const int otherCell = DayCell(other.Year, other.Month, other.Day);
  ASSERT_TRUE(t.WaitForText("Pay"));
  EXPECT_EQ(Columns(t.Screen()[CellRow(otherCell) + 1], CellCol(otherCell), 4), "Pay ");
  EXPECT_EQ(Columns(t.Screen()[CellRow(otherCell) + 2], CellCol(otherCell), 5), "rent ");

  const int cell = DayCell(day.Year, day.Month, day.Day);
  if (way.clickDay) {
    t.Click(CellRow(cell), CellCol(cell));
  } else {
    t.Keys(ArrowsFrom(DayCell(today.Year, today.Month, today.Day), cell));
    t.Keys("Enter");
  }
  ASSERT_TRUE(t.WaitForText(LongDate(day))) << t.ScreenText();
  t.Literal("Dentist 10am");
  ASSERT_TRUE(t.WaitForText("Dentist 10am")) << t.ScreenText();
  if (way.clickOk) {
    ASSERT_TRUE(t.ClickText(" OK "));
  } else {
    t.Keys("M-o");
  }
  ASSERT_TRUE(t.WaitForNoText(LongDate(day))) << t.ScreenText();
  t.Settle();

  // The words under the day's number: the number in light cyan, the words in dark grey.
  auto screen = t.Screen();
  auto cells = t.Cells();
  const int r = CellRow(cell), c = CellCol(cell), w = CellWidth(cell);
  auto cut = [w](std::string s) { return s.substr(0, static_cast<std::size_t>(w)); };
  EXPECT_EQ(Columns(screen[r], c, w), cut("   " + std::to_string(day.Day) + "     "));
  EXPECT_EQ(Columns(screen[r + 1], c, w), cut("Dentist   "));
  EXPECT_EQ(Columns(screen[r + 2], c, w), cut("10am      "));
  EXPECT_EQ(Fgs(cells[r], c, w), cut("...BB....."));
  EXPECT_EQ(Fgs(cells[r + 1], c, w), cut("8888888..."));
  EXPECT_EQ(Fgs(cells[r + 2], c, w), cut("8888......"));
  // Nothing is written before the month view's Quit.
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared);

  t.Escape();
  ASSERT_TRUE(t.WaitForExit()) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared + Record(day, '*', "Dentist 10am"));
}

INSTANTIATE_TEST_SUITE_P(Ways, TypicalEvent,
                         testing::Values(Way{"ClickDayClickOk", true, true, true},
                                         Way{"ClickDayAltO", true, true, false},
                                         Way{"EnterOnHighlightAltO", false, false, false}),
                         [](const testing::TestParamInfo<Way>& i) { return i.param.name; });

}  // namespace
}  // namespace e2e
