// The month grid as the screen shows it: day numbers, holiday captions, note
// marks and words, the fold of a sixth week, today's mark and the highlight.
#include <gtest/gtest.h>

#include <ostream>

#include "month/month.h"
#include "month_fixture.h"

namespace {

using vtest::Week;
using Lines = std::vector<std::string>;

// Fills a row out to the 80 columns of the screen, so a comparison also catches leftovers to the
// right of the text. The text may be at most 80 characters long: the subtraction is unsigned and
// would wrap round.
std::string Pad80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

// The 1st is a Sunday here, so cell numbers and day numbers are the same, which keeps the expected
// values below easy to follow.
TEST(MonthGrid, SundayFirstFebruaryFillsFourRowsExactly) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false);
  EXPECT_EQ(c.v.FirstWeekday, 1);
  EXPECT_EQ(c.v.MonthDays, 28);
  EXPECT_EQ(c.screen.Row(0), Pad80(std::string(29, ' ') + "February  2015"));
  EXPECT_EQ(c.screen.Row(1), Pad80("      Sun      Mon       Tue       Wed       Thur      Fri       Sat"));

  const std::string blank(70, ' ');
  // Four weeks of four lines and four blank lines make the 20 lines of the grid. A caption prints
  // one part to a line, and a part wider than its cell is cut: "President's" has eleven characters
  // and loses its last one in a ten-column cell.
  Lines expected = {
      Week({"    1", "    2", "    3", "    4", "    5", "    6", "    7"}),
      Week({"", "Groundhog"}),
      Week({"", "Day"}),
      Week({}),
      Week({"    8", "    9", "   10", "   11", "   12", "   13", "   14"}),
      Week({"", "", "", "", "Lincoln's", "", "St."}),
      Week({"", "", "", "", "Birthday", "", "Valentine"}),
      Week({"", "", "", "", "", "", "Day"}),
      Week({"   15", "   16", "   17", "   18", "   19", "   20", "   21"}),
      Week({"", "President'"}),
      Week({"", "Day"}),
      Week({}),
      Week({"   22", "   23", "   24", "   25", "   26", "   27", "   28"}),
      Week({"Washing-"}),
      Week({"ton's"}),
      Week({"Birthday"}),
      blank, blank, blank, blank,
  };
  EXPECT_EQ(c.Grid(), expected);
  // Numbers: black, holidays light blue, today light red on bright white.
  EXPECT_EQ(c.Fg(7), "." "....0....." "....0....." "...CC....." "...00....." "...99....." "...00....." "...99....");
  // One character per column: 0 is black, 9 light blue, C light red, and a dot stands where the
  // row has no text. The string is one column before the first cell, six cells of ten columns and
  // a Saturday cell of nine, 70 in all.
  EXPECT_EQ(c.Fg(8), "." ".........." ".........." ".........." ".........." "999999999." ".........." "999......");
  // The 10th is a Tuesday. One column and the two cells before it make 21, its own ten are bright
  // white (F), and 39 remain.
  EXPECT_EQ(c.Bg(7), std::string(21, '7') + std::string(10, 'F') + std::string(39, '7'));
  EXPECT_EQ(c.Bg(3), std::string(70, '7'));
  for (int k = 1; k <= 28; ++k) EXPECT_TRUE(c.F().Picture1[k].Visible) << k;
  // The unused cells must be hidden, not just blank.
  for (int k = 29; k <= 42; ++k) EXPECT_FALSE(c.F().Picture1[k].Visible) << k;
  EXPECT_EQ(c.v.TodayCell, 10);
  EXPECT_EQ(c.FocusedCell(), 10);
}

