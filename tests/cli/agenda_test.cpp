// vesta agenda: the coming days with their holidays and the notes the month
// view shows on them, as plain text or in the month view's colours.
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace {

using vtest::Cli;
using vtest::Record;

// GoogleTest builds a new fixture object for each test, so each one starts with its own temporary
// directory, no CAL.DAT, output not to a terminal and a today of 10 December 2026. The dates
// expected below rest on that today unless a test passes --from or sets cli.today.
class Agenda : public ::testing::Test {
 protected:
  Cli cli;
};

// Without options the span is today and the six days after it, here 10 to 16 December, so the note
// of the 17th falls just outside. The flags decide the rest: '@' and '^' match month and day in
// whatever year the record has, while '*' and ' ' need the exact date, which drops the note of
// 2025. ' ' and '^' give the [hidden] mark. Days with nothing to show get no heading, and a note's
// second line is indented further than its first.
TEST_F(Agenda, ShowsTheNextSevenDaysNotesInTableOrderWithHiddenOnesMarked) {
  cli.Notes({
      Record(2026, 12, 12, '*', "Dentist 10am\r\nbring the card"),
      Record(1990, 12, 14, '@', "Grandma's birthday"),  // every year, from an earlier year
      Record(2026, 12, 12, ' ', "Call the bank"),
      Record(2030, 12, 15, '^', "Anniversary"),          // every year, from a later year
      Record(2025, 12, 16, '*', "Last year only"),
      Record(2026, 12, 17, '*', "Past the seven days"),
      "99999*A key that gives no date",
  });
  const vtest::Result r = cli.Run({"agenda"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out,
            "Saturday December 12, 2026\n"
            "  Dentist 10am\n"
            "    bring the card\n"
            "  [hidden] Call the bank\n"
            "\n"
            "Monday December 14, 2026\n"
            "  Grandma's birthday\n"
            "\n"
            "Tuesday December 15, 2026\n"
            "  [hidden] Anniversary\n");
}

// Twenty days from 30 December are two in 2026 and eighteen in 2027, so 18 January is the last day
// of the span and an end one day short would lose it. On 1 January the holiday stands before the
// note.
TEST_F(Agenda, HolidaysOfEachYearAcrossTheTurnOfTheYear) {
  cli.Notes({Record(2000, 1, 1, '@', "Call Mum")});
  const vtest::Result r = cli.Run({"agenda", "--from", "2026-12-30", "--days", "20"});
  EXPECT_EQ(r.Status, 0);
  // 18 January is Martin Luther King Day in 2027 (the third Monday), not
  // the 19th as in 2026.
  EXPECT_EQ(r.Out,
            "Friday January 1, 2027\n"
            "  New Year's Day\n"
            "  Call Mum\n"
            "\n"
            "Wednesday January 6, 2027\n"
            "  Epiphany\n"
            "\n"
            "Monday January 18, 2027\n"
            "  Martin Luther King Day\n");
}

// A caption's lines, broken for the day cell, make one line again.
struct CaptionCase {
  // The day is passed to --from as it stands, so it must be written YYYY-MM-DD.
  const char* day;
  // The caption without the two blanks of indentation, which the test adds itself.
  const char* line;
};
class AgendaCaption : public ::testing::TestWithParam<CaptionCase> {};

// With --days 1 the output is one heading and the caption below it. The text after the first line
// break is compared whole, so a caption still broken over two lines fails. If nothing was printed,
// find gives npos, adding 1 wraps to 0, and the comparison fails on an empty text rather than
// throwing.
TEST_P(AgendaCaption, IsTheDayCellsCaptionOnOneLine) {
  Cli cli;
  const vtest::Result r = cli.Run({"agenda", "--from", GetParam().day, "--days", "1"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string out = r.Out;
  EXPECT_EQ(out.substr(out.find('\n') + 1), std::string("  ") + GetParam().line + "\n");
}
// The cases mix fixed dates with days that move: the fourth Thursday of November, the third Monday
// of February and the first Sunday of April. A change to the holiday rules has to keep both kinds
// right for the years given.
INSTANTIATE_TEST_SUITE_P(Holidays, AgendaCaption,
                         ::testing::Values(CaptionCase{"2026-07-04", "Independence Day"},
                                           CaptionCase{"2026-02-22", "Washington's Birthday"},
                                           CaptionCase{"2026-11-26", "Thanksgiving"},
                                           CaptionCase{"2026-02-16", "President's Day"},
                                           CaptionCase{"2026-05-01", "May Day"},
                                           CaptionCase{"1990-04-01", "Start Daylight Savings"}));

// The three days from 27 February 2027 are the 27th, the 28th and 1 March. The empty output shows
// that the note is not moved to a neighbouring day in a common year. In 2028 the second day of the
// span is the 29th itself.
TEST_F(Agenda, AnEveryYearLeapDayShowsOnlyInLeapYears) {
  cli.Notes({Record(2024, 2, 29, '@', "Leap day party")});
  EXPECT_EQ(cli.Run({"agenda", "--from", "2027-02-27", "--days", "3"}).Out, "");
  EXPECT_EQ(cli.Run({"agenda", "--from", "2028-02-28", "--days", "2"}).Out,
            "Tuesday February 29, 2028\n"
            "  Leap day party\n");
}

// Seven days from 30 December 2078 would run into January 2079, past the last year the calendar
// covers. The span is cut short without an error, unlike a --from outside the years, which is a
// usage error.
TEST_F(Agenda, StopsAtTheCalendarsLastDay) {
  cli.Notes({Record(2078, 12, 31, '*', "The last day")});
  const vtest::Result r = cli.Run({"agenda", "--from", "2078-12-30", "--days", "7"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, "Saturday December 31, 2078\n  The last day\n");
}

// Fourteen days from the 12th end on the 25th, so one run holds all three kinds of day. Each line
// carries its own colour code and is reset before its line break, and the blank lines between days
// carry no codes.
TEST_F(Agenda, OnATerminalInTheMonthViewsColours) {
  cli.today = {2026, 12, 12};
  cli.terminal = true;
  cli.Notes({Record(2026, 12, 12, '*', "Dentist"), Record(2026, 12, 14, '*', "Lunch")});
  const vtest::Result r = cli.Run({"agenda", "--days", "14"});
  // Today light red throughout; a day with a note light cyan, its words dark
  // grey; a holiday light blue.
  EXPECT_EQ(r.Out,
            "\x1b[91mSaturday December 12, 2026\x1b[0m\n"
            "\x1b[91m  Dentist\x1b[0m\n"
            "\n"
            "\x1b[96mMonday December 14, 2026\x1b[0m\n"
            "\x1b[90m  Lunch\x1b[0m\n"
            "\n"
            "\x1b[94mFriday December 25, 2026\x1b[0m\n"
            "\x1b[94m  Christmas\x1b[0m\n");
}

// CAL.DAT holds one byte a character in the PC set, where 0x82 is é. The bytes 0x1B and 0x07 come
// out as their PC glyphs, an arrow and a bullet, so the sequence that would clear a screen is left
// as plain characters.
TEST_F(Agenda, NoteTextReachesTheTerminalAsUtf8WithoutControlCodes) {
  cli.Notes({Record(2026, 12, 11, '*', "Caf\x82 \x1b[2J\x07")});
  EXPECT_EQ(cli.Run({"agenda", "--days", "2"}).Out,
            "Friday December 11, 2026\n"
            "  Café ←[2J•\n");
}

// No CAL.DAT is written here. A missing file counts as a calendar without notes and gives status
// 0, in contrast to one that exists but cannot be read.
TEST_F(Agenda, WithoutANotesFileShowsTheHolidays) {
  const vtest::Result r = cli.Run({"agenda", "--from", "2026-12-20"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, "Friday December 25, 2026\n  Christmas\n");
}

struct UsageCase {
  // The words after "agenda", which the test puts in front.
  std::vector<std::string> args;
  // The middle of the message, without the program's prefix and the pointer to --help that the
  // test adds around it.
  const char* err;
};
class AgendaUsage : public ::testing::TestWithParam<UsageCase> {};

// Status 2 stands for a wrong command line and 1 for a run that failed. The whole error text is
// compared, so each case must yield exactly one message.
TEST_P(AgendaUsage, IsAUsageErrorWithNothingShown) {
  Cli cli;
  std::vector<std::string> args = {"agenda"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const vtest::Result r = cli.Run(args);
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, std::string("vesta agenda: ") + GetParam().err + "; see vesta agenda --help\n");
}
// The value -3 is read as the value of --days and not as another option. 2026-02-29 has the right
// form but names no day, so its message differs from that of 12/10/2026. The two years just
// outside the range test both of its ends, once with the value joined by an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Words, AgendaUsage,
    ::testing::Values(UsageCase{{"--days", "0"}, "--days takes a whole number of days from 1 on, not \"0\""},
                      UsageCase{{"--days", "-3"}, "--days takes a whole number of days from 1 on, not \"-3\""},
                      UsageCase{{"--days"}, "--days needs a value"},
                      UsageCase{{"--from", "2079-01-01"}, "2079-01-01 is outside the calendar's years, 1753-2078"},
                      UsageCase{{"--from=1752-12-31"}, "1752-12-31 is outside the calendar's years, 1753-2078"},
                      UsageCase{{"--from", "2026-02-29"}, "there is no day 2026-02-29"},
                      UsageCase{{"--from", "12/10/2026"}, "\"12/10/2026\" is not a date as YYYY-MM-DD"},
                      UsageCase{{"--weeks", "2"}, "unknown option --weeks"},
                      UsageCase{{"tomorrow"}, "unexpected word tomorrow"}));

// A directory under the name of CAL.DAT exists but cannot be read as a file, which brings about
// the failure without relying on file permissions.
TEST_F(Agenda, ANotesFileThatCannotBeReadFails) {
  std::filesystem::create_directory(cli.CalDatPath());
  const vtest::Result r = cli.Run({"agenda"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "vesta agenda: " + cli.CalDatPath().string() + " could not be read: Path/File access error\n");
}

TEST_F(Agenda, HelpIsPrinted) {
  const vtest::Result r = cli.Run({"agenda", "--help"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out.substr(0, r.Out.find('\n')), "Usage: vesta [--file PATH] agenda [--days N] [--from DATE]");
}

// Both files have a note on the same day, so reading the wrong one, or both, would change the
// output. The path goes in as the second argument of Run because --file stands before the
// subcommand's name.
TEST_F(Agenda, TheFileOptionChoosesTheNotes) {
  const std::string other = cli.File("elsewhere.dat");
  vtest::WriteFile(other, vtest::CalDat({Record(2026, 12, 11, '*', "From elsewhere")}));
  cli.Notes({Record(2026, 12, 11, '*', "Beside the program")});
  EXPECT_EQ(cli.Run({"agenda", "--days", "2"}, other).Out, "Friday December 11, 2026\n  From elsewhere\n");
}

}  // namespace
