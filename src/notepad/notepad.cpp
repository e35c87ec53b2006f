// The Notepad form's handlers: its buttons, the keys on its text box and
// buttons, and its Load event.
#include "notepad/notepad.h"

#include "help/help.h"
#include "notes/notes.h"

namespace {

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

void Undo(Vesta& v, forms::TForm2& f) {
  f.Text1.SetText(v.NotepadUndo);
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

}  // namespace

void WireForm2(Vesta& v, forms::TForm2& f) {
  f.Load = [&f] { f.Option7.Select(); };

  f.Text1.Refused = std::string(1, notes::NoteSeparator);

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