// The title is centred over the frame: [72 / 2] - [length / 2], halves going
// to the even neighbour (4.5 gives 4, 6.5 gives 6, 7.5 gives 8). Each row also
// shows that the previous, longer title is wiped.
TEST(MonthTitle, CentredWithHalvesToEven) {
  // The month expected after the next key press, its title, and the column where that title
  // starts.
  struct Case {
    int month;
    std::string title;
    int col;
  };
  // "May  2000" has 9 characters, so it starts at 36 - 4 = 32; "September  2000" has 15 and starts
  // at 36 - 8 = 28. Rounding halves upwards would put May at 31, and cutting them off would put
  // September at 29, so these rows tell the roundings apart.
  const Case cases[] = {
      {1, "January  2000", 30},  {2, "February  2000", 29}, {3, "March  2000", 30},
      {4, "April  2000", 30},    {5, "May  2000", 32},      {6, "June  2000", 31},
      {7, "July  2000", 31},     {8, "August  2000", 30},   {9, "September  2000", 28},
      {10, "October  2000", 30}, {11, "November  2000", 29}, {12, "December  2000", 29},
  };
  vtest::Calendar c;
  // December 1999 is one month before the first case. Each key press moves on one month, so the
  // cases have to stay in calendar order.
  c.Start({1999, 12, 5}, true);
  for (const Case& k : cases) {
    c.Key(rt::KeyPageDown);
    ASSERT_EQ(c.v.CurMonth, k.month);
    EXPECT_EQ(c.screen.Row(0), Pad80(std::string(static_cast<std::size_t>(k.col), ' ') + k.title)) << k.title;
  }
}

// A month shape and its expected fifth row. firstWeekday counts from 1 for Sunday to 7 for
// Saturday. A month folds when firstWeekday - 1 + its days is over 35, and the excess is the
// number of pairs: August 2014 gives 5 + 31 = 36, one pair; March 2014 gives 6 + 31 = 37, two;
// June 2018 gives 5 + 30 = 35, none.
struct FoldCase {
  int year, month, firstWeekday;
  Lines week5;            // the four lines of the fifth row
  std::string numberFg;   // colours of its first line
};

// GoogleTest finds this overload by argument lookup and uses it to show the parameter in its
// messages, in place of a dump of its bytes.
void PrintTo(const FoldCase& p, std::ostream* os) { *os << p.year << "-" << p.month; }

class Fold : public testing::TestWithParam<FoldCase> {};

TEST_P(Fold, SixthWeekGoesIntoTheFifthRow) {
  const FoldCase& p = GetParam();
  vtest::Calendar c;
  // Today is the 2nd, which falls in the first or second row, so its red mark stays out of the
  // fifth row compared here.
  c.Start({p.year, p.month, 2}, true);
  EXPECT_EQ(c.v.FirstWeekday, p.firstWeekday);
  EXPECT_EQ(c.WeekLines(5), p.week5);
  EXPECT_EQ(c.Fg(vtest::CellRow(29)), p.numberFg);
  for (int k = 29; k <= 35; ++k) EXPECT_TRUE(c.F().Picture1[k].Visible) << k;
  // The days past cell 35 get no cells of their own, so the sixth row is hidden even when the
  // month folds.
  for (int k = 36; k <= 42; ++k) EXPECT_FALSE(c.F().Picture1[k].Visible) << k;
}

// A folded pair is written from the second column of its cell and takes five columns with the
// slash; a single number takes the fourth and fifth. In ".00099...." the 24 and the slash are
// black and the 31 is light blue for its holiday.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Fold,
    testing::Values(
        // 31 days from a Friday: one pair.
        FoldCase{2014, 8, 6,
                 {Week({" 24/31", "   25", "   26", "   27", "   28", "   29", "   30"}), Week({}), Week({}), Week({})},
                 "." ".00000...." "...00....." "...00....." "...00....." "...00....." "...00....." "...00...."},
        // 30 days from a Saturday: one pair; Thanksgiving in the same row.
        FoldCase{2014, 11, 7,
                 {Week({" 23/30", "   24", "   25", "   26", "   27", "   28", "   29"}),
                  Week({"", "", "", "", "Thanks-"}), Week({"", "", "", "", "giving"}), Week({})},
                 "." ".00000...." "...00....." "...00....." "...00....." "...99....." "...00....." "...00...."},
        // 31 days from a Saturday: two pairs.
        FoldCase{2014, 3, 7,
                 {Week({" 23/30", " 24/31", "   25", "   26", "   27", "   28", "   29"}), Week({}), Week({}), Week({})},
                 "." ".00000...." ".00000...." "...00....." "...00....." "...00....." "...00....." "...00...."},
        // The second day of the pair keeps its own holiday caption and colour.
        FoldCase{2010, 10, 6,
                 {Week({" 24/31", "   25", "   26", "   27", "   28", "   29", "   30"}),
                  Week({"Halloween"}), Week({}), Week({})},
                 "." ".00099...." "...00....." "...00....." "...00....." "...00....." "...00....." "...00...."},
        // 30 days from a Friday need no fold.
        FoldCase{2018, 6, 6,
                 {Week({"   24", "   25", "   26", "   27", "   28", "   29", "   30"}), Week({}), Week({}), Week({})},
                 "." "...00....." "...00....." "...00....." "...00....." "...00....." "...00....." "...00...."}));

