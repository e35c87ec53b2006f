// The command line: its options and subcommand, the help screen and the
// version, and start-up with the notes where the data location rule put them.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "month/month_fixture.h"

namespace {

using Action = Options::Action;

// Checks the command line from its arguments to a finished session. The table of ParseCase rows
// feeds one test that compares what ParseOptions returns with the row's expected fields. The help
// and version tests look at the returned text alone, without starting the program. The start-up
// tests run a whole session on a fixture's own directory: they write a notes file, call Startup
// with a chosen location, read a day's cell, quit with Esc and compare the files left on disk.
struct ParseCase {
  std::vector<std::string> args;
  Action what;
  std::string file, subcommand;
  std::vector<std::string> rest;
  std::string error;
};
// GoogleTest finds this by argument lookup and uses it to describe a failing row. The quotes show
// where one argument ends and the next begins, even if it holds blanks.
void PrintTo(const ParseCase& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << "'" << a << "' ";
}

class Parse : public testing::TestWithParam<ParseCase> {};

// All five results are compared for errors and help too, so a row must also state what was parsed
// before the stop: --file n.dat --help still expects the file n.dat.
TEST_P(Parse, ArgumentsGiveTheActionFileAndSubcommand) {
  const ParseCase& c = GetParam();
  const Options o = ParseOptions(c.args);
  EXPECT_EQ(o.What, c.what);
  EXPECT_EQ(o.File, c.file);
  EXPECT_EQ(o.Subcommand, c.subcommand);
  EXPECT_EQ(o.Args, c.rest);
  EXPECT_EQ(o.Error, c.error);
}

const std::string NeedsPath = "option '--file' needs a path";

// Several rows fix the order of reading. The last --file wins, and the first argument that settles
// the action ends the parse: -h before --bogus is help, while -x before --help is an error. A lone
// - is taken as a subcommand, and after -- even --odd is one. GoogleTest numbers the cases by
// position, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Parse,
    testing::Values(
        ParseCase{{}, Action::Run, "", "", {}, ""},
        ParseCase{{"--file", "/n/CAL.DAT"}, Action::Run, "/n/CAL.DAT", "", {}, ""},
        ParseCase{{"--file=/n/CAL.DAT"}, Action::Run, "/n/CAL.DAT", "", {}, ""},
        ParseCase{{"--file", "a", "--file", "b"}, Action::Run, "b", "", {}, ""},
        // Everything after the subcommand is the subcommand's, options too.
        ParseCase{{"--file", "n.dat", "agenda", "--days", "7"}, Action::Run, "n.dat", "agenda", {"--days", "7"}, ""},
        ParseCase{{"agenda", "--file", "n.dat", "--help"}, Action::Run, "", "agenda", {"--file", "n.dat", "--help"}, ""},
        ParseCase{{"--", "--odd"}, Action::Run, "", "--odd", {}, ""},
        ParseCase{{"--"}, Action::Run, "", "", {}, ""},
        ParseCase{{"-"}, Action::Run, "", "-", {}, ""},
        ParseCase{{"--help"}, Action::Help, "", "", {}, ""},
        ParseCase{{"-h", "--bogus"}, Action::Help, "", "", {}, ""},
        ParseCase{{"--file", "n.dat", "--help"}, Action::Help, "n.dat", "", {}, ""},
        ParseCase{{"--version"}, Action::Version, "", "", {}, ""},
        ParseCase{{"--bogus"}, Action::Error, "", "", {}, "unknown option '--bogus'"},
        ParseCase{{"-x", "--help"}, Action::Error, "", "", {}, "unknown option '-x'"},
        ParseCase{{"--fil", "n.dat"}, Action::Error, "", "", {}, "unknown option '--fil'"},
        ParseCase{{"--file"}, Action::Error, "", "", {}, NeedsPath},
        ParseCase{{"--file="}, Action::Error, "", "", {}, NeedsPath},
        ParseCase{{"--file", ""}, Action::Error, "", "", {}, NeedsPath}));

