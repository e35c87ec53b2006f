// The Notepad's buttons, keys and lifetime: Cancel, Clear, Undo, F1 and Esc,
// the choices carried from one opening to the next, closing the window.
#include <gtest/gtest.h>

#include "notepad/desk.h"
#include "notepad/notepad.h"

namespace {

using testdesk::Desk;
using testdesk::Rec;

constexpr core::CivilDate Today{2026, 3, 20};  // March 2026 begins on a Sunday

struct Choices {
  bool o5, o6, o7, o8;
  friend bool operator==(const Choices&, const Choices&) = default;
};
Choices ChoicesOf(const forms::TForm2& f) {
  return {f.Option5.Value, f.Option6.Value, f.Option7.Value, f.Option8.Value};
}
void PrintTo(const Choices& c, std::ostream* os) {
  *os << "{" << c.o5 << c.o6 << c.o7 << c.o8 << "}";
}

TEST(Notepad, FirstOpeningIsEmptyWithYesInBothFrames) {
  Desk d(Today);
  d.ClickDay(12);
  EXPECT_EQ(d.Notepad().Text1.Text(), "");
  EXPECT_EQ(ChoicesOf(d.Notepad()), (Choices{true, false, true, false}));
}

TEST(Notepad, CancelDropsTheTextAndLeavesTableAndGrid) {
  Desk d(Today, Rec(2026, 3, 12, '*', "Old"));
  d.ClickDay(12);
  d.v.Form1->Picture1[5].Print("MARK");
  d.Clear();
  d.Type("New");
  d.Cancel();
  EXPECT_FALSE(d.Notepad().IsShown());
  EXPECT_EQ(d.Notepad().Text1.Text(), "");
  EXPECT_EQ(d.v.NoteTable[1], "46093*Old");
  EXPECT_EQ(d.v.NoteCount, 1);
  EXPECT_EQ(d.CellRow(5, 1), "MARK      ");
}

// Esc on the text box or on any command button is Cancel, F1 is the
// Notepad's help; on the option buttons both do nothing.
enum class Where { Text1, Command1, Command2, Command3, Command4, Command5, Command6, Command7,
                   Option5, Option6, Option7, Option8 };
rt::Control& Target(forms::TForm2& f, Where w) {
  switch (w) {
    case Where::Text1: return f.Text1;
    case Where::Command1: return f.Command1;
    case Where::Command2: return f.Command2;
    case Where::Command3: return f.Command3;
    case Where::Command4: return f.Command4;
    case Where::Command5: return f.Command5;
    case Where::Command6: return f.Command6;
    case Where::Command7: return f.Command7;
    case Where::Option5: return f.Option5;
    case Where::Option6: return f.Option6;
    case Where::Option7: return f.Option7;
    case Where::Option8: return f.Option8;
  }
  return f.Text1;
}
struct KeyCase {
  Where where;
  bool acts;  // whether F1 and Esc do anything there
};
class NotepadKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NotepadKeys, EscCancelsAndF1Helps) {
  const KeyCase c = GetParam();
  Desk d(Today);
  d.ClickDay(12);
  forms::TForm2& f = d.Notepad();
  d.Type("Draft");
  const Choices before = ChoicesOf(f);
  Target(f, c.where).SetFocus();
  d.app.Pump();
  ASSERT_TRUE(Target(f, c.where).HasFocus());

  d.Key(rt::KeyF1);
  EXPECT_EQ(d.v.Form6.Loaded() && d.v.Form6->IsShown(), c.acts);
  EXPECT_TRUE(f.IsShown());
  if (c.acts) {
    d.Key(rt::KeyEscape);  // leaves the help
    ASSERT_FALSE(d.v.Form6->IsShown());
    Target(f, c.where).SetFocus();
    d.app.Pump();
  }

