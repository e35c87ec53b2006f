// OK on the Notepad: what reaches the note table, the month grid and CAL.DAT.
#include <gtest/gtest.h>

#include "month/month.h"
#include "notepad/desk.h"
#include "notepad/notepad.h"

namespace {

using testdesk::Desk;
using testdesk::Rec;

// Today is Friday 20 March 2026; March 2026 begins on a Sunday (cell 1).
constexpr core::CivilDate Today{2026, 3, 20};

std::vector<std::string> Table(const Vesta& v) {
  return {v.NoteTable.begin(), v.NoteTable.end()};
}
std::vector<core::NoteDate> Index(const Vesta& v) {
  return {v.NoteIndex.begin(), v.NoteIndex.end()};
}

TEST(StoreNote, TypicalEventFromClickToCalDat) {
  Desk d(Today);
  ASSERT_EQ(d.v.FirstWeekday, 1);
  d.ClickDay(12);
  forms::TForm2& f = d.Notepad();
  ASSERT_TRUE(f.IsShown());
  EXPECT_EQ(f.Caption, "Thursday March 12, 2026");
  EXPECT_EQ(d.app.Focused(), &f.Text1);
  EXPECT_TRUE(f.Option5.Value);
  EXPECT_TRUE(f.Option7.Value);

  d.Type("Dentist 10am");
  d.Ok();

  EXPECT_FALSE(f.IsShown());
  EXPECT_EQ(f.Text1.Text(), "");
  ASSERT_EQ(d.v.NoteCount, 1);
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46093*Dentist 10am"}));
  EXPECT_EQ(Index(d.v), (std::vector<core::NoteDate>{{3, 12, 2026}}));

  EXPECT_EQ(d.CellRow(12, 0), "   12     ");
  EXPECT_EQ(d.CellRow(12, 1), "Dentist   ");
  EXPECT_EQ(d.CellRow(12, 2), "10am      ");
  EXPECT_EQ(d.CellAt(12, 0, 3).Fg, rt::LightCyan);
  EXPECT_EQ(d.CellAt(12, 0, 4).Fg, rt::LightCyan);
  for (int col = 0; col < 7; ++col) EXPECT_EQ(d.CellAt(12, 1, col).Fg, rt::DarkGrey) << col;
  for (int col = 0; col < 4; ++col) EXPECT_EQ(d.CellAt(12, 2, col).Fg, rt::DarkGrey) << col;

  d.Quit();
  EXPECT_TRUE(d.app.Ended());
  EXPECT_EQ(d.CalDat(), std::string("46093*Dentist 10am") + '\xEE');
}

// The two frames make the record's flag.
struct FlagCase {
  bool onlyThisYear, display;
  char flag;
};
class StoreNoteFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(StoreNoteFlag, OptionsMakeTheFlag) {
  const FlagCase c = GetParam();
  Desk d(Today);
  d.ClickDay(5);
  forms::TForm2& f = d.Notepad();
  d.Press(c.onlyThisYear ? f.Option5 : f.Option6);
  d.Press(c.display ? f.Option7 : f.Option8);
  d.Press(f.Text1);
  d.Type("x");
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{std::string("46086") + c.flag + "x"}));
}

INSTANTIATE_TEST_SUITE_P(AllFour, StoreNoteFlag,
                         ::testing::Values(FlagCase{true, true, '*'}, FlagCase{false, true, '@'},
                                           FlagCase{true, false, ' '}, FlagCase{false, false, '^'}));

// Without a mouse, OK in a month other than today's leaves the highlight on
// the day the note was written for, where the focus stays.
TEST(StoreNote, OkOutsideTodaysMonthKeepsTheKeyboardHighlight) {
  Desk d({2015, 2, 10}, "", false);
  d.Key(rt::KeyPageDown);  // March 2015: the highlight parks on cell 18
  d.Key(rt::KeyRight);     // cell 19, the 19th
  d.Key(rt::KeyReturn);
  d.Type("Dentist");
  d.Key('O', rt::AltMask);
  ASSERT_FALSE(d.v.Form2->IsShown());
  for (int k = 1; k <= 35; ++k)
    EXPECT_EQ(d.v.Form1->Picture1[k].BackColor, k == 19 ? rt::BrightWhite : rt::LightGrey) << "cell " << k;
  EXPECT_TRUE(d.v.Form1->Picture1[19].HasFocus());
}

