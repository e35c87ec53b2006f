// OK on the Notepad: what reaches the note table, the month grid and CAL.DAT.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

// OK on a note as it was opened, or edited back to what it was, leaves the
// record as it is; any change of its text or flag, however small and deep
// in a long note, replaces it.
struct AsOpenedCase {
  const char* name;
  std::function<void(Desk&)> act;
  std::function<std::string(std::string)> text;  // from the text opened
  char flag;
};

void PrintTo(const AsOpenedCase& c, std::ostream* os) { *os << c.name; }

class StoreAsOpened : public ::testing::TestWithParam<AsOpenedCase> {};

TEST_P(StoreAsOpened, TheRecordIsTheTextAndFlagShown) {
  const AsOpenedCase& c = GetParam();
  std::string opened = "Dentist 10am";
  while (opened.size() < 10000) opened += " bring the papers to the meeting\r\n";  // several kilobytes
  opened += "at the end";
  Desk d(Today, Rec(2026, 3, 5, '*', "Keep") + Rec(2026, 3, 12, '*', opened));
  d.ClickDay(12);
  ASSERT_EQ(d.Notepad().Text1.Text(), opened);
  c.act(d);
  d.Ok();
  const std::string text = c.text(opened);
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46086*Keep", std::string("46093") + c.flag + text}));
  EXPECT_EQ(Index(d.v), (std::vector<core::NoteDate>{{3, 5, 2026}, {3, 12, 2026}}));
  EXPECT_EQ(d.CellRow(12, 1), c.flag == '*' || c.flag == '@' ? text.substr(0, 7) + "   " : std::string(10, ' '));
  d.Quit();
  EXPECT_EQ(d.CalDat(), Rec(2026, 3, 5, '*', "Keep") + Rec(2026, 3, 12, c.flag, text));
}

std::string Same(std::string s) { return s; }

INSTANTIATE_TEST_SUITE_P(
    Edits, StoreAsOpened,
    ::testing::Values(
        AsOpenedCase{"nothing changed", [](Desk&) {}, Same, '*'},
        AsOpenedCase{"a key typed and rubbed out",
                     [](Desk& d) {
                       d.Type("x");
                       d.Key(rt::KeyBack);
                     },
                     Same, '*'},
        AsOpenedCase{"cleared and brought back",
                     [](Desk& d) {
                       d.Clear();
                       d.Undo();
                     },
                     Same, '*'},
        AsOpenedCase{"the last character changed",
                     [](Desk& d) {
                       d.Key(rt::KeyEnd, rt::CtrlMask);
                       d.Key(rt::KeyBack);
                       d.Type("?");
                     },
                     [](std::string s) {
                       s.back() = '?';
                       return s;
                     },
                     '*'},
        AsOpenedCase{"the first character changed",
                     [](Desk& d) {
                       d.Key(rt::KeyDelete);
                       d.Type("d");
                     },
                     [](std::string s) {
                       s[0] = 'd';
                       return s;
                     },
                     '*'},
        AsOpenedCase{"the words hidden", [](Desk& d) { d.Press(d.Notepad().Option8); }, Same, ' '},
        AsOpenedCase{"every year", [](Desk& d) { d.Press(d.Notepad().Option6); }, Same, '@'}));

// An every-year note of another year, stored as it was opened, keeps its own
// key, and its index row holds the year drawn, as a replaced record's would.
TEST(StoreNote, AnEveryYearNoteStoredAsOpenedKeepsItsKey) {
  const std::string yearly = vtest::Record(2020, 3, 12, '@', "Yearly one");
  Desk d(Today, yearly + notes::NoteSeparator);
  d.ClickDay(12);
  ASSERT_EQ(d.Notepad().Text1.Text(), "Yearly one");
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{yearly}));
  EXPECT_EQ(Index(d.v), (std::vector<core::NoteDate>{{3, 12, 2026}}));
  EXPECT_EQ(d.CellRow(12, 1), "Yearly    ");
}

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