// Notes for a month that folds, with the expected look of the whole fifth line and of cell 29. The
// whole line is compared too, so that a note's colour spilling into a neighbouring day, or a
// second pair drawn wrongly, is noticed.
struct FoldNotesCase {
  const char* name;
  core::CivilDate month;  // the month shown (its 2nd is today)
  std::vector<std::string> records;
  std::string row0, fg0;  // the fifth week's first line: text and colours
  Lines cell29;           // the folded cell's four lines
  Lines fg29;
};

void PrintTo(const FoldNotesCase& p, std::ostream* os) { *os << p.name; }

class FoldNotes : public testing::TestWithParam<FoldNotesCase> {};

// Both days of a folded cell are whole days: each number takes its own
// day's colour, and the words are the first day's when its note shows them,
// else the second day's.
TEST_P(FoldNotes, EachDayOfThePairShowsItsNotes) {
  const FoldNotesCase& p = GetParam();
  vtest::Calendar c;
  c.Start(p.month, true, p.records);
  // A screen row. Grid() begins at GridTop, so the text is looked up at the difference, while Fg
  // takes the screen row as it is.
  const int row = vtest::CellRow(29);
  EXPECT_EQ(c.Grid()[static_cast<std::size_t>(row - vtest::GridTop)], p.row0);
  EXPECT_EQ(c.Fg(row), p.fg0);
  EXPECT_EQ(c.CellLines(29), p.cell29);
  EXPECT_EQ(c.CellFg(29), p.fg29);
}

// January 2027 starts on a Friday: cell 29 holds 24/31.
const std::string kJan27Row = Week({" 24/31", "   25", "   26", "   27", "   28", "   29", "   30"});
// Builds the colours of the fifth line from those of the folded cell, with the other six days
// plain black. The argument must hold exactly ten characters, or the days after it shift.
std::string Jan27Fg(const std::string& pair) {
  return "." + pair + "...00....." "...00....." "...00....." "...00....." "...00....." "...00....";
}

