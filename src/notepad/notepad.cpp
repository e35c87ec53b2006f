// The Notepad form's handlers: its buttons, the keys on its text box and
// buttons, and its Load event; and what the rest of the program asks of it
// about an edit that is not stored yet.
#include "notepad/notepad.h"

#include <ctime>
#include <filesystem>
#include <utility>

#include "help/help.h"
#include "notes/notes.h"
#include "notes/unstored.h"

namespace {

char FlagShown(const forms::TForm2& f) { return notes::MakeFlag(f.Option7.Value, !f.Option5.Value); }

// Leaves the note as it was in the table; the typed text is dropped.
void Cancel(forms::TForm2& f) {
  f.Hide();
  f.Text1.SetText("");
}

// The cleared text waits in NotepadUndo, which outlives the form.
void Clear(Vesta& v, forms::TForm2& f) {
  v.NotepadUndo = f.Text1.Text();
  f.Text1.SetText("");
  f.Text1.SetFocus();
}

// With nothing cleared there is nothing to bring back, and the text stays.
void Undo(Vesta& v, forms::TForm2& f) {
  if (!v.NotepadUndo.empty()) f.Text1.SetText(v.NotepadUndo);
  f.Text1.SetFocus();
}

// F1 and Esc on the text box and the command buttons; the option buttons
// keep their own keys and nothing more.
void NotepadKeys(Vesta& v, forms::TForm2& f, int& keyCode) {
  if (keyCode == rt::KeyF1) {
    keyCode = 0;
    ShowNotepadHelp(v);
  } else if (keyCode == rt::KeyEscape) {
    keyCode = 0;
    Cancel(f);
  }
}

std::string LongDate(const Vesta& v) {
  return core::Format(static_cast<core::DaySerial>(v.NotepadDate), "DDDD mmmm d, yyyy");
}

}  // namespace

bool NotepadShown(Vesta& v) {
  forms::TForm2* f = v.Form2.IfLoaded();
  return f && f->IsShown();
}

void RememberOpening(Vesta& v) {
  forms::TForm2& f = *v.Form2;
  v.NotepadOpenText = f.Text1.SharedText();
  v.NotepadOpenFlag = FlagShown(f);
}

bool NotepadHoldsEdit(Vesta& v) {
  if (!NotepadShown(v)) return false;
  forms::TForm2& f = *v.Form2;
  return !f.Text1.TextEquals(*v.NotepadOpenText) || FlagShown(f) != v.NotepadOpenFlag;
}

void BringNotepadBack(Vesta& v) { v.Form2->Show(); }

bool EditSettled(Vesta& v) {
  if (!NotepadHoldsEdit(v)) return true;
  BringNotepadBack(v);
  const rt::App::Answer answer = v.app.MsgBox(
      "The note for " + LongDate(v) + " is not stored. OK goes back to it; Cancel drops it.",
      rt::App::Buttons::OkCancel);
  if (answer == rt::App::Answer::Ok) return false;
  Cancel(*v.Form2);
  return true;
}

std::string RescueUnstoredNote(Vesta& v, const std::vector<std::string>& places) {
  if (!NotepadHoldsEdit(v)) return {};
  const std::string dataName = std::filesystem::path(notes::NotesPath(v)).filename().string();
  return notes::WriteUnstored(places, dataName, LongDate(v), v.Form2->Text1.Text(), std::time(nullptr));
}

void HoldMonthViewForNotepad(Vesta& v, forms::TForm1& month) {
  for (rt::CommandButton* b :
       {&month.Command2, &month.Command3, &month.Command4, &month.Command5, &month.Command6, &month.Command7}) {
    b->Click = [&v, command = std::move(b->Click)] {
      if (NotepadShown(v)) {
        BringNotepadBack(v);
        return;
      }
      if (command) command();
    };
  }
}

void WireForm2(Vesta& v, forms::TForm2& f) {
  f.Load = [&f] { f.Option7.Select(); };

  f.Text1.Refused = std::string(1, notes::NoteSeparator);
  // The month view stays behind the open Notepad: a press on it, or the
  // window that would come next, never hides the Notepad.
  f.StaysInFrontOf = &v.Form1.Load();

  f.Command1.Click = [&f] { Cancel(f); };
  f.Command2.Click = [&v, &f] { Clear(v, f); };
  f.Command3.Click = [&v, &f] { Undo(v, f); };
  f.Command4.Click = [&v] { PrintNote(v); };
  f.Command5.Click = [&v] { StoreNote(v); };
  f.Command6.Click = [&v] { ShowNotepadHelp(v); };
  f.Command7.Click = [&v] { v.Form7.Show(); };

  auto keys = [&v, &f](int& keyCode, int) { NotepadKeys(v, f, keyCode); };
  f.Text1.KeyDown = keys;
  for (rt::CommandButton* b :
       {&f.Command1, &f.Command2, &f.Command3, &f.Command4, &f.Command5, &f.Command6, &f.Command7}) {
    b->KeyDown = keys;
  }
}
