// The subcommands of the built program beside an interactive VESTA on the
// same notes: those that write are refused while it runs and lose nothing;
// those that read go on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar.h"
#include "tmux.h"

namespace e2e {
namespace {

struct Ran {
  int Status = -1;
  std::string Out, Err;
};

// Runs the program in its directory with the words given (quoted for the
// shell with single quotes), standard input empty.
Ran RunVesta(const TempDir& dir, const std::string& words) {
  const std::string out = dir.File(".cli-out"), err = dir.File(".cli-err");
  const std::string cmd = "cd '" + dir.path + "' && ./vesta " + words + " </dev/null >'" + out + "' 2>'" + err + "'";
  const int st = std::system(cmd.c_str());
  Ran r;
  r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.Out = ReadFile(out);
  r.Err = ReadFile(err);
  return r;
}

std::string Iso(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
  return buf;
}

TEST(Subcommands, ThatWriteAreRefusedWhileAnInteractiveVestaRunsAndLoseNothing) {
  TempDir dir;
  const Date today = Today();
  const Date twelfth{today.Year, today.Month, 12}, twentieth{today.Year, today.Month, 20};
  const std::string prepared = Record(twentieth, '*', "Pay rent");
  WriteFile(dir.File("CAL.DAT"), prepared);
  WriteFile(dir.File("in.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:" +
                                    Iso(twelfth).erase(7, 1).erase(4, 1) +
                                    "\r\nSUMMARY:Imported\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");

  Tmux t(dir);
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  // A note stored in the interactive VESTA, not yet saved.
  const int cell = DayCell(twelfth.Year, twelfth.Month, twelfth.Day);
  t.Click(CellRow(cell), CellCol(cell));
  ASSERT_TRUE(t.WaitForText(LongDate(twelfth))) << t.ScreenText();
  t.Literal("Dentist 10am");
  ASSERT_TRUE(t.WaitForText("Dentist 10am")) << t.ScreenText();
  t.Keys("M-o");
  ASSERT_TRUE(t.WaitForNoText(LongDate(twelfth))) << t.ScreenText();

  for (const std::string& words : {"add " + Iso(twelfth) + " 'From the shell'", std::string("import in.ics")}) {
    const Ran r = RunVesta(dir, words);
    EXPECT_EQ(r.Status, 1) << words;
    EXPECT_EQ(r.Out, "") << words;
    EXPECT_EQ(r.Err, "CAL.DAT is in use by another VESTA.\n") << words;
    EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared) << words;
  }
  const Ran agenda = RunVesta(dir, "agenda --from " + Iso(twentieth) + " --days 1");
  EXPECT_EQ(agenda.Status, 0);
  EXPECT_EQ(agenda.Out, LongDate(twentieth) + "\n  Pay rent\n");

  // The interactive VESTA saves its note at Quit; then the shell's goes in.
  ASSERT_TRUE(t.ClickText("Quit"));
  ASSERT_TRUE(t.WaitForExit()) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared + Record(twelfth, '*', "Dentist 10am"));
  const Ran added = RunVesta(dir, "add " + Iso(twelfth) + " 'From the shell'");
  EXPECT_EQ(added.Status, 0) << added.Err;
  EXPECT_EQ(added.Out, "Added to the note of " + LongDate(twelfth) + ".\n");
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared + Record(twelfth, '*', "Dentist 10am\r\nFrom the shell"));
}

TEST(Subcommands, ExitStatusesOfTheBuiltProgram) {
  TempDir dir;
  std::filesystem::copy_file(VESTA_BINARY, dir.File("vesta"));
  struct Case {
    std::string words;
    int status;
  };
  for (const Case& c : {Case{"agenda --from 2026-12-20", 0}, Case{"search nothing", 0}, Case{"frob", 2},
                        Case{"agenda --days 0", 2}, Case{"add 2026-12-12", 2}, Case{"import missing.ics", 1},
                        Case{"--file '" + dir.File("other.dat") + "' add 2026-12-12 Elsewhere", 0}}) {
    const Ran r = RunVesta(dir, c.words);
    EXPECT_EQ(r.Status, c.status) << c.words << "\n" << r.Err;
  }
  EXPECT_EQ(ReadFile(dir.File("other.dat")), Record({2026, 12, 12}, '*', "Elsewhere"));
  EXPECT_FALSE(Exists(dir.File("CAL.DAT")));
}

}  // namespace
}  // namespace e2e
