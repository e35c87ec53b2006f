/*
 * Checks how days become five-character note keys and back, and how a calendar's note table is
 * read from bytes and written to bytes. A record is a key, one flag character and then text, so
 * tables of literal records serve as input throughout. The key tests come first because the index
 * tests rely on the same key reading. The table tests fill a fresh calendar through WithRecords or
 * LoadFromBytes, then compare copies of its records and index rows with plain vectors.
 */
#include "notes/notes.h"
#include "notes/table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sys/errors.h"

namespace {

using core::NoteDate;

// A string rather than a char, because adding a char to a literal such as "33000*a" would move a
// pointer instead of appending.
const std::string kSep(1, notes::NoteSeparator);

std::vector<std::string> Records(const core::Calendar& c) {
  return std::vector<std::string>(c.NoteTable.begin(), c.NoteTable.end());
}

std::vector<NoteDate> Index(const core::Calendar& c) {
  return std::vector<NoteDate>(c.NoteIndex.begin(), c.NoteIndex.end());
}

core::Calendar WithRecords(const std::vector<std::string>& records) {
  core::Calendar c;
  notes::SetNotes(c, records);
  return c;
}

// From -10000 down, a letter replaces both the minus sign and the ten-thousands digit, which keeps
// the key at five characters: -53688 has 5 ten-thousands, hence E, and the remainder 3688 gives
// "E3688".
TEST(NoteKey, KnownKeys) {
  const struct {
    core::DaySerial serial;
    const char* key;
  } cases[] = {
      {-53688, "E3688"}, {-50000, "E0000"}, {-49999, "D9999"}, {-20001, "B0001"},
      {-10000, "A0000"}, {-9999, "-9999"},  {-1000, "-1000"},  {-999, "-0999"},
      {-1, "-0001"},     {0, "00000"},      {2, "00002"},      {42, "00042"},
      {9999, "09999"},   {10000, "10000"},  {33000, "33000"},  {65380, "65380"},
  };
  for (const auto& c : cases) EXPECT_EQ(notes::NoteKey(c.serial), c.key) << c.serial;
}

TEST(NoteKey, OutOfRangeIsIllegalFunctionCall) {
  for (core::DaySerial s : {core::MinSerial - 1, core::MaxSerial + 1}) {
    try {
      notes::NoteKey(s);
      // Without this line a call that throws nothing would pass the test unnoticed.
      ADD_FAILURE() << s << " accepted";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number(), 5);
    }
  }
}

// Every day of the calendar: a five-character key of its own that reads back
// to that day, and the plain decimal serial wherever that has five characters.
TEST(NoteKey, EveryDayHasAUniqueFiveCharacterKeyThatReadsBack) {
  std::set<std::string> seen;
  for (core::DaySerial s = core::MinSerial; s <= core::MaxSerial; ++s) {
    const std::string key = notes::NoteKey(s);
    ASSERT_EQ(key.size(), 5u) << s;
    const NoteDate want{core::Month(s), core::Day(s), core::Year(s)};
    // The key must read the same before a flag and text, before a lone blank and at the very end
    // of the record.
    ASSERT_EQ(notes::KeyToDate(key + "*Dentist"), want) << key;
    ASSERT_EQ(notes::KeyToDate(key + " "), want) << key;
    ASSERT_EQ(notes::KeyToDate(key), want) << key;
    const std::string decimal = core::DecimalText(s);
    // Applies to serials such as -9999 and 10000; 42 has only two digits, so its key is padded and
    // differs from the decimal text.
    if (decimal.size() == 5) ASSERT_EQ(key, decimal) << s;
    ASSERT_TRUE(seen.insert(key).second) << "duplicate key " << key;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(core::MaxSerial - core::MinSerial + 1));
}