// B is the light cyan of a day with a note and 8 the dark grey of its words; the slash stays black
// in each case. In the case with words on both days the 31st comes first in the table, yet the
// 24th's words show: the choice goes by the day's place in the pair and not by record order. A
// hidden note still colours its own number, but leaves the words to the other day.
INSTANTIATE_TEST_SUITE_P(
    Pairs, FoldNotes,
    testing::Values(
        FoldNotesCase{"first day's note", {2027, 1, 2}, {vtest::Record(2027, 1, 24, '*', "Call mom")},
                      kJan27Row, Jan27Fg(".BB000...."),
                      {" 24/31    ", "Call      ", "mom       ", "          "},
                      {".BB000....", "8888......", "888.......", ".........."}},
        FoldNotesCase{"second day's note", {2027, 1, 2}, {vtest::Record(2027, 1, 31, '*', "Pay rent")},
                      kJan27Row, Jan27Fg(".000BB...."),
                      {" 24/31    ", "Pay       ", "rent      ", "          "},
                      {".000BB....", "888.......", "8888......", ".........."}},
        // Written on 31 January 2026 for every year: it shows in 2027.
        FoldNotesCase{"second day's every-year note", {2027, 1, 2}, {vtest::Record(2026, 1, 31, '@', "Pay rent")},
                      kJan27Row, Jan27Fg(".000BB...."),
                      {" 24/31    ", "Pay       ", "rent      ", "          "},
                      {".000BB....", "888.......", "8888......", ".........."}},
        FoldNotesCase{"second day's hidden every-year note", {2027, 1, 2},
                      {vtest::Record(2026, 1, 31, '^', "Pay rent")}, kJan27Row, Jan27Fg(".000BB...."),
                      {" 24/31    ", "          ", "          ", "          "},
                      {".000BB....", "..........", "..........", ".........."}},
        FoldNotesCase{"second day's note of another year", {2027, 1, 2},
                      {vtest::Record(2026, 1, 31, '*', "Pay rent")}, kJan27Row, Jan27Fg(".00000...."),
                      {" 24/31    ", "          ", "          ", "          "},
                      {".00000....", "..........", "..........", ".........."}},
        FoldNotesCase{"both days: the first day's words", {2027, 1, 2},
                      {vtest::Record(2027, 1, 31, '*', "Pay rent"), vtest::Record(2027, 1, 24, '@', "Call mom")},
                      kJan27Row, Jan27Fg(".BB0BB...."),
                      {" 24/31    ", "Call      ", "mom       ", "          "},
                      {".BB0BB....", "8888......", "888.......", ".........."}},
        FoldNotesCase{"first day's words hidden: the second day's", {2027, 1, 2},
                      {vtest::Record(2027, 1, 24, ' ', "Secret"), vtest::Record(2027, 1, 31, '*', "Pay rent")},
                      kJan27Row, Jan27Fg(".BB0BB...."),
                      {" 24/31    ", "Pay       ", "rent      ", "          "},
                      {".BB0BB....", "888.......", "8888......", ".........."}},
        // A second day with a holiday and a note: the number takes the note's
        // colour, the caption keeps its own and comes before the words.
        FoldNotesCase{"second day's note on a holiday", {2010, 10, 2}, {vtest::Record(2010, 10, 31, '*', "Party")},
                      Week({" 24/31", "   25", "   26", "   27", "   28", "   29", "   30"}),
                      "." ".000BB...." "...00....." "...00....." "...00....." "...00....." "...00....." "...00....",
                      {" 24/31    ", "Halloween ", "Party     ", "          "},
                      {".000BB....", "999999999.", "88888.....", ".........."}},
        // March 2014 folds two pairs: each cell looks at its own two days.
        FoldNotesCase{"two pairs", {2014, 3, 2},
                      {vtest::Record(2014, 3, 30, '*', "Brunch"), vtest::Record(2014, 3, 24, '*', "Dentist")},
                      Week({" 23/30", " 24/31", "   25", "   26", "   27", "   28", "   29"}),
                      "." ".000BB...." ".BB000...." "...00....." "...00....." "...00....." "...00....." "...00....",
                      {" 23/30    ", "Brunch    ", "          ", "          "},
                      {".000BB....", "888888....", "..........", ".........."}}),
    [](const testing::TestParamInfo<FoldNotesCase>& i) { return "Case" + std::to_string(i.index); });

// The first day of a folded pair is tested against the notes as any day is:
// the flag decides the year and the words.
TEST(MonthGrid, FoldedDayNoteFollowsItsFlag) {
  // The year the note was written, its flag, and what cell 29 shows in November 2014. That month
  // starts on a Saturday, so the 23rd falls in cell 6 + 23 = 29 and shares it with the 30th.
  struct Case {
    int year;
    char flag;
    Lines lines, fg;
  };
  const Lines words = {" 23/30    ", "Call      ", "mom       ", "          "};
  const Lines wordsFg = {".BB000....", "8888......", "888.......", ".........."};
  // Serves both for a hidden note and for no note at all. The text is the same, so only the colour
  // of the 23 tells them apart.
  const Lines bare = {" 23/30    ", "          ", "          ", "          "};
  const Lines markedFg = {".BB000....", "..........", "..........", ".........."};
  const Lines plainFg = {".00000....", "..........", "..........", ".........."};
  // '@' and '^' notes from 1990 count in 2014, the first with words and the second without. '*'
  // and ' ' notes count in their own year alone, so those of 2013 leave the cell plain.
  const Case cases[] = {
      {2014, ' ', bare, markedFg}, {1990, '@', words, wordsFg}, {1990, '^', bare, markedFg},
      {2013, '*', bare, plainFg},  {2013, ' ', bare, plainFg},
  };
  for (const Case& k : cases) {
    // A new calendar for each case, so that no note or index entry of the case before is left
    // over.
    vtest::Calendar c;
    c.Start({2014, 11, 2}, true, {vtest::Record(k.year, 11, 23, k.flag, "Call mom")});
    EXPECT_EQ(c.CellLines(29), k.lines) << k.year << " '" << k.flag << "'";
    EXPECT_EQ(c.CellFg(29), k.fg) << k.year << " '" << k.flag << "'";
  }
}

