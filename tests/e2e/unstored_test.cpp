// A note typed into the Notepad and not stored when the program is made to
// end (hang-up, SIGTERM, SIGINT, the terminal gone): the notes are saved as
// always and the typed text is kept in a file of its own beside them.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "calendar.h"
#include "tmux.h"

namespace e2e {
namespace {

std::vector<std::string> UnstoredFiles(const TempDir& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.path.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.rfind("CAL.DAT.unstored-", 0) == 0) names.push_back(name);
    }
    ::closedir(d);
  }
  return names;
}

// This month's calendar with a note on the 20th, started in tmux.
// OpenAndType opens the Notepad on the 12th and types "Dentist 10am".
std::string WriteNotes(const TempDir& dir, const Date& today) {
  const std::string record = Record({today.Year, today.Month, 20}, '*', "Pay rent");
  WriteFile(dir.File("CAL.DAT"), record);
  return record;
}
struct NoteOnTheTwelfth {
  TempDir dir;
  const Date today = Today(), day{today.Year, today.Month, 12};
  const std::string prepared = WriteNotes(dir, today);
  Tmux t{dir};
  void OpenAndType() {
    ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
    const int cell = DayCell(day.Year, day.Month, day.Day);
    t.Click(CellRow(cell), CellCol(cell));
    ASSERT_TRUE(t.WaitForText(LongDate(day))) << t.ScreenText();
    t.Literal("Dentist 10am");
  }
};

struct Ending {
  const char* name;
  int signal;  // 0: the terminal itself goes away
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class UnstoredNote : public testing::TestWithParam<Ending> {};

TEST_P(UnstoredNote, IsKeptInAFileWhenTheProgramIsMadeToEnd) {
  NoteOnTheTwelfth n;
  ASSERT_NO_FATAL_FAILURE(n.OpenAndType());
  Tmux& t = n.t;
  const TempDir& dir = n.dir;
  const Date& day = n.day;
  const std::string& prepared = n.prepared;
  t.Keys("Enter");
  t.Literal("Bring the card");
  ASSERT_TRUE(t.WaitForText("Bring the card")) << t.ScreenText();

  if (GetParam().signal != 0)
    t.Signal(GetParam().signal);
  else
    t.CloseTerminal();
  ASSERT_TRUE(t.WaitForExit()) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared);
  const std::vector<std::string> kept = UnstoredFiles(dir);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].size(), std::string("CAL.DAT.unstored-20260312-101010.txt").size()) << kept[0];
  EXPECT_EQ(ReadFile(dir.File(kept[0])), LongDate(day) + "\r\nDentist 10am\r\nBring the card");
}

INSTANTIATE_TEST_SUITE_P(Endings, UnstoredNote,
                         testing::Values(Ending{"Hangup", SIGHUP}, Ending{"Terminate", SIGTERM},
                                         Ending{"Interrupt", SIGINT}, Ending{"TerminalClosed", 0}),
                         [](const testing::TestParamInfo<Ending>& i) { return i.param.name; });

// With a mouse: Next beside the open Notepad leaves it in front and the
// month as it was; Quit asks, OK goes back to the note, Cancel drops it and quits.
TEST(OpenNotepad, StaysInFrontAndQuitAsksFirst) {
  NoteOnTheTwelfth n;
  ASSERT_NO_FATAL_FAILURE(n.OpenAndType());
  Tmux& t = n.t;
  const TempDir& dir = n.dir;
  const Date &today = n.today, &day = n.day;
  const std::string& prepared = n.prepared;
  ASSERT_TRUE(t.WaitForText("Dentist 10am")) << t.ScreenText();

  ASSERT_TRUE(t.ClickText("Next"));
  t.Settle();
  EXPECT_EQ(t.Screen()[0], TitleRow(today.Year, today.Month));
  EXPECT_NE(t.ScreenText().find(LongDate(day)), std::string::npos) << t.ScreenText();
  EXPECT_NE(t.ScreenText().find("Dentist 10am"), std::string::npos) << t.ScreenText();

  ASSERT_TRUE(t.ClickText("Quit"));
  ASSERT_TRUE(t.WaitForText("is not stored.")) << t.ScreenText();
  EXPECT_NE(t.ScreenText().find("Cancel drops it."), std::string::npos) << t.ScreenText();
  t.Keys("Enter");  // OK: back to the note
  ASSERT_TRUE(t.WaitForNoText("is not stored.")) << t.ScreenText();
  EXPECT_TRUE(t.Running());
  EXPECT_NE(t.ScreenText().find("Dentist 10am"), std::string::npos) << t.ScreenText();

  ASSERT_TRUE(t.ClickText("Quit"));
  ASSERT_TRUE(t.WaitForText("is not stored.")) << t.ScreenText();
  t.Escape();  // Cancel: the note is dropped and the program quits
  ASSERT_TRUE(t.WaitForExit()) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared);
  EXPECT_TRUE(UnstoredFiles(dir).empty());
}

}  // namespace
}  // namespace e2e
