// Name mode and writing the Notepad's text to a file.
#include "files/transfer.h"
#include "files/writetext.h"
#include "runtime/errors.h"

namespace {

std::string ProposedName(const forms::TForm7& f) {
  const std::string& path = f.File1.Path();
  const bool separated = !path.empty() && path.back() == '/';
  return path + (separated ? "" : "/") + "NOTES.TXT";
}

}  // namespace

void EnterNameMode(Vesta& v) {
  forms::TForm7& f = *v.Form7;
  f.Text1.Visible = false;
  f.Label1.Caption = "Type filename to Save As...then press ENTER.";
  f.Text2.Visible = true;
  f.Text2.SetText(ProposedName(f));
  f.Text2.SetFocus();
}

void SaveNotepadToFile(Vesta& v, SaveVariant how, int& KeyCode) {
  KeyCode = 0;
  forms::TForm7& f = *v.Form7;
  const std::string& text = v.Form2->Text1.Text();
  if (text.empty()) {
    v.app.MsgBox("There is nothing in the Notepad.");
    return;
  }
  rt::ErrorTrap trap;
  trap.Run([&] { WriteTextFile(f.Text2.Text(), text + "\r\n"); });
  if (trap.Err != 0) {
    v.app.MsgBox(rt::ErrorText(trap.Err));
    return;
  }
  f.Text1.Visible = true;
  if (how == SaveVariant::NameBox) {
    f.Label1.Caption = "SAVED...";
    f.Timer1.Interval = 2000;
  } else {
    f.Label1.Caption = SampleCaption;
  }
  f.Text2.Visible = false;
  f.Command3.SetFocus();
}
