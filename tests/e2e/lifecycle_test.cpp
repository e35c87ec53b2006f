// The program's life on a real terminal: a window that shrinks below 80 x 25
// and grows back, a hang-up or termination with a note stored but not yet
// saved, a second program on the same directory, the Shell command and
// printing with no print server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "calendar.h"
#include "tmux.h"

namespace e2e {
namespace {

// Opens the 12th by a click, types the note and presses OK: the note is in
// the program's table and on the grid, not yet in CAL.DAT.
void StoreNote(Tmux& t, const Date& day, const std::string& text) {
  const int cell = DayCell(day.Year, day.Month, day.Day);
  t.Click(CellRow(cell), CellCol(cell));
  ASSERT_TRUE(t.WaitForText(LongDate(day))) << t.ScreenText();
  t.Literal(text);
  ASSERT_TRUE(t.WaitForText(text)) << t.ScreenText();
  t.Keys("M-o");
  ASSERT_TRUE(t.WaitForNoText(LongDate(day))) << t.ScreenText();
  const std::string first = text.substr(0, text.find(' '));
  ASSERT_EQ(Columns(t.Screen()[CellRow(cell) + 1], CellCol(cell), static_cast<int>(first.size())), first);
}

// A picture with the focused button's double border drawn single: pressing a
// button's access key gives it the focus, which is all that may differ.
std::string WithoutFocus(std::string picture) {
  const std::pair<const char*, const char*> lines[] = {{"╔", "┌"}, {"═", "─"}, {"╗", "┐"},
                                                       {"║", "│"}, {"╚", "└"}, {"╝", "┘"}};
  for (const auto& [dbl, single] : lines)
    for (std::size_t at = picture.find(dbl); at != std::string::npos; at = picture.find(dbl, at))
      picture.replace(at, std::string(dbl).size(), single);
  return picture;
}

Date Twelfth() {
  Date today = Today();
  return {today.Year, today.Month, 12};
}

TEST(Resize, TooSmallShowsTheNoticeAndGrowingBackTheWholeScreen) {
  TempDir dir;
  const Date today = Today();
  Tmux t(dir);
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  t.Settle();
  const std::string before = t.Picture();

  t.Resize(79, 24);
  ASSERT_TRUE(t.WaitForText("VESTA needs a terminal of at least 80 x 25; this one is 79 x 24.")) << t.ScreenText();
  auto screen = t.Screen();
  EXPECT_EQ(screen[0], "VESTA needs a terminal of at least 80 x 25; this one is 79 x 24.");
  for (std::size_t r = 1; r < 24; ++r) EXPECT_EQ(screen[r], "") << "row " << r;
  // Keys that the user cannot see act on nothing.
  t.Keys("PageDown");
  t.Settle();

  t.Resize(80, 25);
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  t.Settle();
  EXPECT_EQ(t.Picture(), before);
}

// How the program is made to end with a note stored but not saved.
struct Ending {
  const char* name;
  int signal;  // 0: the terminal itself goes away
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class UnsavedNote : public testing::TestWithParam<Ending> {};

TEST_P(UnsavedNote, IsSavedWhenTheProgramIsMadeToEnd) {
  TempDir dir;
  const Date day = Twelfth(), today = Today();
  const std::string prepared = Record({today.Year, today.Month, 20}, '@', "Pay rent");
  WriteFile(dir.File("CAL.DAT"), prepared);
  Tmux t(dir);
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  StoreNote(t, day, "Dentist 10am");
  ASSERT_EQ(ReadFile(dir.File("CAL.DAT")), prepared);

  if (GetParam().signal != 0)
    t.Signal(GetParam().signal);
  else
    t.CloseTerminal();
  ASSERT_TRUE(t.WaitForExit()) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared + Record(day, '*', "Dentist 10am"));
}

INSTANTIATE_TEST_SUITE_P(Endings, UnsavedNote,
                         testing::Values(Ending{"Hangup", SIGHUP}, Ending{"Terminate", SIGTERM},
                                         Ending{"TerminalClosed", 0}),
                         [](const testing::TestParamInfo<Ending>& i) { return i.param.name; });

TEST(SecondProgram, IsRefusedAndTheFirstOnesNotesSurvive) {
  TempDir dir;
  const Date day = Twelfth(), today = Today();
  const std::string prepared = Record({today.Year, today.Month, 20}, '*', "Pay rent");
  WriteFile(dir.File("CAL.DAT"), prepared);
  Tmux first(dir);
  ASSERT_TRUE(WaitForMonth(first, today.Year, today.Month)) << first.ScreenText();
  StoreNote(first, day, "Dentist 10am");

  {
    Tmux second(dir);
    ASSERT_TRUE(second.WaitForText("CAL.DAT is in use by another VESTA.")) << second.ScreenText();
    second.Keys("Enter");
    ASSERT_TRUE(second.WaitForExit()) << second.ScreenText();
    EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared);
  }

  // The first goes on as before and saves its notes at Quit.
  ASSERT_TRUE(first.ClickText("Quit"));
  ASSERT_TRUE(first.WaitForExit()) << first.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), prepared + Record(day, '*', "Dentist 10am"));
}

TEST(Shell, AShellThatEndsAtOnceGivesBackTheMonthViewUnchanged) {
  TempDir dir;
  const Date today = Today();
  const std::string script = dir.File("quick-shell");
  WriteFile(script, "#!/bin/sh\necho \"$#\" >> '" + dir.File("shell-ran") + "'\n");
  chmod(script.c_str(), 0755);
  Tmux t(dir, {}, {"SHELL=" + script});
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  t.Settle();
  const std::string before = WithoutFocus(t.Picture());

  t.Keys("M-s");
  // Started once, with no arguments.
  ASSERT_TRUE(t.WaitFor([&](const std::string&) { return ReadFile(dir.File("shell-ran")) == "0\n"; }))
      << ReadFile(dir.File("shell-ran"));
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  t.Settle();
  EXPECT_EQ(WithoutFocus(t.Picture()), before);
  EXPECT_TRUE(t.Running());
  EXPECT_EQ(ReadFile(dir.File("shell-ran")), "0\n");
}

TEST(Print, WithNoPrintServerTellsThePrinterIsNotRespondingThenShowsTheScreenAsBefore) {
  TempDir dir;
  const Date today = Today();
  Tmux t(dir);  // whose print server does not exist
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  t.Settle();
  const std::string before = WithoutFocus(t.Picture());

  t.Keys("M-p");
  ASSERT_TRUE(t.WaitForText("The printer is not responding.  Is it connected and turned on?")) << t.ScreenText();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForNoText("The printer is not responding.")) << t.ScreenText();
  t.Settle();
  EXPECT_EQ(WithoutFocus(t.Picture()), before);
}

}  // namespace
}  // namespace e2e