// On an ordinary day the note's words come before the holiday caption; in a folded cell the
// caption comes first. The caption prints in the dark grey left over from the words, where a
// holiday without a note has it in light blue.
TEST(MonthGrid, NoteOnAHolidayShowsWordsThenTheCaptionInDarkGrey) {
  vtest::Calendar c;
  c.Start({2015, 2, 3}, true, {vtest::Record(2015, 2, 14, '*', "Dinner")});
  // Cell 14 is a Saturday: nine columns show. "Day" falls past the fourth line.
  EXPECT_EQ(c.CellLines(14), (Lines{"   14    ", "Dinner   ", "St.      ", "Valentine"}));
  EXPECT_EQ(c.CellFg(14), (Lines{"...BB....", "888888...", "888......", "888888888"}));
}

// Although no words are shown, the note still changes the caption: it turns dark grey (8) in place
// of the light blue (9) of a holiday without a note.
TEST(MonthGrid, HiddenNoteOnAHolidayColoursOnlyTheNumber) {
  vtest::Calendar c;
  c.Start({2015, 2, 3}, true, {vtest::Record(2015, 2, 12, ' ', "Not shown")});
  EXPECT_EQ(c.CellLines(12), (Lines{"   12     ", "Lincoln's ", "Birthday  ", "          "}));
  EXPECT_EQ(c.CellFg(12), (Lines{"...BB.....", "888888888.", "88888888..", ".........."}));
}

// One flag seen in one year, with the text and colours expected in the cell of the 9th.
struct FlagCase {
  char flag;
  int year;  // the year shown; the note was written for 9 July 1990
  Lines lines;
  Lines fg;
};

void PrintTo(const FlagCase& p, std::ostream* os) { *os << "flag '" << p.flag << "' in " << p.year; }

class Flags : public testing::TestWithParam<FlagCase> {};

TEST_P(Flags, FlagDecidesYearAndWords) {
  const FlagCase& p = GetParam();
  vtest::Calendar c;
  // Today is the 20th, so its red mark stays off the 9th. The note has four words and the cell has
  // room for three below the number, so "pm" is not expected.
  c.Start({p.year, 7, 20}, true, {vtest::Record(1990, 7, 9, p.flag, "Fireworks at nine pm")});
  // The cell depends on the year: 1 July is a Sunday in 1990 and a Monday in 2024, which puts the
  // 9th in cell 9 and then in cell 10.
  int cell = c.DayCell(9);
  EXPECT_EQ(c.CellLines(cell), p.lines);
  EXPECT_EQ(c.CellFg(cell), p.fg);
}

const Lines kWords = {"    9     ", "Fireworks ", "at        ", "nine      "};
const Lines kWordsFg = {"....B.....", "888888888.", "88........", "8888......"};
// The text of a day without words, whether or not a note counts there; kMarkedFg and kPlainFg make
// the difference.
const Lines kMarked = {"    9     ", "          ", "          ", "          "};
const Lines kMarkedFg = {"....B.....", "..........", "..........", ".........."};
const Lines kPlainFg = {"....0.....", "..........", "..........", ".........."};