  d.Key(rt::KeyEscape);
  EXPECT_EQ(f.IsShown(), !c.acts);
  EXPECT_EQ(f.Text1.Text(), c.acts ? "" : "Draft");
  EXPECT_EQ(ChoicesOf(f), before);
  EXPECT_EQ(d.v.NoteCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryControl, NotepadKeys,
    ::testing::Values(KeyCase{Where::Text1, true}, KeyCase{Where::Command1, true},
                      KeyCase{Where::Command2, true}, KeyCase{Where::Command3, true},
                      KeyCase{Where::Command4, true}, KeyCase{Where::Command5, true},
                      KeyCase{Where::Command6, true}, KeyCase{Where::Command7, true},
                      KeyCase{Where::Option5, false}, KeyCase{Where::Option6, false},
                      KeyCase{Where::Option7, false}, KeyCase{Where::Option8, false}));

// Undo with nothing cleared leaves the text: OK would otherwise delete the note.
TEST(Notepad, UndoWithNothingClearedLeavesTheText) {
  Desk d(Today, Rec(2026, 3, 12, '*', "Dentist"));
  d.ClickDay(12);
  d.Type("At ten: ");
  d.Undo();
  EXPECT_EQ(d.Notepad().Text1.Text(), "At ten: Dentist");
  EXPECT_EQ(d.app.Focused(), &d.Notepad().Text1);
  d.Ok();
  ASSERT_EQ(d.v.NoteCount, 1);
  EXPECT_EQ(d.v.NoteTable[1], "46093*At ten: Dentist");
}

TEST(Notepad, ClearedTextComesBackByUndoAfterCancelAndAnotherDay) {
  Desk d(Today, Rec(2026, 3, 12, '*', "Dentist 10am"));
  d.ClickDay(12);
  d.Clear();
  EXPECT_EQ(d.Notepad().Text1.Text(), "");
  EXPECT_EQ(d.app.Focused(), &d.Notepad().Text1);
  d.Cancel();
  d.ClickDay(20);
  EXPECT_EQ(d.Notepad().Text1.Text(), "");
  d.Undo();
  EXPECT_EQ(d.Notepad().Text1.Text(), "Dentist 10am");
  EXPECT_EQ(d.app.Focused(), &d.Notepad().Text1);
  // Undo replaces what the box holds.
  d.Type(" more");
  d.Undo();
  EXPECT_EQ(d.Notepad().Text1.Text(), "Dentist 10am");
  // The record of the 12th is still as it was: nothing was stored.
  EXPECT_EQ(d.v.NoteTable[1], "46093*Dentist 10am");
}

TEST(Notepad, ChoicesOfANoteWithoutWordsCarryToTheNextNewNote) {
  Desk d(Today, Rec(2026, 3, 5, '^', "Quiet"));
  d.ClickDay(5);
  EXPECT_EQ(d.Notepad().Text1.Text(), "Quiet");
  EXPECT_FALSE(d.Notepad().Option5.Value);
  EXPECT_FALSE(d.Notepad().Option7.Value);
  d.Cancel();
  d.ClickDay(12);
  EXPECT_EQ(d.Notepad().Text1.Text(), "");
  EXPECT_FALSE(d.Notepad().Option5.Value);
  EXPECT_FALSE(d.Notepad().Option7.Value);
  d.Type("Carried");
  d.Ok();
  EXPECT_EQ(d.v.NoteCount, 2);
  EXPECT_EQ(d.v.NoteTable[2], "46093^Carried");
}

// A "Yes" set to not selected for the day's flag leaves its frame with no
// button selected; OK reads only the two "Yes" buttons.
TEST(Notepad, FlagWithoutYesLeavesItsFrameEmpty) {
  struct Case {
    char flag;
    Choices shown;
  };
  const Case cases[] = {
      {'*', {true, false, true, false}},
      {'@', {false, false, true, false}},
      {' ', {true, false, false, false}},
      {'^', {false, false, false, false}},
  };
  for (const Case& c : cases) {
    Desk d(Today, Rec(2026, 3, 5, c.flag, "Note"));
    d.ClickDay(5);
    EXPECT_EQ(ChoicesOf(d.Notepad()), c.shown) << "flag '" << c.flag << "'";
  }
}

// A flag that is none of the four opens as "*" would; the record changes
// only when OK stores it.
TEST(Notepad, DamagedFlagOpensAsShownThisYearOnly) {
  for (char flag : {'?', 'x', '\0', '#'}) {
    const std::string calDat = Rec(2026, 3, 5, flag, "Odd") + Rec(2026, 3, 12, flag, "Kept");
    Desk d(Today, calDat);
    d.ClickDay(5);
    EXPECT_EQ(ChoicesOf(d.Notepad()), (Choices{true, false, true, false})) << int(flag);
    EXPECT_EQ(d.Notepad().Text1.Text(), "Odd");
    d.Ok();
    d.ClickDay(12);
    EXPECT_EQ(ChoicesOf(d.Notepad()), (Choices{true, false, true, false})) << int(flag);
    d.Cancel();
    d.Quit();
    EXPECT_EQ(d.CalDat(), Rec(2026, 3, 5, '*', "Odd") + Rec(2026, 3, 12, flag, "Kept")) << int(flag);
  }
}

TEST(Notepad, ClosedWindowComesBackAsDesigned) {
  Desk d(Today);
  d.ClickDay(12);
  d.Type("Lost");
  d.Clear();  // Clear: "Lost" waits for Undo
  d.Type("Also lost");
  d.Press(d.Notepad().Option8);
  d.Press(d.Notepad().Option6);
  d.Key(rt::KeySpace, rt::AltMask);  // the window menu
  d.Key('C');                        // Close
  EXPECT_FALSE(d.v.Form2.Loaded());
  EXPECT_EQ(d.v.NoteCount, 0);

  d.ClickDay(20);
  forms::TForm2& f = d.Notepad();
  ASSERT_TRUE(f.IsShown());
  EXPECT_EQ(f.Caption, "Friday March 20, 2026");
  EXPECT_EQ(f.Text1.Text(), "");
  EXPECT_EQ(ChoicesOf(f), (Choices{true, false, true, false}));
  d.Undo();
  EXPECT_EQ(f.Text1.Text(), "Lost");
  d.Ok();
  EXPECT_EQ(d.v.NoteTable[1], "46101*Lost");
}

TEST(Notepad, FileShowsTheFileFormOverTheNotepad) {
  Desk d(Today);
  d.ClickDay(12);
  d.Type("Text");
  d.Press(d.Notepad().Command7);
  ASSERT_TRUE(d.v.Form7.Loaded());
  EXPECT_TRUE(d.v.Form7->IsShown());
  EXPECT_TRUE(d.Notepad().IsShown());
  EXPECT_EQ(d.app.ActiveForm(), &*d.v.Form7);
  EXPECT_EQ(d.Notepad().Text1.Text(), "Text");
}

TEST(Notepad, HelpButtonShowsItsHelpOverTheNotepad) {
  Desk d(Today);
  d.ClickDay(12);
  d.Type("Text");
  d.Press(d.Notepad().Command6);
  ASSERT_TRUE(d.v.Form6.Loaded());
  EXPECT_TRUE(d.v.Form6->IsShown());
  EXPECT_EQ(d.app.ActiveForm(), &*d.v.Form6);
  d.Press(d.v.Form6->Command1);
  EXPECT_FALSE(d.v.Form6->IsShown());
  EXPECT_EQ(d.app.ActiveForm(), &d.Notepad());
  EXPECT_EQ(d.Notepad().Text1.Text(), "Text");
}

TEST(Notepad, WithoutMouseEnterOpensTheDayAndTheAccessKeyStores) {
  Desk d(Today, "", /*mouse=*/false);
  ASSERT_EQ(d.v.MousePresent, 0);
  d.Key(rt::KeyReturn);  // the highlight starts on today
  forms::TForm2& f = d.Notepad();
  ASSERT_TRUE(f.IsShown());
  EXPECT_EQ(f.Caption, "Friday March 20, 2026");
  d.Type("Walk");
  d.Key('O', rt::AltMask);
  EXPECT_FALSE(f.IsShown());
  EXPECT_EQ(d.v.NoteTable[1], "46101*Walk");
}

}  // namespace