// Blank lines are kept and count in the indexes used below; a newline at the very end adds no
// extra line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(Help, NamesTheNotesFileAndItsRule) {
  const std::vector<std::string> lines =
      Lines(HelpText({"/home/ann/.local/share/vesta/CAL.DAT", "/usr/bin/CAL.DAT", "the user's data directory"}));
  // Stops the test here if the text is too short, since lines[5] below would otherwise read past
  // the end.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Usage: vesta [--file PATH] [SUBCOMMAND ...]");
  EXPECT_EQ(lines[4], "Notes file: /home/ann/.local/share/vesta/CAL.DAT (the user's data directory)");
  EXPECT_EQ(lines[5], "  read from /usr/bin/CAL.DAT until the first save");

  const std::vector<std::string> plain = Lines(HelpText({"/opt/v/CAL.DAT", "/opt/v/CAL.DAT", "beside the program"}));
  EXPECT_EQ(plain[4], "Notes file: /opt/v/CAL.DAT (beside the program)");
  // With the same path for saving and loading, exactly one line goes; the loop below shows that it
  // is the "read from" line.
  EXPECT_EQ(plain.size(), lines.size() - 1);
  for (const std::string& l : plain) EXPECT_EQ(l.find("read from"), std::string::npos) << l;
}

// With the longer notes lines the help still fits one 80 x 25 screen, the
// shell's prompt included, and shows every screen's keys.
TEST(Help, FitsOneScreen) {
  const std::string text =
      HelpText({"/home/ann/.local/share/vesta/CAL.DAT", "/usr/bin/CAL.DAT", "the user's data directory"});
  const std::vector<std::string> lines = Lines(text);
  EXPECT_LE(lines.size(), 24u);
  // The size is in bytes, which equals screen columns as long as the help text stays plain ASCII.
  for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
  for (const char* key : {"PgDn", "Alt+Y", "Alt+P", "Alt+S", "F1", "Esc", "Alt+D", "Alt+O", "Alt+L", "Alt+U",
                          "Alt+F", "$VESTA_CAL", "$XDG_DATA_HOME", "~/.local/share/vesta/CAL.DAT"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
}

TEST(Version, IsTheProgramNameAndANumber) {
  // regex_match has to cover the whole text, so the single newline at the end is required and
  // nothing may follow it.
  EXPECT_TRUE(std::regex_match(VersionText(), std::regex("vesta [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << VersionText();
}

// Start-up with the notes left beside a program the user cannot replace
// them in: they show, Quit writes the new file, the old one stays as it was.
TEST(Startup, NotesLoadFromTheOldFileAndQuitWritesTheNew) {
  vtest::Calendar c;
  const std::string old = c.dir + "/CAL.DAT";
  const std::string bytes = vtest::CalDat({vtest::Record(2015, 2, 12, '*', "Lunch")});
  vtest::WriteFile(old, bytes);
  // Taken before Startup, because a rewrite with the same bytes would pass the content check at
  // the end; the time shows that too.
  const auto stamp = std::filesystem::last_write_time(old);
  const std::string data = c.dir + "/data/vesta/CAL.DAT";
  std::filesystem::create_directories(c.dir + "/data/vesta");

  c.screen.Pointer = true;
  // The fixed date makes February 2015 the month shown, whatever day the tests run, so day 12 has
  // a cell to look at.
  c.v.clock = core::FixedClock({2015, 2, 10});
  Startup(c.v, c.dir, notes::Location{data, old, "the user's data directory"});
  c.app.Pump();
  EXPECT_EQ(notes::NotesPath(c.v), data);
  // The cell's line is ten columns wide, so the five letters of the note are followed by five
  // blanks.
  EXPECT_EQ(c.CellLines(c.DayCell(12))[1], "Lunch     ");
  c.Key(rt::KeyEscape);
  EXPECT_TRUE(c.app.Ended());
  // No note was changed, so loading and saving must give back the same bytes; this also checks
  // that the format survives the round trip.
  EXPECT_EQ(vtest::ReadFile(data), bytes);
  EXPECT_EQ(vtest::ReadFile(old), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(old), stamp);
}

// The rule's usual answer: one file, loaded and saved.
TEST(Startup, NotesFileChosenByTheRuleIsLoadedAndSaved) {
  vtest::Calendar c;
  const std::string file = c.dir + "/elsewhere.dat";
  vtest::WriteFile(file, vtest::CalDat({vtest::Record(2015, 2, 12, '*', "Lunch")}));
  c.screen.Pointer = true;
  c.v.clock = core::FixedClock({2015, 2, 10});
  Startup(c.v, c.dir, notes::Location{file, file, "--file"});
  c.app.Pump();
  EXPECT_EQ(c.v.NotesLoadFrom, "");
  EXPECT_EQ(c.CellLines(c.DayCell(12))[1], "Lunch     ");
  c.Key(rt::KeyEscape);
  EXPECT_EQ(vtest::ReadFile(file), vtest::CalDat({vtest::Record(2015, 2, 12, '*', "Lunch")}));
  // The session must not leave a second notes file at the fixture's usual path when the location
  // names another one.
  EXPECT_FALSE(std::filesystem::exists(c.CalDatPath()));
}

}  // namespace