// OK acts on exactly the record the Notepad showed. An every-year note made
// on 12 March 2025 and opened on 12 March 2026: what OK leaves in the table.
struct ShownCase {
  const char* name;
  bool clear;               // Clear before typing
  const char* typed;        // then typed
  bool thisYearOnly, hide;  // "Only for current year?" Yes, "Display Note?" No
  std::vector<std::string> table;
  const char* word;         // the first word the 12th shows in March 2026 ("" for none)
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class StoreShownRecord : public ::testing::TestWithParam<ShownCase> {};

TEST_P(StoreShownRecord, EveryYearNoteFromAnotherYear) {
  const ShownCase& c = GetParam();
  Desk d(Today, Rec(2025, 3, 12, '@', "Birthday") + Rec(2026, 3, 5, '*', "Other"));
  d.ClickDay(12);
  forms::TForm2& f = d.Notepad();
  ASSERT_EQ(f.Text1.Text(), "Birthday");
  if (c.clear) d.Clear();
  d.Type(c.typed);
  if (c.thisYearOnly) d.Press(f.Option5);
  if (c.hide) d.Press(f.Option8);
  d.Ok();
  EXPECT_EQ(Table(d.v), c.table);
  EXPECT_EQ(d.v.NoteCount, static_cast<int>(c.table.size()));
  EXPECT_EQ(d.CellRow(12, 1), std::string(c.word) + std::string(10 - std::string(c.word).size(), ' '));
  // Every row again matches its record's key (the grid sets every-year ones to the year shown).
  for (int i = 1; i <= d.v.NoteCount; ++i) {
    core::NoteDate want = notes::KeyToDate(d.v.NoteTable[i]);
    if (notes::EveryYear(notes::NoteFlagOf(d.v.NoteTable[i]))) want.Year = 2026;
    EXPECT_EQ(d.v.NoteIndex[i], want) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, StoreShownRecord,
    ::testing::Values(
        // Nothing changed: the record stays the one record of the note.
        ShownCase{"Unchanged", false, "", false, false, {"45728@Birthday", "46086*Other"}, "Birthday"},
        // Edited, still every year: replaced in place, its key kept.
        ShownCase{"Edited", true, "Party", false, false, {"45728@Party", "46086*Other"}, "Party"},
        ShownCase{"Hidden", false, "", false, true, {"45728^Birthday", "46086*Other"}, ""},
        // Emptied: that record goes.
        ShownCase{"Emptied", true, "", false, false, {"46086*Other"}, ""},
        // This year only: the every-year record goes, a record of the open day comes.
        ShownCase{"ThisYearOnly", true, "Dinner", true, false, {"46086*Other", "46093*Dinner"}, "Dinner"}),
    [](const ::testing::TestParamInfo<ShownCase>& i) { return std::string(i.param.name); });

// A day with a note of its own and an every-year note from another year shows
// the every-year one; OK never touches the day's own note.
TEST(StoreNote, DaysOwnNoteUnderAnEveryYearNoteIsNeverChanged) {
  const std::string dentist = vtest::Record(2026, 12, 12, '*', "Dentist");
  const std::string birthday = vtest::Record(2025, 12, 12, '@', "Birthday");
  const std::string birthdayKey = birthday.substr(0, 5), dayKey = dentist.substr(0, 5);
  const struct {
    bool clear;
    const char* typed;
    bool thisYearOnly;
    std::vector<std::string> table;
  } cases[] = {
      {false, "", false, {dentist, birthday}},
      {true, "", false, {dentist}},
      {true, "Cake", false, {dentist, birthdayKey + "@Cake"}},
      {true, "Cake", true, {dentist, dayKey + "*Cake"}},
  };
  for (const auto& c : cases) {
    Desk d({2026, 12, 1}, vtest::CalDat({dentist, birthday}));
    d.ClickDay(12);
    ASSERT_EQ(d.Notepad().Text1.Text(), "Birthday");
    if (c.clear) d.Clear();
    d.Type(c.typed);
    if (c.thisYearOnly) d.Press(d.Notepad().Option5);
    d.Ok();
    EXPECT_EQ(Table(d.v), c.table) << c.typed << c.thisYearOnly;
    d.Quit();
    EXPECT_EQ(d.CalDat(), vtest::CalDat(c.table));
  }
}

// Of two records keyed on the same day, the every-year one shows, and OK
// changes that one.
TEST(StoreNote, OkChangesTheRecordShownNotTheFirstOfItsDay) {
  Desk d(Today, Rec(2026, 3, 12, '*', "First") + Rec(2026, 3, 12, '@', "Shown"));
  d.ClickDay(12);
  ASSERT_EQ(d.Notepad().Text1.Text(), "Shown");
  d.Type("Still ");
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46093*First", "46093@Still Shown"}));
}

TEST(StoreNote, EveryYearNoteMadeThisYearOnlyLeavesOtherYears) {
  Desk d(Today, Rec(2026, 3, 12, '@', "Trip"));
  d.ClickDay(12);
  d.Press(d.Notepad().Option5);  // only for 2026 from now on
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46093*Trip"}));
  EXPECT_EQ(Index(d.v), (std::vector<core::NoteDate>{{3, 12, 2026}}));
  EXPECT_EQ(d.CellRow(12, 1), "Trip      ");
  d.ShowMonth(2027, 3);
  EXPECT_EQ(d.CellRow(12, 1), "          ");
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

// With nothing typed, picking another day re-aims the open Notepad.
TEST(StoreNote, PickingAnotherDayReaimsANotepadWithoutEdit) {
  Desk d(Today, Rec(2026, 3, 15, '*', "Lunch"));
  d.ClickDay(12);
  d.ClickDay(15);  // a Sunday, beside the Notepad
  forms::TForm2& f = d.Notepad();
  ASSERT_TRUE(f.IsShown());
  EXPECT_TRUE(d.app.MessageLog.empty());
  EXPECT_EQ(f.Caption, "Sunday March 15, 2026");
  EXPECT_EQ(d.v.NotepadDate, 46096.0);
  EXPECT_EQ(f.Text1.Text(), "Lunch");
  d.Type("Late ");
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46096*Late Lunch"}));
}

TEST(StoreNote, SeparatorPutIntoTheBoxByProgramStillNeverReachesTheTable) {
  Desk d(Today);
  d.ClickDay(12);
  d.Notepad().Text1.SetText(std::string("a") + notes::NoteSeparator + "b");
  d.Ok();
  EXPECT_EQ(Table(d.v), (std::vector<std::string>{"46093*a\xFE" "b"}));
}

}  // namespace