// The four flags, each in the year of the note and in a later one. In 2024 the '*' and ' ' notes
// leave a black number as if there were no note, while '@' and '^' look just as they did in 1990.
INSTANTIATE_TEST_SUITE_P(
    EveryFlag, Flags,
    testing::Values(FlagCase{'*', 1990, kWords, kWordsFg}, FlagCase{'*', 2024, kMarked, kPlainFg},
                    FlagCase{' ', 1990, kMarked, kMarkedFg}, FlagCase{' ', 2024, kMarked, kPlainFg},
                    FlagCase{'@', 1990, kWords, kWordsFg}, FlagCase{'@', 2024, kWords, kWordsFg},
                    FlagCase{'^', 1990, kMarked, kMarkedFg}, FlagCase{'^', 2024, kMarked, kMarkedFg}));

// NoteIndex holds month, day and year for each record, counted from 1. Drawing writes the shown
// year into the entries of every-year notes, so their dates move along with the calendar.
TEST(MonthGrid, EveryYearNoteFollowsTheYearDrawn) {
  vtest::Calendar c;
  c.Start({2024, 7, 20}, true,
          {vtest::Record(1990, 7, 9, '@', "Party"), vtest::Record(1990, 7, 10, '*', "Once")});
  EXPECT_EQ(c.v.NoteIndex[1], (core::NoteDate{7, 9, 2024}));
  // A '*' note keeps the year it was written in, even while 2024 is on the screen.
  EXPECT_EQ(c.v.NoteIndex[2], (core::NoteDate{7, 10, 1990}));
  c.Key(rt::KeyPageDown);
  c.Key(rt::KeyPageDown);  // September: no note
  EXPECT_EQ(c.v.NoteIndex[1].Year, 2024);
  // Twelve more pages lead to the same month one year on, so the year is the one part of the entry
  // that may differ.
  for (int i = 0; i < 12; ++i) c.Key(rt::KeyPageDown);  // September 2025
  EXPECT_EQ(c.v.CurYear, 2025);
  EXPECT_EQ(c.v.NoteIndex[1], (core::NoteDate{7, 9, 2025}));
}

// The word does not run on into the next line of its cell: ten of its characters show and the two
// lines below stay blank.
TEST(MonthGrid, LongWordIsCutAtTheCellEdge) {
  vtest::Calendar c;
  c.Start({2015, 2, 3}, true, {vtest::Record(2015, 2, 10, '*', std::string(60, 'x'))});
  EXPECT_EQ(c.CellLines(10), (Lines{"   10     ", "xxxxxxxxxx", "          ", "          "}));
}

// Both notes fall on 10 February 2015, the second through its every-year flag. The later record
// replaces the words of the earlier one and does not add to them, so table order matters for notes
// on the same day.
TEST(MonthGrid, LastNoteOfTheDayDecides) {
  vtest::Calendar c;
  c.Start({2015, 2, 3}, true,
          {vtest::Record(2015, 2, 10, '*', "First note"), vtest::Record(1990, 2, 10, '@', "Yearly one")});
  EXPECT_EQ(c.CellLines(10), (Lines{"   10     ", "Yearly    ", "one       ", "          "}));
}

// A note's text and the words expected from it, where an empty string stands for a line left
// blank.
struct WordsCase {
  std::string text;
  std::vector<std::string> words;
};

void PrintTo(const WordsCase& p, std::ostream* os) { *os << testing::PrintToString(p.text); }

class Words : public testing::TestWithParam<WordsCase> {};

// FirstWords returns views into the text it is given, so that text has to outlive them; here it is
// the test parameter, held by reference. The views are copied into strings just for the
// comparison. Empty words are left out of the pointer check, since an empty view need not point
// into the text.
TEST_P(Words, FirstWordsOfANote) {
  const std::string& text = GetParam().text;
  const std::vector<std::string_view> words = FirstWords(text);
  EXPECT_EQ(std::vector<std::string>(words.begin(), words.end()), GetParam().words);
  // Read where they lie: nothing of a long note is copied to draw them.
  for (std::string_view w : words)
    if (!w.empty()) EXPECT_TRUE(w.data() >= text.data() && w.data() + w.size() <= text.data() + text.size());
}