TEST(StoreNote, EmptyOkOnADayWithoutNoteChangesNothing) {
  const std::string calDat = Rec(2026, 3, 5, '*', "Keep");
  Desk d(Today, calDat);
  d.ClickDay(12);
  // A mark no drawing of the month would leave: it shows whether OK redraws.
  d.v.Form1->Picture1[12].Print("MARK");
  d.Ok();
  EXPECT_FALSE(d.Notepad().IsShown());
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46086*Keep"}));
  EXPECT_EQ(d.v.NoteCount, 1);
  EXPECT_EQ(d.CellRow(12, 1), "MARK      ");
}

TEST(StoreNote, EmptiedTextRemovesTheRecordAndMovesLaterOnesUp) {
  Desk d(Today, Rec(2026, 3, 5, '*', "First") + Rec(2026, 3, 12, '*', "Second") +
                    Rec(2026, 3, 20, '@', "Third") + Rec(2026, 4, 2, '*', "Fourth"));
  d.ClickDay(12);
  EXPECT_EQ(d.Notepad().Text1.Text(), "Second");
  d.Clear();  // Clear
  d.Ok();

  EXPECT_EQ(d.v.NoteCount, 3);
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46086*First", "46101@Third", "46114*Fourth"}));
  EXPECT_EQ(Index(d.v), (std::vector<core::NoteDate>{{3, 5, 2026}, {3, 20, 2026}, {4, 2, 2026}}));
  EXPECT_EQ(d.CellRow(12, 0), "   12     ");
  EXPECT_EQ(d.CellRow(12, 1), "          ");
  EXPECT_EQ(d.CellAt(12, 0, 4).Fg, rt::Black);
  EXPECT_EQ(d.CellRow(5, 1), "First     ");
  // OK empties the undo text, so a cleared note cannot come back by Undo.
  EXPECT_EQ(d.v.NotepadUndo, "");
}

TEST(StoreNote, ChangedNoteKeepsItsSlot) {
  Desk d(Today, Rec(2026, 3, 5, '*', "First") + Rec(2026, 3, 12, '*', "Second") +
                    Rec(2026, 3, 20, '*', "Third"));
  d.ClickDay(12);
  forms::TForm2& f = d.Notepad();
  d.Clear();
  d.Type("Changed words");
  d.Press(f.Option8);  // Display Note? No
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46086*First", "46093 Changed words", "46101*Third"}));
  EXPECT_EQ(Index(d.v), (std::vector<core::NoteDate>{{3, 5, 2026}, {3, 12, 2026}, {3, 20, 2026}}));
  // Marked but no words.
  EXPECT_EQ(d.CellAt(12, 0, 4).Fg, rt::LightCyan);
  EXPECT_EQ(d.CellRow(12, 1), "          ");
}

// Every day of the calendar has a five-character key, so OK finds the day's
// own record again wherever its serial number has fewer or more digits.
class StoreNoteAnyDay : public ::testing::TestWithParam<core::CivilDate> {};

TEST_P(StoreNoteAnyDay, SecondOkReplacesAndEmptyOkRemoves) {
  const core::CivilDate day = GetParam();
  Desk d(Today);
  d.ShowMonth(day.Year, day.Month);
  const std::string key = notes::NoteKey(core::DateSerial(day.Year, day.Month, day.Day));
  ASSERT_EQ(key.size(), 5u);

  d.Write(day.Day, "one");
  d.ClickDay(day.Day);
  EXPECT_EQ(d.Notepad().Text1.Text(), "one");
  d.Clear();
  d.Type("two");
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{key + "*two"}));
  EXPECT_EQ(Index(d.v), (std::vector<core::NoteDate>{{day.Month, day.Day, day.Year}}));

  d.ClickDay(day.Day);
  d.Clear();
  d.Ok();
  EXPECT_EQ(d.v.NoteCount, 0);
  EXPECT_EQ(Table(d.v), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(AcrossTheRange, StoreNoteAnyDay,
                         ::testing::Values(core::CivilDate{1753, 1, 1}, core::CivilDate{1760, 2, 3},
                                           core::CivilDate{1850, 6, 12}, core::CivilDate{1890, 6, 12},
                                           core::CivilDate{1900, 3, 12}, core::CivilDate{1927, 5, 17},
                                           core::CivilDate{1990, 5, 7}, core::CivilDate{2078, 12, 24}));

TEST(StoreNote, EveryYearNoteOpenedInAnotherYearMakesASecondRecord) {
  Desk d(Today, Rec(2025, 3, 12, '@', "Birthday"));
  d.ClickDay(12);
  forms::TForm2& f = d.Notepad();
  EXPECT_EQ(f.Text1.Text(), "Birthday");
  EXPECT_FALSE(f.Option5.Value);
  EXPECT_TRUE(f.Option7.Value);
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"45728@Birthday", "46093@Birthday"}));
  EXPECT_EQ(Index(d.v)[1], (core::NoteDate{3, 12, 2026}));
}

