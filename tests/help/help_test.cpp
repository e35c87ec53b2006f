// The two help screens: full screen, the text printed once from the top left
// at every call, closed by their button or Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help.h"
#include "notepad/desk.h"

namespace {

using testdesk::Desk;

// Every test builds its Desk with this date, so the month view starts in March 2026; the check for
// month 3 after the ignored keys rests on it.
constexpr core::CivilDate Today{2026, 3, 20};

// These 22 lines fill rows 0 to 21, which is why CurrentY is expected to be 22 after one printing.
// A line added here moves that number too, and no line may be longer than the 69 columns compared.
const std::vector<std::string> MonthText = {
    "                                     HELP",
    "",
    "   * To enter a personal holiday or to-do note, click (or press",
    "          ENTER if you don't use a mouse) on the day of the month",
    "          and the NOTEPAD will appear.",
    "   * While in NOTEPAD mode, you can type in as much text as you",
    "          wish, but if you select DISPLAY NOTE, only the first",
    "          two or three words will be visible on the calendar.",
    "          The ONLY FOR CURRENT YEAR option should be selected if",
    "          you want to display a single event.  However, for family",
    "          birthdays, anniversaries, etc. which occur every year,",
    "          select NO under ONLY FOR CURRENT YEAR and the note will",
    "          appear every year on that date.",
    "   * NOTEPAD also allows you to import or export text files.  Click",
    "          on the FILES button to access text files.",
    "   * Click on the YEAR button to see an entire year.",
    "   * Click on the SHELL button to temporarily go to DOS.  Then to",
    "          return to VESTA, type EXIT.",
    "   * While in year view, you can click on any month to zoom in",
    "          and see it full screen.",
    "   * This calendar functions from January 1, 1753 through",
    "          December 31, 2078.",
};

// Sixteen lines, with no blank one after the heading as in the month help. Inside the border they
// take rows 1 to 16, so rows 17 to 20 must be blank.
const std::vector<std::string> NotepadText = {
    "                                     HELP",
    "   * This Notepad has many of the features of a wordprocessor.  You can",
    "          select text (Shift-arrow keys), copy selected text (Ctrl+Ins)",
    "          paste (Shift+Ins), cut selected text (Shift+Del).",
    "   * While in Notepad mode, you can type in as much text as you",
    "          wish, but if you select DISPLAY NOTE, only the first",
    "          two or three words will be visible on the calendar.",
    "          The ONLY FOR CURRENT YEAR option should be selected if",
    "          you want to display a single event.  However, for family",
    "          birthdays, anniversaries, etc. which occur every year,",
    "          select NO under ONLY FOR CURRENT YEAR and the note will",
    "          appear every year on that date.",
    "   * CLEAR removes all text from the Notepad. UNDO restores CLEARed text.",
    "   * CANCEL restores you to month view and ignores any changes.",
    "   * OK accepts changes.",
    "   * FILE allows you to import or export text to disk files.",
};

// The text must not be longer than the width: the subtraction is unsigned and would wrap to a huge
// count, making the string constructor throw. An empty text with width 69 gives 69 blanks.
std::string Padded(const std::string& s, std::size_t width) {
  return s + std::string(width - s.size(), ' ');
}

// The month view's help covers the whole screen, borderless: line k on row
// k - 1; nothing but blanks below the text, left of the button.
void ExpectMonthHelpScreen(Desk& d) {
  // A failed ASSERT leaves only this helper, not the test that called it, whose later steps still
  // run.
  ASSERT_TRUE(d.v.Form5->IsShown());
  EXPECT_EQ(d.app.ActiveForm(), &*d.v.Form5);
  for (int row = 0; row < 25; ++row) {
    // Rows 22 to 24 have no line of their own and are compared with blanks, so a second copy
    // printed below the first would show up there.
    const std::string want =
        row < static_cast<int>(MonthText.size()) ? MonthText[static_cast<std::size_t>(row)] : "";
    EXPECT_EQ(d.screen.Row(row).substr(0, 69), Padded(want, 69)) << "row " << row;
  }
}

// The Notepad's help, maximised with its border: its client area begins at
// row 1, column 1.
void ExpectNotepadHelpScreen(Desk& d) {
  ASSERT_TRUE(d.v.Form6->IsShown());
  EXPECT_EQ(d.app.ActiveForm(), &*d.v.Form6);
  EXPECT_NE(d.screen.Row(0).find("Form6"), std::string::npos) << d.screen.Row(0);
  // The loop stops at row 20, short of the bottom rows where the button and the border are. Text
  // past a twentieth line would go unchecked.
  for (int row = 1; row < 21; ++row) {
    const std::size_t line = static_cast<std::size_t>(row - 1);
    const std::string want = line < NotepadText.size() ? NotepadText[line] : "";
    // Column 0 holds the left border, so the comparison takes columns 1 to 78.
    EXPECT_EQ(d.screen.Row(row).substr(1, 78), Padded(want, 78)) << "row " << row;
  }
}

TEST(MonthHelp, ShownOnceAfterHelpExitHelp) {
  Desk d(Today);
  d.Press(d.v.Form1->Command6);
  ExpectMonthHelpScreen(d);
  EXPECT_EQ(d.v.Form5->State, rt::WindowState::Maximized);
  d.Press(d.v.Form5->Command1);
  EXPECT_FALSE(d.v.Form5->IsShown());
  EXPECT_EQ(d.app.ActiveForm(), &*d.v.Form1);
  d.Press(d.v.Form1->Command6);
  ExpectMonthHelpScreen(d);
  EXPECT_EQ(d.v.Form5->CurrentY(), 22);  // printing went on from the top, not after the old text
}

// Here the help is not closed between the calls, so the second printing meets a form that still
// holds the first text.
TEST(MonthHelp, CalledTwiceWhileShownStillOnce) {
  Desk d(Today);
  ShowMonthHelp(d.v);
  d.app.Pump();
  ShowMonthHelp(d.v);
  d.app.Pump();
  ExpectMonthHelpScreen(d);
}

TEST(MonthHelp, F1OnTheMonthViewOpensIt) {
  Desk d(Today);
  d.Key(rt::KeyF1);
  ExpectMonthHelpScreen(d);
}

TEST(MonthHelp, EscClosesOtherKeysDoNothing) {
  Desk d(Today);
  d.Press(d.v.Form1->Command6);
  // The int{} around each key gives the list a single element type, which the loop needs: 'A'
  // alone would be a char.
  for (int key : {int{'A'}, int{rt::KeyF1}, int{rt::KeyPageDown}, int{rt::KeyPageUp}, int{rt::KeyTab}}) {
    d.Key(key);
    EXPECT_TRUE(d.v.Form5->IsShown()) << key;
  }
  // The paging keys must not reach the month view beneath and turn its month.
  EXPECT_EQ(d.v.CurMonth, 3);
  // F1 was among the keys, so this also shows that it did not print the text again.
  ExpectMonthHelpScreen(d);
  d.Key(rt::KeyEscape);
  EXPECT_FALSE(d.v.Form5->IsShown());
  EXPECT_FALSE(d.app.Ended());  // Esc closed the help, it did not quit the calendar
}

// The help is closed once by its button and once by Esc, and the typed text must outlast both.
TEST(NotepadHelp, ShownOnceAfterHelpExitHelpAndTheNotepadWaitsBeneath) {
  Desk d(Today);
  d.ClickDay(12);
  d.Type("Kept");
  d.Press(d.Notepad().Command6);
  ExpectNotepadHelpScreen(d);
  EXPECT_EQ(d.v.Form6->State, rt::WindowState::Maximized);
  d.Press(d.v.Form6->Command1);
  EXPECT_FALSE(d.v.Form6->IsShown());
  EXPECT_EQ(d.app.ActiveForm(), &d.Notepad());
  d.Press(d.Notepad().Command6);
  ExpectNotepadHelpScreen(d);
  d.Key(rt::KeyEscape);
  EXPECT_FALSE(d.v.Form6->IsShown());
  EXPECT_TRUE(d.Notepad().IsShown());
  EXPECT_EQ(d.Notepad().Text1.Text(), "Kept");
}

TEST(NotepadHelp, ClosedWindowIsMadeAgainAndPrintedOnce) {
  Desk d(Today);
  d.ClickDay(12);
  d.Press(d.Notepad().Command6);
  d.Key(rt::KeySpace, rt::AltMask);  // the window menu
  d.Key('C');                        // Close
  // Close in the window menu unloads the form instead of just hiding it, so the next F1 has to
  // build and print a new one.
  EXPECT_FALSE(d.v.Form6.Loaded());
  EXPECT_EQ(d.app.ActiveForm(), &d.Notepad());
  d.Key(rt::KeyF1);  // the focus is back in the text box
  ExpectNotepadHelpScreen(d);
}

}  // namespace
