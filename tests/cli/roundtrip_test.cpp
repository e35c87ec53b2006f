// Export, then import into an empty calendar: the same CAL.DAT, byte for byte.
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace {

using vtest::Cli;
using vtest::Record;

// The records must lie on different days, since notes of one day are joined on import and the
// files would then differ.
struct Case {
  const char* name;
  std::vector<std::string> records;
};
// Keeps reports to the case's name, which matters with a case of thirty thousand records.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every byte a note can hold and get back: all but NUL (its glyph is the
// blank), CR and LF apart from CR LF, and the separator 238.
std::string EveryByte() {
  std::string text;
  // The counter is an int because a one-byte type could never reach 256 and the loop would not
  // end. It adds 252 characters, the 255 values less the three left out.
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n' && b != 238) text += static_cast<char>(b);
  return text + "\r\nend";
}

// Builds n notes that differ in day, flag, text and length and whose order in the table is not
// that of their dates.
std::vector<std::string> Many(int n) {
  std::vector<std::string> records;
  for (int i = 0; i < n; ++i) {
    // The step 7919 is a prime that does not divide the number of days in the calendar, about
    // 119,000, so no day comes twice until all have been used. After 15 steps the sum passes the
    // end and wraps, so note 16 lies on an earlier day than note 1. For 30000 notes the product
    // stays near 238 million, within an int.
    const core::DaySerial day = core::MinSerial + (i * 7919) % (core::MaxSerial - core::MinSerial + 1);
    // Takes the four flags in turn, so yearly and hidden notes are spread through the table.
    const char flag = "*@ ^"[i % 4];
    // The second line is 10 to 99 characters long, so some of them need folding in the iCalendar
    // file and some do not.
    records.push_back(notes::NoteKey(day) + flag + "Note " + std::to_string(i) + ": call the office\r\n" +
                      std::string(static_cast<std::size_t>(10 + i % 90), static_cast<char>('a' + i % 26)));
  }
  return records;
}

class RoundTrip : public ::testing::TestWithParam<Case> {};

// Two separate directories are used, so the import starts without a CAL.DAT and each byte of the
// second file comes from the calendar file. Equal bytes also mean that the order of the table is
// kept.
TEST_P(RoundTrip, GivesBackTheSameCalDat) {
  Cli from;
  from.Notes(GetParam().records);
  const std::string ics = from.File("notes.ics");
  const vtest::Result out = from.Run({"export", ics});
  ASSERT_EQ(out.Status, 0) << out.Err;

  Cli to;
  const vtest::Result in = to.Run({"import", ics});
  ASSERT_EQ(in.Status, 0) << in.Err;
  const std::size_t n = GetParam().records.size();
  EXPECT_EQ(in.Out, ics + ": " + std::to_string(n) + " imported (" + std::to_string(n) +
                        (n == 1 ? " new note" : " new notes") + ", 0 joined to a note of their day); 0 simplified; 0 skipped.\n");
  EXPECT_EQ(to.CalDatBytes(), from.CalDatBytes());
}

// The cases aim at what the format could lose: blanks at either end, empty lines, its own escape
// characters and folding. The long line has characters of one, two and three bytes in UTF-8, so
// folds counted in bytes fall in the midst of them. The dates of the edges include those where the
// key changes sign or width, and their texts name the key.
INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrip,
    ::testing::Values(
        Case{"OneNote", {Record(1990, 5, 7, '*', "Dentist")}},
        Case{"TheFourFlags",
             {Record(2026, 12, 12, '*', "shown"), Record(1990, 7, 4, '@', "every year"),
              Record(2026, 12, 14, ' ', "hidden"), Record(2030, 1, 1, '^', "hidden every year")}},
        Case{"Lines", {Record(2026, 1, 2, '*', "first\r\nsecond\r\n\r\nfourth")}},
        Case{"EndsWithALineBreak", {Record(2026, 1, 2, '*', "text\r\n")}},
        Case{"StartsWithAnEmptyLine", {Record(2026, 1, 2, '*', "\r\nafter it")}},
        Case{"OnlyBlanks", {Record(2026, 1, 2, '*', "   ")}},
        Case{"BlanksAtTheEnds", {Record(2026, 1, 2, '*', "  indented\r\n\tand trailing \t ")}},
        Case{"ABackslashBeforeTrailingBlanks", {Record(2026, 1, 2, '*', "ends in \\  ")}},
        Case{"TheFormatsOwnCharacters", {Record(2026, 1, 2, '*', "a;b,c\\d:e \"q\" \\n")}},
        Case{"ALongFoldedLine",
             {Record(2026, 1, 2, '*', std::string(40, '\x82') + std::string(100, '\xC9') + std::string(50, 'x') + "\xAB\xE1\xFF")}},
        Case{"EveryByte", {Record(2026, 1, 2, '@', EveryByte())}},
        Case{"TheCalendarsEdges",
             {Record(1753, 1, 1, '*', "first day"), Record(1872, 8, 13, '*', "-9999"), Record(1899, 12, 29, '*', "-0001"),
              Record(1899, 12, 30, '*', "00000"), Record(1927, 5, 18, '*', "10000"), Record(2078, 12, 31, '*', "last day")}},
        Case{"ALeapDayEveryYear", {Record(2024, 2, 29, '@', "leap")}},
        Case{"TableOrderNotDateOrder", Many(50)},
        // Large enough to be parsed in many pieces side by side.
        Case{"ThirtyThousandNotes", Many(30000)}),
    [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// Here the bytes do not come back the same. Two joins One at the place of the first note of that
// day and takes over its flag '*', so it no longer repeats every year. The export announces this
// and the import counts it.
TEST(RoundTripOfSharedDays, JoinsTheNotesOfADayAndSaysSo) {
  Cli from;
  from.Notes({Record(2026, 12, 12, '*', "One"), Record(2026, 12, 13, '*', "Other"), Record(2026, 12, 12, '@', "Two")});
  const std::string ics = from.File("notes.ics");
  const vtest::Result out = from.Run({"export", ics});
  ASSERT_EQ(out.Status, 0);
  EXPECT_EQ(out.Out, "Exported 3 notes to " + ics +
                         ". 1 note shares its day with another; importing the file joins them.\n");

  Cli to;
  const vtest::Result in = to.Run({"import", ics});
  EXPECT_EQ(in.Out, ics + ": 3 imported (2 new notes, 1 joined to a note of their day); 0 simplified; 0 skipped.\n");
  EXPECT_EQ(to.CalDatBytes(), vtest::CalDat({Record(2026, 12, 12, '*', "One\r\nTwo"), Record(2026, 12, 13, '*', "Other")}));
}

}  // namespace
