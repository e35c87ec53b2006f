// The help screens: each call clears its form, prints the text from the top
// left, makes the form full screen and shows it, so help never doubles.
#include "help/help.h"

#include <initializer_list>
#include <string_view>

namespace {

// Fills, shows and closes the two help screens, Form5 for the month view and Form6 for the
// Notepad. ShowMonthHelp and ShowNotepadHelp each load their form and pass it with its text to
// ShowHelp, which prints one entry to a row. WireForm5 and WireForm6 give both forms the same
// closing handlers. These hide the form without unloading it, so the next call can meet one that
// has been printed on before.
void ShowHelp(forms::THelpForm& f, std::initializer_list<std::string_view> lines) {
  f.Cls();
  for (std::string_view line : lines) f.Print(line);
  f.State = rt::WindowState::Maximized;
  f.Show();
}

// Esc is handled on Command1, so it closes the form while that button has the focus. Both handlers
// hold f by reference, so the form must outlive them.
void WireHelpForm(forms::THelpForm& f) {
  f.Command1.Click = [&f] { f.Hide(); };
  f.Command1.KeyDown = [&f](int& keyCode, int) {
    if (keyCode == rt::KeyEscape) {
      // Zero marks the key as used, as in the month view's and the Notepad's key handlers.
      keyCode = 0;
      f.Hide();
    }
  };
}

}  // namespace

// The years at the end of the text repeat RangeMessage in month.h, so change both together.
void ShowMonthHelp(Vesta& v) {
  ShowHelp(v.Form5.Load(), {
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
  });
}

// The lines on DISPLAY NOTE and ONLY FOR CURRENT YEAR also stand in ShowMonthHelp, so a change to
// them belongs in both.
void ShowNotepadHelp(Vesta& v) {
  ShowHelp(v.Form6.Load(), {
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
  });
}

// The Vesta parameter stays unnamed, since closing help needs only the form.
void WireForm5(Vesta&, forms::TForm5& f) { WireHelpForm(f); }
void WireForm6(Vesta&, forms::TForm6& f) { WireHelpForm(f); }