// A number is read from the start of the key up to the first character that does not fit, so
// "12a45" is 12, which is 11 January 1900. The letter form needs a capital A to E and four digits;
// "E368*x" therefore reads as 0, which is the real day 30 December 1899. That differs from {0, 0,
// 0}, the answer for a number outside the calendar, where NoteKey would throw instead.
TEST(KeyToDate, ReadsKeysOfEveryForm) {
  const struct {
    const char* record;
    NoteDate date;
  } cases[] = {
      {"33000*Dentist", {5, 7, 1990}},
      {"E3688@New year", {1, 1, 1753}},
      {"A0000 x", {8, 13, 1872}},
      {"-0999^x", {4, 5, 1897}},
      {"00002*x", {1, 1, 1900}},
      // Keys written as plain decimal, shorter than five characters.
      {"2*abc", {1, 1, 1900}},
      {"-999*", {4, 5, 1897}},
      {"-1*xy", {12, 29, 1899}},
      {"12a45", {1, 11, 1900}},
      // Only the first five characters are the key.
      {"330001", {5, 7, 1990}},
      // No digits at all read as 0.
      {"", {12, 30, 1899}},
      {"*note", {12, 30, 1899}},
      {"abcde*x", {12, 30, 1899}},
      {"-", {12, 30, 1899}},
      {"--123", {12, 30, 1899}},
      {" 3300", {12, 30, 1899}},
      {"F0000*x", {12, 30, 1899}},
      {"e3688*x", {12, 30, 1899}},
      {"E368*x", {12, 30, 1899}},
      // Numbers outside the calendar give no date.
      {"99999*x", {0, 0, 0}},
      {"65381*x", {0, 0, 0}},
      {"E3689*x", {0, 0, 0}},
      {"E9999*x", {0, 0, 0}},
      // The edges are dates.
      {"65380*x", {12, 31, 2078}},
  };
  for (const auto& c : cases) EXPECT_EQ(notes::KeyToDate(c.record), c.date) << c.record;
}