// At most three words are taken, split at single blanks, so two blanks in a row give an empty word
// between them and an empty note gives one empty word. Positions count from 1. In the last case
// the blank is at 46 and the second word has 47 to 49, which leaves "abc". With the blank at 50
// the first word is whole and the second is empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, Words,
    testing::Values(WordsCase{"Dentist 10am", {"Dentist", "10am"}},
                    WordsCase{"one two three four", {"one", "two", "three"}},
                    WordsCase{"a  b", {"a", "", "b"}},
                    WordsCase{"Dentist ", {"Dentist", ""}},
                    WordsCase{"", {""}},
                    // Line breaks are no separators.
                    WordsCase{"a\r\nb c", {"a\r\nb", "c"}},
                    // Without a blank, the word ends at position 49.
                    WordsCase{std::string(60, 'x'), {std::string(49, 'x')}},
                    WordsCase{std::string(49, 'x'), {std::string(49, 'x')}},
                    // A blank at 50: the word after it would start at 51, past the end.
                    WordsCase{std::string(49, 'x') + " tail", {std::string(49, 'x'), ""}},
                    // The last word runs only up to position 49.
                    WordsCase{std::string(45, 'x') + " abcdefgh", {std::string(45, 'x'), "abc"}}));

// The cell of today prints its number and the note's words in light red (C), where another day's
// words would be dark grey.
TEST(Today, WithoutMouseTodayIsRedOnBrightWhiteWithItsWords) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false, {vtest::Record(2015, 2, 10, '*', "Dentist 10am")});
  EXPECT_EQ(c.CellLines(10), (Lines{"   10     ", "Dentist   ", "10am      ", "          "}));
  EXPECT_EQ(c.CellFg(10), (Lines{"...CC.....", "CCCCCCC...", "CCCC......", ".........."}));
  // The highlight covers the full width of the cell, blanks included.
  EXPECT_EQ(c.Bg(vtest::CellRow(10), vtest::CellCol(10), 10), std::string(10, 'F'));
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{10});
  EXPECT_EQ(c.FocusedCell(), 10);
}

// With a mouse the background stays light grey across the whole week, but the cell still takes the
// focus. The three parts of the caption fit, as no note takes up lines.
TEST(Today, WithMouseTodayIsRedAndFocusedButNotHighlighted) {
  vtest::Calendar c;
  c.Start({2015, 2, 14}, true);
  EXPECT_EQ(c.CellLines(14), (Lines{"   14    ", "St.      ", "Valentine", "Day      "}));
  EXPECT_EQ(c.CellFg(14), (Lines{"...CC....", "CCC......", "CCCCCCCCC", "CCC......"}));
  EXPECT_EQ(c.Bg(vtest::CellRow(14), 1, 70), std::string(70, '7'));
  EXPECT_TRUE(c.HighlightedCells().empty());
  EXPECT_EQ(c.FocusedCell(), 14);
  EXPECT_EQ(c.v.TodayCell, 14);
}

// The red of today replaces the light cyan of a day with a note, so a hidden note on today leaves
// no trace in the cell.
TEST(Today, HiddenNoteOnTodayShowsNoWords) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true, {vtest::Record(2015, 2, 10, ' ', "Secret plan")});
  EXPECT_EQ(c.CellLines(10), (Lines{"   10     ", "          ", "          ", "          "}));
  EXPECT_EQ(c.CellFg(10)[0], "...CC.....");
}

// Which day of the 24/31 pair is today, and whether there is a mouse, which decides on the
// highlight.
struct FoldedTodayCase {
  int day;
  bool mouse;
};

void PrintTo(const FoldedTodayCase& p, std::ostream* os) { *os << "day " << p.day << (p.mouse ? " mouse" : ""); }

class FoldedToday : public testing::TestWithParam<FoldedTodayCase> {};

