// The other screens on a real terminal: the year view with a pane click and
// Exit, the two help screens, and the disk file access form adding a file to
// the note and saving the note to a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar.h"
#include "tmux.h"

namespace e2e {
namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The nine lines of a year-view pane: the month name centred in 19 columns,
// an empty line, the weekday letters, then the days in three-column slots.
std::vector<std::string> Pane(int year, int month) {
  std::string name = MonthName(month);
  int lead = (19 - static_cast<int>(name.size())) / 2;
  if ((19 - name.size()) % 2 == 1 && lead % 2 == 1) ++lead;  // halves to the even neighbour
  std::vector<std::string> lines = {std::string(static_cast<std::size_t>(lead), ' ') + name, "",
                                    "S  M  T  W  T  F  S"};
  std::string row(static_cast<std::size_t>(3 * (Weekday({year, month, 1}) - 1)), ' ');
  for (int d = 1; d <= DaysIn(year, month); ++d) {
    row += std::to_string(d) + (d < 10 ? "  " : " ");
    if (row.size() == 21) {
      lines.push_back(TrimRight(row));
      row.clear();
    }
  }
  if (!row.empty()) lines.push_back(TrimRight(row));
  lines.resize(9);
  return lines;
}

// What the screen shows of a pane at form column x, row y (the form's inside
// begins one row and one column into the screen).
std::vector<std::string> PaneOnScreen(const std::vector<std::string>& screen, int x, int y) {
  std::vector<std::string> lines;
  for (int r = 0; r < 9; ++r)
    lines.push_back(TrimRight(Columns(screen[static_cast<std::size_t>(y + 1 + r)], x + 1, 21)));
  return lines;
}

void ExpectHalfYear(const std::vector<std::string>& screen, int year, int firstMonth) {
  const int xs[] = {3, 29, 54}, ys[] = {1, 11};
  for (int slot = 0; slot < 6; ++slot)
    EXPECT_EQ(PaneOnScreen(screen, xs[slot % 3], ys[slot / 3]), Pane(year, firstMonth + slot))
        << "month " << firstMonth + slot << " of " << year;
  EXPECT_NE(screen[0].find(" " + std::to_string(year) + " "), std::string::npos) << screen[0];
}

TEST(YearView, PanesPaneClickAndExitWithAMouse) {
  TempDir dir;
  const Date today = Today();
  Tmux t(dir);
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();

  t.Keys("M-y");
  ASSERT_TRUE(t.WaitForText("Display July-Dec")) << t.ScreenText();
  ExpectHalfYear(t.Screen(), today.Year, 1);

  // A press on the March pane opens March of the same year.
  t.Click(5, 60);
  ASSERT_TRUE(WaitForMonth(t, today.Year, 3)) << t.ScreenText();

  // The other half, a year on, then Exit: January of the year shown.
  t.Keys("M-y");
  ASSERT_TRUE(t.WaitForText("Display July-Dec")) << t.ScreenText();
  t.Keys("M-d");
  ASSERT_TRUE(t.WaitForText("Display Jan-June")) << t.ScreenText();
  ExpectHalfYear(t.Screen(), today.Year, 7);
  t.Keys("M-n");
  ASSERT_TRUE(t.WaitForText(" " + std::to_string(today.Year + 1) + " ")) << t.ScreenText();
  ExpectHalfYear(t.Screen(), today.Year + 1, 7);
  ASSERT_TRUE(t.ClickText("Exit"));
  ASSERT_TRUE(WaitForMonth(t, today.Year + 1, 1)) << t.ScreenText();
}

TEST(YearView, ExitAfterAYearStepKeepsTheMonthWithoutAMouse) {
  TempDir dir, terminfo;
  const Date today = Today();
  Tmux t(dir, {CompileNoMouseTerm(terminfo.path), terminfo.path});
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  t.Keys("M-y");
  ASSERT_TRUE(t.WaitForText("Display July-Dec")) << t.ScreenText();
  t.Keys("M-p");
  ASSERT_TRUE(t.WaitForText(" " + std::to_string(today.Year - 1) + " ")) << t.ScreenText();
  ExpectHalfYear(t.Screen(), today.Year - 1, 1);
  t.Keys("M-e");
  ASSERT_TRUE(WaitForMonth(t, today.Year - 1, today.Month)) << t.ScreenText();
  t.Settle();
  // Another year: the keyboard highlight waits on cell 18.
  auto cells = t.Cells();
  EXPECT_EQ(cells[static_cast<std::size_t>(CellRow(18))][static_cast<std::size_t>(CellCol(18))].Bg, 15);
}

// A help screen: how it is opened, lines it shows (row, text), how it is left.
struct Help {
  const char* name;
  bool fromNotepad;
  std::vector<std::pair<int, std::string>> rows;
  bool clickExit;
};
void PrintTo(const Help& h, std::ostream* os) { *os << h.name; }

class HelpScreen : public testing::TestWithParam<Help> {};

TEST_P(HelpScreen, ShowsItsTextAndGivesTheScreenBack) {
  const Help& h = GetParam();
  TempDir dir;
  const Date today = Today();
  Tmux t(dir);
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  if (h.fromNotepad) {
    const Date day{today.Year, today.Month, 12};
    const int cell = DayCell(day.Year, day.Month, day.Day);
    t.Click(CellRow(cell), CellCol(cell));
    ASSERT_TRUE(t.WaitForText(LongDate(day))) << t.ScreenText();
    t.Literal("Half typed");
    ASSERT_TRUE(t.WaitForText("Half typed"));
  }
  const std::string before = t.Settle();
  t.Keys("F1");
  ASSERT_TRUE(t.WaitForText("HELP")) << t.ScreenText();
  auto screen = t.Screen();
  for (const auto& [row, text] : h.rows) EXPECT_EQ(screen[static_cast<std::size_t>(row)], text) << "row " << row;
  if (h.clickExit) {
    ASSERT_TRUE(t.ClickText(h.fromNotepad ? "EXIT" : "Exit"));
  } else {
    t.Escape();
  }
  ASSERT_TRUE(t.WaitForNoText("HELP")) << t.ScreenText();
  EXPECT_EQ(t.Settle(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HelpScreen,
    testing::Values(
        Help{"MonthHelpLeftByEsc",
             false,
             {{0, "                                     HELP"},
              {1, ""},
              {2, "   * To enter a personal holiday or to-do note, click (or press"},
              {21, "          December 31, 2078.                                         ╔══════╗"},
              {22, "                                                                     ║ Exit ║"}},
             false},
        Help{"MonthHelpLeftByExit", false, {{15, "   * Click on the YEAR button to see an entire year."}}, true},
        Help{"NotepadHelpLeftByEsc",
             true,
             {{1, "│                                     HELP                                     │"},
              {2, "│   * This Notepad has many of the features of a wordprocessor.  You can       │"},
              {16, "│   * FILE allows you to import or export text to disk files.                  │"}},
             false},
        Help{"NotepadHelpLeftByExit",
             true,
             {{14, "│   * CANCEL restores you to month view and ignores any changes.               │"}},
             true}),
    [](const testing::TestParamInfo<Help>& i) { return i.param.name; });

TEST(FileAccess, AddsAFileToTheNoteAndSavesTheNoteToAFile) {
  TempDir dir;
  const Date today = Today();
  WriteFile(dir.File("memo.txt"), "Bring the papers\r\n");
  Tmux t(dir);
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  const Date day{today.Year, today.Month, 12};
  const int cell = DayCell(day.Year, day.Month, day.Day);
  t.Click(CellRow(cell), CellCol(cell));
  ASSERT_TRUE(t.WaitForText(LongDate(day))) << t.ScreenText();
  t.Literal("Agenda ");
  t.Keys("M-f");
  ASSERT_TRUE(t.WaitForText("Sample Contents of Selected File")) << t.ScreenText();
  ASSERT_TRUE(t.WaitForText("  * ESC exits.")) << t.ScreenText();

  // A click on the file shows its first bytes in the sample box.
  ASSERT_TRUE(t.ClickText("memo.txt")) << t.ScreenText();
  ASSERT_TRUE(t.WaitForText("│Bring the papers")) << t.ScreenText();
  t.Keys("M-a");
  // Added: the form goes and the Notepad shows its text with the file's after it.
  ASSERT_TRUE(t.WaitForText("Agenda Bring the papers")) << t.ScreenText();
  ASSERT_TRUE(t.WaitForText(LongDate(day)));

  // Save Notepad to file: the proposed name is NOTES.TXT in the listed directory.
  t.Keys("M-f");
  ASSERT_TRUE(t.WaitForText("Sample Contents of Selected File")) << t.ScreenText();
  t.Keys("M-s");
  // The label wraps in its two lines.
  ASSERT_TRUE(t.WaitForText("Type filename to Save As...then\n")) << t.ScreenText();
  ASSERT_TRUE(t.WaitForText("  press ENTER.\n")) << t.ScreenText();
  ASSERT_TRUE(t.WaitForText(dir.path + "/NOTES.TXT")) << t.ScreenText();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("SAVED...")) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("NOTES.TXT")), "Agenda Bring the papers\r\n\r\n");
  // Two seconds on, the label is back.
  EXPECT_TRUE(t.WaitForText("Sample Contents of Selected File")) << t.ScreenText();

  t.Keys("M-e");
  ASSERT_TRUE(t.WaitForNoText("Sample Contents of Selected File")) << t.ScreenText();
  t.Keys("M-o");
  ASSERT_TRUE(t.WaitForNoText(LongDate(day))) << t.ScreenText();
  auto screen = t.Screen();
  EXPECT_EQ(Columns(screen[CellRow(cell) + 1], CellCol(cell), 6), "Agenda");
  EXPECT_EQ(Columns(screen[CellRow(cell) + 2], CellCol(cell), 5), "Bring");
  EXPECT_EQ(Columns(screen[CellRow(cell) + 3], CellCol(cell), 3), "the");
  t.Escape();
  ASSERT_TRUE(t.WaitForExit()) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), Record(day, '*', "Agenda Bring the papers\r\n"));
}

}  // namespace
}  // namespace e2e
