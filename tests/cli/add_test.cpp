// vesta add: one note stored on its day and saved, never while an
// interactive VESTA has the notes open.
#include <gtest/gtest.h>

#include "cli/command.h"
#include "cli_fixture.h"
#include "notes/lock.h"

namespace {

using vtest::Cli;
using vtest::Record;

// Runs the add command through the Cli fixture and checks its exit status, what it prints and what
// is left in the notes file. One table holds the command lines that store, extend or replace a
// note, and a second holds those turned down with status 2. The remaining tests take the FileLock
// themselves, or name a file in a directory that is not there, and expect status 1 from the run.
// Records are spelled as day key, one mark character and text, so kDec12 + "*Dentist" is a whole
// record without a separator.
const std::string kDec12 = notes::NoteKey(core::DateSerial(2026, 12, 12));

// Filled by position, so a new field has to be given at the same place in the cases below. Both
// before and after list whole records in file order.
struct AddCase {
  const char* name;
  std::vector<std::string> before;
  std::vector<std::string> args;  // after "add"
  std::vector<std::string> after;
  std::string out;
};
// Found by GoogleTest through argument-dependent lookup, so a failing case is shown by its name.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class Add : public ::testing::TestWithParam<AddCase> {};

TEST_P(Add, StoresTheNoteAndSaves) {
  const AddCase& c = GetParam();
  Cli cli;
  if (!c.before.empty()) cli.Notes(c.before);
  std::vector<std::string> args = {"add"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const vtest::Result r = cli.Run(args);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out, c.out);
  // The whole file is compared, so the records of other days must keep their order and bytes.
  // Added text follows a CR LF: "*Dentist" and "bring the card" give "*Dentist\r\nbring the card",
  // while a note without text takes the new text with no line break before it.
  EXPECT_EQ(cli.CalDatBytes(), vtest::CalDat(c.after));
}

const char* kStored = "Stored a new note on Saturday December 12, 2026.\n";
const char* kAdded = "Added to the note of Saturday December 12, 2026.\n";

// The mark after the key follows the options: * with none, @ with --every-year, ^ with
// --every-year and --hidden together. CharactersOutsideThePcSet counts six: two curly quotes, two
// dashes, the euro sign and 日. Only 日 becomes ?, while ë has a code of its own, 89 hex, and is not
// counted. EarliestDay writes its key out instead of calling NoteKey, so it also pins the stored
// form of the key.
INSTANTIATE_TEST_SUITE_P(
    Cases, Add,
    ::testing::Values(
        AddCase{"NewNote", {}, {"2026-12-12", "Dentist 10am"}, {kDec12 + "*Dentist 10am"}, kStored},
        AddCase{"HiddenEveryYear",
                {},
                {"1990-07-04", "Birthday", "--every-year", "--hidden"},
                {Record(1990, 7, 4, '^', "Birthday")},
                "Stored a new note on Wednesday July 4, 1990.\n"},
        AddCase{"AfterTheDaysNote",
                {Record(2026, 12, 1, '*', "Other day"), kDec12 + "*Dentist"},
                {"2026-12-12", "bring the card"},
                {Record(2026, 12, 1, '*', "Other day"), kDec12 + "*Dentist\r\nbring the card"},
                kAdded},
        AddCase{"KeepsTheNotesChoices",
                {kDec12 + "@Dentist"},
                {"2026-12-12", "bring the card", "--hidden"},
                {kDec12 + "@Dentist\r\nbring the card"},
                "Added to the note of Saturday December 12, 2026. It keeps its own choices; --replace "
                "changes them.\n"},
        AddCase{"Replace",
                {kDec12 + "*Dentist"},
                {"--replace", "2026-12-12", "Moved", "--every-year"},
                {kDec12 + "@Moved"},
                "Replaced the note of Saturday December 12, 2026.\n"},
        AddCase{"NeverAnEveryYearNoteOfAnotherYear",
                {Record(2025, 12, 12, '@', "Birthday")},
                {"2026-12-12", "Dentist"},
                {Record(2025, 12, 12, '@', "Birthday"), kDec12 + "*Dentist"},
                kStored},
        AddCase{"OnlyTheFirstNoteOfTheDay",
                {kDec12 + "*One", kDec12 + "*Two"},
                {"2026-12-12", "more"},
                {kDec12 + "*One\r\nmore", kDec12 + "*Two"},
                kAdded},
        AddCase{"ANoteWithoutText", {kDec12 + "*"}, {"2026-12-12", "Dentist"}, {kDec12 + "*Dentist"}, kAdded},
        AddCase{"LinesOfTheText",
                {},
                {"2026-12-12", "first\nsecond\r\nthird"},
                {kDec12 + "*first\r\nsecond\r\nthird"},
                kStored},
        AddCase{"CharactersOutsideThePcSet",
                {},
                {"2026-12-12", "“Ann” — 5 € – Zoë 日"},
                {kDec12 + "*\"Ann\" -- 5 EUR - Zo\x89 ?"},
                "Stored a new note on Saturday December 12, 2026. 6 characters outside the PC set were "
                "transliterated, 1 of them as ?.\n"},
        AddCase{"TheSeparatorsGlyph",
                {},
                {"2026-12-12", "ε = 0.1"},
                {kDec12 + "*\xFE = 0.1"},
                "Stored a new note on Saturday December 12, 2026. 1 character that CAL.DAT keeps between "
                "notes was replaced by ■.\n"},
        AddCase{"EarliestDay", {}, {"1753-01-01", "First"}, {"E3688*First"}, "Stored a new note on Monday January 1, 1753.\n"}),
    [](const ::testing::TestParamInfo<AddCase>& i) { return i.param.name; });

// Here err is only the middle of the message; the test puts the command's name before it and the
// pointer to --help after it.
struct UsageCase {
  std::vector<std::string> args;
  const char* err;
};
class AddUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(AddUsage, WritesNothing) {
  Cli cli;
  // A note already on the day lets the test see that a refused command neither adds to it nor
  // replaces it.
  cli.Notes({kDec12 + "*Dentist"});
  std::vector<std::string> args = {"add"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const vtest::Result r = cli.Run(args);
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, std::string("vesta add: ") + GetParam().err + "; see vesta add --help\n");
  EXPECT_EQ(cli.CalDatBytes(), vtest::CalDat({kDec12 + "*Dentist"}));
}
// An empty TEXT is told apart from a missing one, and a day that does not exist from one outside
// the calendar: 2079-01-01 is the first day past the last year, 2078.
INSTANTIATE_TEST_SUITE_P(
    Words, AddUsage,
    ::testing::Values(UsageCase{{"2026-12-12"}, "give the DATE and the TEXT"},
                      UsageCase{{"2026-12-12", "a", "b"}, "give one TEXT (quote a text with blanks)"},
                      UsageCase{{"2026-12-12", ""}, "the TEXT is empty"},
                      UsageCase{{"2026-13-01", "x"}, "there is no day 2026-13-01"},
                      UsageCase{{"2079-01-01", "x"}, "2079-01-01 is outside the calendar's years, 1753-2078"},
                      UsageCase{{"2026-12-12", "x", "--daily"}, "unknown option --daily"}));

// Members are destroyed in reverse order, so held goes before cli does.
class AddLocked : public ::testing::Test {
 protected:
  void SetUp() override {
    cli.Notes({kDec12 + "*Dentist"});
    core::Calendar c;
    c.ProgramDir = cli.dir.str();
    // A fatal failure in SetUp keeps the test body from running, so the refusals are never checked
    // without the lock in place.
    ASSERT_EQ(held.AcquireForNotes(notes::NotesPath(c)), FileLock::Result::Held);
  }
  Cli cli;
  FileLock held;  // as an interactive VESTA holds it for its whole run
};

TEST_F(AddLocked, IsRefusedAndLosesNothing) {
  const std::string before = cli.CalDatBytes();
  const vtest::Result r = cli.Run({"add", "2026-12-12", "more"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "CAL.DAT is in use by another VESTA.\n");
  EXPECT_EQ(cli.CalDatBytes(), before);

  // Reading goes on meanwhile; once the other VESTA ends, add works.
  EXPECT_EQ(cli.Run({"search", "dentist"}).Status, 0);
  // The same command that was refused now succeeds, which shows that the lock alone stood in its
  // way.
  held.Release();
  EXPECT_EQ(cli.Run({"add", "2026-12-12", "more"}).Status, 0);
  EXPECT_EQ(cli.CalDatBytes(), vtest::CalDat({kDec12 + "*Dentist\r\nmore"}));
}

TEST_F(AddLocked, ImportIsRefusedToo) {
  const std::string before = cli.CalDatBytes();
  // One complete event on the day that already has a note, so an import that went ahead would have
  // something to store.
  vtest::WriteFile(cli.File("in.ics"),
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:1\r\n"
                   "DTSTART;VALUE=DATE:20261212\r\nSUMMARY:more\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  const vtest::Result r = cli.Run({"import", cli.File("in.ics")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "CAL.DAT is in use by another VESTA.\n");
  EXPECT_EQ(cli.CalDatBytes(), before);
}

// The lock is the notes file's own, wherever the rule finds that file: an
// interactive VESTA on a file named with --file keeps add out of it, and a
// lock beside the program does not.
TEST(AddLockedElsewhere, FollowsTheNotesFileNotTheProgram) {
  Cli cli;
  const std::string file = cli.File("elsewhere.dat");
  vtest::WriteFile(file, vtest::CalDat({kDec12 + "*Dentist"}));
  {
    // The inner block ends this lock's life before the second add, which needs the lock on the
    // same file.
    FileLock held;
    ASSERT_EQ(held.AcquireForNotes(file), FileLock::Result::Held);
    const vtest::Result r = cli.Run({"add", "2026-12-12", "more"}, file);
    EXPECT_EQ(r.Status, 1);
    // The message says CAL.DAT even though the file in use is elsewhere.dat.
    EXPECT_EQ(r.Err, "CAL.DAT is in use by another VESTA.\n");
    EXPECT_EQ(vtest::ReadFile(file), vtest::CalDat({kDec12 + "*Dentist"}));
  }
  core::Calendar besideProgram;
  besideProgram.ProgramDir = cli.dir.str();
  FileLock other;
  ASSERT_EQ(other.AcquireForNotes(notes::NotesPath(besideProgram)), FileLock::Result::Held);
  EXPECT_EQ(cli.Run({"add", "2026-12-12", "more"}, file).Status, 0);
  EXPECT_EQ(vtest::ReadFile(file), vtest::CalDat({kDec12 + "*Dentist\r\nmore"}));
}

// Nothing goes to standard output, so the "Stored" line must not be printed before the save has
// succeeded. Unlike the lock's message, this one names the full path.
TEST(AddFails, WhenTheNotesFileCannotBeSaved) {
  Cli cli;
  const std::string missing = cli.File("no/such/dir/CAL.DAT");
  const vtest::Result r = cli.Run({"add", "2026-12-12", "Dentist"}, missing);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "vesta add: " + missing + " could not be saved: Path not found\n");
}

}  // namespace
