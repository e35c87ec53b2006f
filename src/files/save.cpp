// Name mode and writing the Notepad's text to a file.
#include <algorithm>

#include "files/transfer.h"
#include "sys/charset.h"
#include "sys/errors.h"
#include "sys/fsnames.h"
#include "sys/textfile.h"

namespace {

const char* const NamePrompt = "Type filename to Save As...then press ENTER.";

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

void ShowBrowseMode(forms::TForm7& f) {
  f.Text1.Visible = true;
  f.Text2.Visible = false;
}

// What a name that is no file is, in the words of the refusal.
const char* KindWords(rt::NameKind kind) {
  switch (kind) {
    case rt::NameKind::Directory: return "a directory";
    case rt::NameKind::Pipe: return "a named pipe";
    case rt::NameKind::Socket: return "a socket";
    default: return "a device";
  }
}

}  // namespace

void EnterNameMode(Vesta& v) {
  forms::TForm7& f = *v.Form7;
  f.Text1.Visible = false;
  f.Label1.Caption = NamePrompt;
  // The prompt replaces a "SAVED..." still showing; the timer would otherwise
  // put the browse label over the prompt.
  f.Timer1.Interval = 0;
  f.Text2.Visible = true;
  f.Text2.SetText(rt::NameFromOutside(InFileListDirectory(f, "NOTES.TXT")));
  f.Text2.SetFocus();
}

void LeaveNameMode(Vesta& v) {
  forms::TForm7& f = *v.Form7;
  ShowBrowseMode(f);
  f.Label1.Caption = forms::SampleCaption;
  f.Timer1.Interval = 0;
}

void NameEdited(Vesta& v) {
  forms::TForm7& f = *v.Form7;
  if (f.Text2.Visible) f.Label1.Caption = NamePrompt;
}

void SaveNotepadToFile(Vesta& v, SaveVariant how, int& KeyCode) {
  KeyCode = 0;
  forms::TForm7& f = *v.Form7;
  const std::string& text = v.Form2.Load().Text1.Text();
  if (text.empty()) {
    v.app.MsgBox("There is nothing in the Notepad.");
    return;
  }
  const std::string& typed = f.Text2.Text();
  if (typed.empty()) {
    v.app.MsgBox(rt::ErrorText(rt::BadFileName));  // the system would say "not found"
    return;
  }
  const std::string name = rt::OutsidePath(typed);
  const std::string shown = rt::NameFromOutside(rt::NormalPath(name));
  // Nothing but a file is written to: a pipe would hang the program, a
  // device would get the note's bytes raw.
  switch (const rt::NameKind kind = rt::KindOfName(name)) {
    case rt::NameKind::Missing: break;
    case rt::NameKind::File: {
      const std::string ask = shown + " already exists. Press Enter again to replace it.";
      if (f.Label1.Caption != ask) {
        f.Label1.Caption = ask;
        f.Timer1.Interval = 0;  // "SAVED..." going would take the question with it
        return;
      }
      break;
    }
    default:
      v.app.MsgBox(shown + " is " + KindWords(kind) + ", not a file. The Notepad is not being saved to it.");
      return;
  }
  rt::ErrorTrap trap;
  trap.Run([&] { rt::ReplaceFile(name, rt::TextToOutside(text + "\r\n")); });
  if (trap.Err != 0) {
    v.app.MsgBox(rt::ErrorText(trap.Err));
    return;
  }
  RefreshFileList(f.File1);
  ShowBrowseMode(f);
  if (how == SaveVariant::NameBox) {
    f.Label1.Caption = "SAVED...";
    f.Timer1.Interval = 2000;
  } else {
    f.Label1.Caption = forms::SampleCaption;
  }
  f.Command3.SetFocus();
}
