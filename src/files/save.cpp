// Name mode and writing the Notepad's text to a file.
#include <algorithm>

#include "files/transfer.h"
#include "files/writetext.h"
#include "sys/errors.h"

namespace {

// A file just saved into the listed directory shows in the list at once; the
// highlight stays on the file it was on.
void RefreshFileList(rt::FileList& list) {
  const std::string selected = list.FileName();
  const int top = list.TopIndex;
  list.Refresh();
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.List[static_cast<std::size_t>(i)] == selected) list.ListIndex = i;
  }
  list.TopIndex = std::clamp(top, 0, std::max(list.ListCount() - 1, 0));
}

}  // namespace

void EnterNameMode(Vesta& v) {
  forms::TForm7& f = *v.Form7;
  f.Text1.Visible = false;
  f.Label1.Caption = "Type filename to Save As...then press ENTER.";
  // The prompt replaces a "SAVED..." still showing; the timer would otherwise
  // put the browse label over the prompt.
  f.Timer1.Interval = 0;
  f.Text2.Visible = true;
  f.Text2.SetText(InFileListDirectory(f, "NOTES.TXT"));
  f.Text2.SetFocus();
}

void SaveNotepadToFile(Vesta& v, SaveVariant how, int& KeyCode) {
  KeyCode = 0;
  forms::TForm7& f = *v.Form7;
  const std::string& text = v.Form2.Load().Text1.Text();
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
  RefreshFileList(f.File1);
  f.Text1.Visible = true;
  if (how == SaveVariant::NameBox) {
    f.Label1.Caption = "SAVED...";
    f.Timer1.Interval = 2000;
  } else {
    f.Label1.Caption = forms::SampleCaption;
  }
  f.Text2.Visible = false;
  f.Command3.SetFocus();
}