TEST(StoreNote, EmptyingAnEveryYearNoteFromAnotherYearDeletesNothing) {
  Desk d(Today, Rec(2025, 3, 12, '@', "Birthday"));
  d.ClickDay(12);
  d.Clear();
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"45728@Birthday"}));
  EXPECT_EQ(d.CellRow(12, 1), "Birthday  ");
}

TEST(StoreNote, EveryYearNoteMadeThisYearOnlyLeavesOtherYears) {
  // The Notepad stays open while the month view steps a year on; the row of
  // an every-year note then holds the year drawn last, not its own.
  Desk d(Today, Rec(2026, 3, 12, '@', "Trip"));
  d.ClickDay(12);
  for (int i = 0; i < 12; ++i) d.Press(d.v.Form1->Command4);  // Next, to March 2027
  ASSERT_EQ(d.v.CurYear, 2027);
  forms::TForm2& f = d.Notepad();
  ASSERT_TRUE(f.IsShown());
  f.Text1.SetFocus();  // back to the Notepad, wherever the clicks left it
  d.app.Pump();
  ASSERT_EQ(f.Text1.Text(), "Trip");
  d.Press(f.Option5);  // only for 2026 from now on
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46093*Trip"}));
  EXPECT_EQ(Index(d.v), (std::vector<core::NoteDate>{{3, 12, 2026}}));
  EXPECT_EQ(d.CellRow(12, 1), "          ");  // March 2027 is drawn
  EXPECT_EQ(d.CellAt(12, 0, 4).Fg, rt::Black);
}

TEST(StoreNote, NoBoundOnTheNumberOfNotes) {
  std::string calDat;
  for (int day = 1; day <= 31; ++day) calDat += Rec(2026, 1, day, '*', "Jan");
  for (int day = 1; day <= 28; ++day) calDat += Rec(2026, 2, day, '*', "Feb");
  Desk d(Today, calDat);
  ASSERT_EQ(d.v.NoteCount, 59);
  d.Write(12, "Sixtieth");
  EXPECT_EQ(d.v.NoteCount, 60);
  EXPECT_EQ(d.v.NoteTable[60], "46093*Sixtieth");
  d.Quit();
  EXPECT_EQ(d.CalDat(), calDat + "46093*Sixtieth\xEE");
}

TEST(StoreNote, RepickingAnotherDayReaimsTheOpenNotepad) {
  Desk d(Today);
  d.ClickDay(12);
  d.Type("Lunch");
  d.ClickDay(15);  // a Sunday, beside the Notepad
  forms::TForm2& f = d.Notepad();
  ASSERT_TRUE(f.IsShown());
  EXPECT_EQ(f.Caption, "Sunday March 15, 2026");
  EXPECT_EQ(d.v.NotepadDate, 46096.0);
  EXPECT_EQ(f.Text1.Text(), "Lunch");
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46096*Lunch"}));
  EXPECT_EQ(d.CellRow(15, 1), "Lunch     ");
  EXPECT_EQ(d.CellRow(12, 1), "          ");
}

TEST(StoreNote, SeparatorPutIntoTheBoxByProgramStillNeverReachesTheTable) {
  Desk d(Today);
  d.ClickDay(12);
  d.Notepad().Text1.SetText(std::string("a") + notes::NoteSeparator + "b");
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46093*a\xFE" "b"}));
}

}  // namespace