// The flag is the sixth character and the text starts at the seventh. A record too short to have a
// flag gives a NUL character and empty text.
TEST(Record, FlagAndText) {
  const struct {
    const char* record;
    char flag;
    const char* text;
  } cases[] = {
      {"33000*Dentist", '*', "Dentist"},
      {"33000@Birthday\r\nParty", '@', "Birthday\r\nParty"},
      {"33000 x", ' ', "x"},
      {"33000^", '^', ""},
      {"3300", '\0', ""},
      {"", '\0', ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(notes::NoteFlagOf(c.record), c.flag) << c.record;
    EXPECT_EQ(notes::NoteTextOf(c.record), c.text) << c.record;
  }
}

TEST(NotesPath, BesideTheProgram) {
  core::Calendar c;
  c.ProgramDir = "/opt/vesta";
  EXPECT_EQ(notes::NotesPath(c), "/opt/vesta/CAL.DAT");
  // A root directory already ends in a slash, and a second one must not be added.
  c.ProgramDir = "/";
  EXPECT_EQ(notes::NotesPath(c), "/CAL.DAT");
}

struct SplitCase {
  // Holds its own length, since one case has a NUL inside a record and a C string would end there.
  std::string bytes;
  std::vector<std::string> records;
};

// The unclosed tail counts as a record from seven characters on: "33000*D" stays and "33000*"
// goes. Closed by a separator, the same "33000*" is kept, and so is an empty record, so two
// separators alone give two records. Line breaks, 0x1A and NUL are ordinary text and end nothing.
TEST(LoadFromBytes, SplitsAtEverySeparator) {
  const SplitCase cases[] = {
      {"", {}},
      // A last record without its separator is kept when it has some text.
      {"33000*Dentist", {"33000*Dentist"}},
      {"33000*D", {"33000*D"}},
      {"33000*", {}},
      {"3300", {}},
      {"33000*a" + kSep + "33001*tail", {"33000*a", "33001*tail"}},
      {"33000*a" + kSep + "33001^", {"33000*a"}},
      {"33000*a" + kSep + "33001*\r\n", {"33000*a", "33001*\r\n"}},
      {"33000*Dentist" + kSep, {"33000*Dentist"}},
      {kSep + kSep, {"", ""}},
      {"33000*a" + kSep + kSep + "33001*b" + kSep, {"33000*a", "", "33001*b"}},
      {"33000*line 1\r\nline 2" + kSep, {"33000*line 1\r\nline 2"}},
      {std::string("33000*a\x1A" "b") + kSep + "33001*c" + kSep, {"33000*a\x1A" "b", "33001*c"}},
      {std::string("33000*a\0b", 9) + kSep, {std::string("33000*a\0b", 9)}},
      {"33000*" + kSep, {"33000*"}},
  };
  for (const SplitCase& c : cases) {
    core::Calendar cal;
    notes::LoadFromBytes(cal, c.bytes);
    EXPECT_EQ(Records(cal), c.records);
    // NoteCount is held apart from the table and the index, so all three must agree after a load.
    EXPECT_EQ(cal.NoteCount, static_cast<int>(c.records.size()));
    EXPECT_EQ(cal.NoteIndex.size(), c.records.size());
  }
}

TEST(LoadFromBytes, BuildsTheIndex) {
  core::Calendar c;
  notes::LoadFromBytes(c, "33000*Dentist" + kSep + kSep + "99999*far" + kSep + "E3688@first" +
                              kSep + "x*no number" + kSep);
  // Each record has a row, even when it is empty or its key gives no date; otherwise later rows
  // would no longer line up with their records.
  const std::vector<NoteDate> want = {
      {5, 7, 1990}, {12, 30, 1899}, {0, 0, 0}, {1, 1, 1753}, {12, 30, 1899}};
  EXPECT_EQ(Index(c), want);
}

// Loading one record over three shows that neither old records nor old index rows remain behind
// it.
TEST(LoadFromBytes, ReplacesTheTableThatWasThere) {
  core::Calendar c = WithRecords({"33000*old", "33001*older", "33002*oldest"});
  notes::LoadFromBytes(c, "34700*new" + kSep);
  EXPECT_EQ(Records(c), std::vector<std::string>{"34700*new"});
  EXPECT_EQ(Index(c), std::vector<NoteDate>({{1, 1, 1995}}));
  EXPECT_EQ(c.NoteCount, 1);
}

// Saving is stricter than loading: a record of six characters or fewer is left out together with
// its separator, even though LoadFromBytes accepts it when closed.
TEST(SaveToBytes, WritesRecordsWithTextEachClosedBySeparator) {
  const struct {
    std::vector<std::string> records;
    std::string bytes;
  } cases[] = {
      {{}, ""},
      {{"33000*Dentist"}, "33000*Dentist" + kSep},
      {{"33000*"}, ""},  // six characters: key and flag, no text
      {{"", "33000"}, ""},
      {{"33000*a", "33001@", "33002^b\r\nc", ""}, "33000*a" + kSep + "33002^b\r\nc" + kSep},
      {{"E3688 x", "-0999@y"}, "E3688 x" + kSep + "-0999@y" + kSep},
  };
  for (const auto& c : cases) EXPECT_EQ(notes::SaveToBytes(WithRecords(c.records)), c.bytes);
}

TEST(SaveToBytes, SlotsAboveNoteCountAreIgnored) {
  core::Calendar c = WithRecords({"33000*kept", "33001*beyond"});
  // Lowered by hand while both records stay in the table, so the save must go by the count and not
  // by the table's size.
  c.NoteCount = 1;
  EXPECT_EQ(notes::SaveToBytes(c), "33000*kept" + kSep);
}

// A save and a load may renumber notes: the record with key E3688 moves from the fourth place to
// the second, because the two before it without text are dropped. "33002 \r\n" survives, as a line
// break alone counts as text.
TEST(SaveToBytes, LoadsBackWithoutTheRecordsThatHaveNoText) {
  const core::Calendar c =
      WithRecords({"33000*a", "", "33001*", "E3688@b\x1A", "33002 \r\n", "33003^c"});
  core::Calendar back;
  notes::LoadFromBytes(back, notes::SaveToBytes(c));
  EXPECT_EQ(Records(back),
            (std::vector<std::string>{"33000*a", "E3688@b\x1A", "33002 \r\n", "33003^c"}));
}

}  // namespace