// Either day of a folded pair keeps the pair in its cell, both numbers red.
TEST_P(FoldedToday, KeepsThePairAndTakesTheMark) {
  const FoldedTodayCase& p = GetParam();
  vtest::Calendar c;
  // August 2014 starts on a Friday, so the 24th is in cell 5 + 24 = 29 and the 31st would be in
  // cell 36. Both must give cell 29 as today's. The note's words stay dark grey here, unlike those
  // of today in an ordinary cell, and the slash stays black.
  c.Start({2014, 8, p.day}, p.mouse, {vtest::Record(2014, 8, 24, '*', "Beach day")});
  EXPECT_EQ(c.CellLines(29), (Lines{" 24/31    ", "Beach     ", "day       ", "          "}));
  EXPECT_EQ(c.CellFg(29), (Lines{".CC0CC....", "88888.....", "888.......", ".........."}));
  EXPECT_EQ(c.v.TodayCell, 29);
  EXPECT_EQ(c.FocusedCell(), 29);
  EXPECT_EQ(c.Bg(vtest::CellRow(29), vtest::CellCol(29), 10), std::string(10, p.mouse ? '7' : 'F'));
  // Cell 36 is where the 31st would lie without the fold; marking today must not bring it back.
  EXPECT_FALSE(c.F().Picture1[36].Visible);
  EXPECT_FALSE(c.F().Picture1[37].Visible);
}

INSTANTIATE_TEST_SUITE_P(PairDays, FoldedToday,
                         testing::Values(FoldedTodayCase{24, false}, FoldedTodayCase{31, false},
                                         FoldedTodayCase{31, true}));

TEST(KeepHighlight, RedrawKeepsTheHighlightWhereTheCallerPutIt) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false);
  forms::TForm1& f = c.F();
  // Moves the highlight from the 10th to the 20th by hand, background and focus together, as a
  // caller has to before a redraw that keeps it.
  f.Picture1[10].BackColor = rt::LightGrey;
  f.Picture1[20].BackColor = rt::BrightWhite;
  f.Picture1[20].SetFocus();
  DrawMonth(c.v, Redraw::KeepHighlight);
  // The checks read the screen and the focus, so pending work is done first.
  c.app.Pump();
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{20});
  EXPECT_EQ(c.FocusedCell(), 20);
  EXPECT_EQ(c.CellFg(10)[0], "...CC.....");  // today keeps its colour
  // A normal redraw puts the highlight back on today.
  DrawMonth(c.v);
  // Without the second argument today takes back both the background and the focus, and the 20th
  // loses its highlight.
  c.app.Pump();
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{10});
  EXPECT_EQ(c.FocusedCell(), 10);
}

TEST(KeepHighlight, FoldedCellWithANoteKeepsItsBackground) {
  vtest::Calendar c;
  c.Start({2014, 11, 9}, false, {vtest::Record(2014, 11, 23, '*', "Call mom")});
  c.Key(rt::KeyDown);  // 9th (cell 15) to the 16th (cell 22)
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{22});
  // The highlight is on another day, so the note may colour the folded cell's number but must
  // leave its background grey.
  EXPECT_EQ(c.Bg(vtest::CellRow(29), vtest::CellCol(29), 10), std::string(10, '7'));
  EXPECT_EQ(c.CellFg(29)[0], ".BB000....");
  c.Key(rt::KeyDown);  // onto the folded cell
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{29});
  EXPECT_EQ(c.Bg(vtest::CellRow(29), vtest::CellCol(29), 10), std::string(10, 'F'));
  // The cell that was left goes back to grey, so one day at a time is highlighted.
  EXPECT_EQ(c.Bg(vtest::CellRow(22), vtest::CellCol(22), 10), std::string(10, '7'));
}

// King's caption has four parts and three lines are free below the number, so "Day" is missing
// from the cell though it is in the table.
TEST(MonthGrid, JanuaryRecomputesTheMovableHolidays) {
  vtest::Calendar c;
  c.Start({2000, 1, 5}, true);
  // Martin Luther King Day: third Monday, 17 January 2000 (the 1st is a Saturday).
  EXPECT_EQ(c.CellLines(c.DayCell(17)), (Lines{"   17     ", "Martin    ", "Luther    ", "King      "}));
  // The year is set directly and not by a key, so the holidays can only move through DrawMonth
  // itself.
  c.v.CurYear = 2001;
  DrawMonth(c.v);
  c.app.Pump();
  // The old date must be cleared, or the holiday would show twice. 1 January 2001 is a Monday,
  // which makes the 15th the third one. In the table '\r' parts the lines of a caption.
  EXPECT_EQ(c.v.HolidayTable[1][17], "");
  EXPECT_EQ(c.v.HolidayTable[1][15], "Martin\rLuther\rKing\rDay");
}

}  // namespace
