// No typed note is dropped unasked: the Notepad stays in front of the month
// view while it is open, Quit and another day's opening ask first about an
// edit it holds, and an end forced on the program keeps the edit in a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "notepad/desk.h"
#include "notepad/notepad.h"

namespace {

namespace fs = std::filesystem;

using testdesk::Desk;
using testdesk::Rec;

// Friday 20 March 2026; March 2026 begins on a Sunday, so day d is cell d.
constexpr core::CivilDate Today{2026, 3, 20};
const std::string Asked = "The note for Thursday March 12, 2026 is not stored. OK goes back to it; Cancel drops it.";

// What leaves the Notepad while it holds an edit.
enum class Leave { QuitButton, AnotherDay };
// How the edit was made.
enum class Edit { Typed, Choice };

struct AskCase {
  const char* name;
  Leave leave;
  Edit edit;
  bool ok;  // the answer: OK, else Cancel
};
void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class AskFirst : public ::testing::TestWithParam<AskCase> {};

TEST_P(AskFirst, OkGoesBackCancelDropsAndGoesOn) {
  const AskCase& c = GetParam();
  const std::string calDat = Rec(2026, 3, 12, '*', "Dentist") + Rec(2026, 3, 15, '*', "Lunch");
  Desk d(Today, calDat);
  d.ClickDay(12);
  forms::TForm2& f = d.Notepad();
  if (c.edit == Edit::Typed) d.Type("At ten: ");
  else d.Press(f.Option8);  // Display Note? No
  const std::string text = f.Text1.Text();

  d.answers = {c.ok ? rt::KeyReturn : rt::KeyEscape};
  if (c.leave == Leave::QuitButton) d.Quit();
  else d.ClickDay(15);

  EXPECT_EQ(d.app.MessageLog, std::vector<std::string>{Asked});
  ASSERT_EQ(d.v.NoteCount, 2);
  EXPECT_EQ(d.v.NoteTable[1], "46093*Dentist");  // nothing stored either way
  if (c.ok) {
    // Back to the edit, on top, as it was; the Quit or the opening does not happen.
    EXPECT_FALSE(d.app.Ended());
    EXPECT_EQ(d.app.ActiveForm(), &f);
    EXPECT_EQ(f.Caption, "Thursday March 12, 2026");
    EXPECT_EQ(f.Text1.Text(), text);
    EXPECT_EQ(f.Option8.Value, c.edit == Edit::Choice);
    EXPECT_FALSE(fs::exists(d.CalDatPath()) && d.CalDat() != calDat);
    // and OK then stores it
    d.Ok();
    ASSERT_EQ(d.v.NoteCount, 2);
    EXPECT_EQ(d.v.NoteTable[1], c.edit == Edit::Typed ? "46093*At ten: Dentist" : "46093 Dentist");
  } else if (c.leave == Leave::QuitButton) {
    EXPECT_TRUE(d.app.Ended());
    EXPECT_EQ(d.CalDat(), calDat);
  } else {
    EXPECT_EQ(f.Caption, "Sunday March 15, 2026");
    EXPECT_EQ(f.Text1.Text(), "Lunch");
    EXPECT_EQ(d.app.ActiveForm(), &f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AskFirst,
    ::testing::Values(AskCase{"QuitTypedOk", Leave::QuitButton, Edit::Typed, true},
                      AskCase{"QuitTypedCancel", Leave::QuitButton, Edit::Typed, false},
                      AskCase{"QuitChoiceOk", Leave::QuitButton, Edit::Choice, true},
                      AskCase{"QuitChoiceCancel", Leave::QuitButton, Edit::Choice, false},
                      AskCase{"DayTypedOk", Leave::AnotherDay, Edit::Typed, true},
                      AskCase{"DayTypedCancel", Leave::AnotherDay, Edit::Typed, false},
                      AskCase{"DayChoiceOk", Leave::AnotherDay, Edit::Choice, true},
                      AskCase{"DayChoiceCancel", Leave::AnotherDay, Edit::Choice, false}),
    [](const ::testing::TestParamInfo<AskCase>& i) { return std::string(i.param.name); });

// A new note on a day without one: the prompt names that day, and the box
// offers its two buttons.
TEST(AskFirst, NewNoteOnAnEmptyDayShowsTheBoxWithTwoButtons) {
  Desk d(Today);
  d.ClickDay(12);
  d.Type("Dentist");
  std::vector<std::string> rows;
  d.app.OnModalIdle = [&](const std::string&) {
    for (int r = 0; r < rt::ScreenRows; ++r) rows.push_back(vtest::Trimmed(d.app.Compose(), r));
    return false;  // answered with OK
  };
  d.Quit();
  EXPECT_FALSE(d.app.Ended());
  bool ok = false, cancel = false, text = false;
  for (const std::string& r : rows) {
    ok |= r.find(" OK ") != std::string::npos;
    cancel |= r.find("Cancel") != std::string::npos;
    text |= r.find("The note for Thursday March 12, 2026 is not stored.") != std::string::npos;
  }
  EXPECT_TRUE(ok && cancel && text);
}

// Nothing to ask: no edit, or an edit undone.
TEST(AskFirst, NotAskedWithoutAnEdit) {
  const std::string calDat = Rec(2026, 3, 12, '*', "Dentist");
  for (int way = 0; way < 3; ++way) {
    Desk d(Today, calDat);
    d.ClickDay(12);
    if (way == 1) {  // cleared and brought back
      d.Clear();
      d.Undo();
    } else if (way == 2) {  // a choice made and taken back
      d.Press(d.Notepad().Option6);
      d.Press(d.Notepad().Option5);
    }
    d.Quit();
    EXPECT_TRUE(d.app.MessageLog.empty()) << way;
    EXPECT_TRUE(d.app.Ended()) << way;
    EXPECT_EQ(d.CalDat(), calDat) << way;
  }
}

// Cancel, Esc and the window menu's Close drop the edit as asked: Quit then
// asks nothing.
TEST(AskFirst, DroppedEditsAreNotAskedAbout) {
  for (int way = 0; way < 3; ++way) {
    Desk d(Today);
    d.ClickDay(12);
    d.Type("Dentist");
    if (way == 0) d.Cancel();
    if (way == 1) d.Key(rt::KeyEscape);
    if (way == 2) {
      d.Key(rt::KeySpace, rt::AltMask);
      d.Key('C');
    }
    d.Quit();
    EXPECT_TRUE(d.app.MessageLog.empty()) << way;
    EXPECT_TRUE(d.app.Ended()) << way;
  }
}

// The day the Notepad is open for, picked again, only brings it forward.
TEST(AskFirst, TheOpenDayAgainKeepsTheEdit) {
  Desk d(Today, Rec(2026, 3, 12, '*', "Dentist"));
  d.ClickDay(12);
  d.Type("At ten: ");
  d.ClickDay(12);
  EXPECT_TRUE(d.app.MessageLog.empty());
  EXPECT_EQ(d.Notepad().Text1.Text(), "At ten: Dentist");
  EXPECT_EQ(d.app.ActiveForm(), &d.Notepad());
}

// The month view waits while the Notepad is open: its buttons, a press on
// any of it and the keys that send a window back leave the Notepad in front.
TEST(Modal, TheMonthViewWaitsBehindTheOpenNotepad) {
  Desk d(Today, "", true);
  d.ClickDay(12);
  d.Type("Dentist");
  forms::TForm1& month = *d.v.Form1;
  const std::vector<std::string> before = d.Grid();
  for (rt::CommandButton* b : {&month.Command4, &month.Command5, &month.Command3, &month.Command2, &month.Command7,
                               &month.Command6}) {
    d.Press(*b);
    EXPECT_EQ(d.app.ActiveForm(), &d.Notepad()) << b->Caption;
    EXPECT_EQ(d.app.ZOrder().back(), &d.Notepad()) << b->Caption;
  }
  EXPECT_EQ(d.v.CurMonth, 3);
  EXPECT_EQ(d.v.CurYear, 2026);
  EXPECT_TRUE(d.printer.Jobs.empty());
  EXPECT_EQ(d.shell.Runs, 0);
  EXPECT_FALSE(d.v.Form3.Loaded() && d.v.Form3->IsShown());
  EXPECT_FALSE(d.v.Form5.Loaded() && d.v.Form5->IsShown());
  // Nor does a press on the title, the grid's frame or a cell with no day (35).
  for (auto [row, col] : {std::pair{0, 5}, std::pair{2, 0}, std::pair{23, 5}, std::pair{20, 70}}) {
    d.Click(row, col);
    EXPECT_EQ(d.app.ActiveForm(), &d.Notepad()) << row << "," << col;
  }
  d.Key(rt::KeyF6, rt::CtrlMask);
  EXPECT_EQ(d.app.ActiveForm(), &d.Notepad());
  d.Key(rt::KeySpace, rt::AltMask);  // the Notepad's window menu: Next Window
  d.Key('W');
  EXPECT_EQ(d.app.ActiveForm(), &d.Notepad());
  EXPECT_EQ(d.Notepad().Text1.Text(), "Dentist");
  EXPECT_EQ(d.Grid(), before);
  EXPECT_TRUE(d.app.MessageLog.empty());
  // Once the Notepad is closed the buttons act again.
  d.Ok();
  d.Press(month.Command4);
  EXPECT_EQ(d.v.CurMonth, 4);
}

// A hang-up (or SIGTERM, SIGINT: the same end of the loop) with an edit in
// the Notepad: the table is saved as always, and the edit goes to a file of
// its own beside CAL.DAT.
TEST(ForcedEnd, TheEditGoesToAFileBesideTheNotes) {
  Desk d(Today, Rec(2026, 3, 5, '*', "Stored"));
  d.Write(20, "Saved at the end");
  d.ClickDay(12);
  d.Type("Caf\x82 at ten\rBring \x9C" "5");  // PC bytes: é and £
  d.screen.Hangup();
  d.app.Pump();
  ASSERT_TRUE(d.app.Ended());
  EXPECT_EQ(d.CalDat(), Rec(2026, 3, 5, '*', "Stored") + Rec(2026, 3, 20, '*', "Saved at the end"));
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(d.dir))
    if (e.path().filename().string().rfind("CAL.DAT.unstored-", 0) == 0) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  const std::string name = kept[0].filename().string();
  EXPECT_EQ(name.size(), std::string("CAL.DAT.unstored-20260320-101010.txt").size()) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".txt");
  EXPECT_EQ(vtest::ReadFile(kept[0]), "Thursday March 12, 2026\r\nCaf\xC3\xA9 at ten\r\nBring \xC2\xA3" "5");
}

TEST(ForcedEnd, NothingMoreWithoutAnEdit) {
  Desk d(Today, Rec(2026, 3, 12, '*', "Stored"));
  d.ClickDay(12);  // open, but nothing changed
  d.screen.Hangup();
  d.app.Pump();
  ASSERT_TRUE(d.app.Ended());
  EXPECT_EQ(std::distance(fs::directory_iterator(d.dir), fs::directory_iterator()), 2);  // CAL.DAT, its lock
}

// The end comes while the question is on the screen: the edit is kept too.
TEST(ForcedEnd, WhileAskingKeepsTheEdit) {
  Desk d(Today);
  d.ClickDay(12);
  d.Type("Dentist");
  d.app.OnModalIdle = [&d](const std::string&) {
    if (d.screen.ScriptEmpty() && !d.app.Ended()) d.screen.Hangup();
    return !d.app.Ended();
  };
  d.Quit();
  ASSERT_TRUE(d.app.Ended());
  int kept = 0;
  for (const auto& e : fs::directory_iterator(d.dir))
    if (e.path().filename().string().rfind("CAL.DAT.unstored-", 0) == 0) {
      ++kept;
      EXPECT_EQ(vtest::ReadFile(e.path()), "Thursday March 12, 2026\r\nDentist");
    }
  EXPECT_EQ(kept, 1);
}

}  // namespace
