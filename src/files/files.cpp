// Form7's events: Load, the lists' changes, clicks, the timer and the keys of
// every control.
#include "files/files.h"

#include <dirent.h>

#include <cerrno>
#include <memory>

#include "files/transfer.h"
#include "sys/errors.h"
#include "term/events.h"

namespace {

bool IsArrow(int code, int a, int b) { return code == a || code == b; }
bool IsLeftRight(int code) { return IsArrow(code, rt::KeyLeft, rt::KeyRight); }
bool IsUpDown(int code) { return IsArrow(code, rt::KeyUp, rt::KeyDown); }

// Up and Down in a list preview the file selected after the move, so the list
// takes the key first and the key is then dropped.
void MoveThenPreview(Vesta& v, ToldFiles& told, rt::Control& list, int& KeyCode, int Shift) {
  rt::KeyEvent key;
  key.Code = KeyCode;
  key.Shift = Shift;
  KeyCode = 0;
  list.OnKey(key);
  PreviewSelectedFile(v, told);
}

void CloseDropDown(rt::DriveList& list) {
  if (list.Dropped()) list.OnKey(rt::KeyEvent{rt::KeyEscape, 0});
}

void HideOnEsc(forms::TForm7& f, int& KeyCode) {
  if (KeyCode == rt::KeyEscape) {
    KeyCode = 0;
    f.Hide();
  }
}

void OpenHighlightedDirectory(forms::TForm7& f) {
  if (f.Dir1.ListIndex >= 0) f.Dir1.SetPath(f.Dir1.EntryPath(f.Dir1.ListIndex));
}

// The error a drive gives when its top directory cannot be listed; 0 if it can.
int ListingError(const std::string& drive) {
  DIR* d = opendir(drive.c_str());
  if (d == nullptr) return rt::ErrorFromErrno(errno);
  closedir(d);
  return 0;
}

}  // namespace

void WireForm7(Vesta& v, forms::TForm7& f) {
  // The drive whose directories Dir1 lists, to go back to when a newly chosen
  // one cannot be listed (a drive without its medium, a dead network mount).
  struct DriveState {
    std::string Drive;
    bool Quiet = false;  // set while the program moves the drive list itself
  };
  auto drive = std::make_shared<DriveState>();
  auto told = std::make_shared<ToldFiles>();

  f.Load = [&v, &f, told] {
    f.State = rt::WindowState::Maximized;
    f.Show();
    f.CurrentX() = 0;
    f.CurrentY() = 0;
    f.Print("");
    f.Print("  * Use TAB or mouse to move between controls.");
    f.Print("  * Use the ARROW KEYS to move within the list boxes.");
    f.Print("  * ENTER (or double-click with mouse) selects a new directory.");
    f.Print("  * ENTER in File List (or click) loads selected file into Notepad.");
    f.Print("  * ESC exits.");
    PreviewSelectedFile(v, *told);
  };

  f.Drive1.Change = [&v, &f, drive] {
    if (drive->Quiet) return;
    const std::string chosen = f.Drive1.Drive();
    if (int err = ListingError(chosen)) {
      v.app.MsgBox(rt::ErrorText(err));
      drive->Quiet = true;
      f.Drive1.SetDrive(drive->Drive);
      drive->Quiet = false;
      return;
    }
    drive->Drive = chosen;
    f.Dir1.SetPath(chosen);
  };
  f.Dir1.Change = [&f] { f.File1.SetPath(f.Dir1.Path()); };

  // The drive list starts on the drive that holds the directory listed.
  drive->Quiet = true;
  f.Drive1.SetDrive(f.Dir1.Path());
  drive->Quiet = false;
  drive->Drive = f.Drive1.Drive();
  f.File1.SetPath(f.Dir1.Path());

  // The directory list opens an entry on a double click as on Enter, as the
  // instructions printed by Load promise.
  f.Dir1.DblClick = [&f] { OpenHighlightedDirectory(f); };
  f.File1.Click = [&v, told] { PreviewSelectedFile(v, *told); };
  f.File1.DblClick = [&v] { AddFileToNotepad(v, AddVariant::DoubleClick); };
  f.Command1.Click = [&v] { EnterNameMode(v); };
  f.Command2.Click = [&v] { AddFileToNotepad(v, AddVariant::Button); };
  f.Command3.Click = [&f] { f.Hide(); };
  f.Timer1.TimerEvent = [&f] {
    f.Label1.Caption = forms::SampleCaption;
    f.Timer1.Interval = 0;
  };

  f.Drive1.KeyDown = [&v, &f, told](int& KeyCode, int Shift) {
    // Keys that take the focus away close an open drop-down first, unchosen,
    // so that it is not left hanging over the lists.
    if (KeyCode == rt::KeyEscape || IsLeftRight(KeyCode)) CloseDropDown(f.Drive1);
    HideOnEsc(f, KeyCode);
    if (IsLeftRight(KeyCode)) {
      KeyCode = 0;
      f.Dir1.SetFocus();
    } else if (IsUpDown(KeyCode)) {
      MoveThenPreview(v, *told, f.Drive1, KeyCode, Shift);
    }
  };
  f.Dir1.KeyDown = [&v, &f, told](int& KeyCode, int Shift) {
    if (KeyCode == rt::KeyReturn) {
      KeyCode = 0;
      OpenHighlightedDirectory(f);
    }
    HideOnEsc(f, KeyCode);
    if (IsLeftRight(KeyCode)) {
      KeyCode = 0;
      f.File1.SetFocus();
    } else if (IsUpDown(KeyCode)) {
      MoveThenPreview(v, *told, f.Dir1, KeyCode, Shift);
    }
  };
  f.File1.KeyDown = [&v, &f, told](int& KeyCode, int Shift) {
    if (f.Text2.Visible) return;  // name mode: adding is off until a save succeeds
    if (KeyCode == rt::KeyReturn) {
      KeyCode = 0;
      AddFileToNotepad(v, AddVariant::Enter);
    }
    HideOnEsc(f, KeyCode);
    if (IsLeftRight(KeyCode)) {
      KeyCode = 0;
      f.Dir1.SetFocus();
    } else if (IsUpDown(KeyCode)) {
      MoveThenPreview(v, *told, f.File1, KeyCode, Shift);
    }
  };
  // Esc is tested first here, so Esc hides and Enter saves.
  f.Command1.KeyDown = [&v, &f](int& KeyCode, int) {
    HideOnEsc(f, KeyCode);
    if (KeyCode == rt::KeyReturn) SaveNotepadToFile(v, SaveVariant::Button, KeyCode);
  };
  f.Command2.KeyDown = [&f](int& KeyCode, int) { HideOnEsc(f, KeyCode); };
  f.Text1.KeyDown = [&f](int& KeyCode, int) { HideOnEsc(f, KeyCode); };
  // Esc in the name box gives up saving: without it an empty Notepad, which
  // cannot be saved, would keep the form in name mode and adding off for good.
  f.Text2.KeyDown = [&v, &f](int& KeyCode, int) {
    if (KeyCode == rt::KeyReturn) SaveNotepadToFile(v, SaveVariant::NameBox, KeyCode);
    if (KeyCode == rt::KeyEscape) LeaveNameMode(v);
    HideOnEsc(f, KeyCode);
  };
  f.Text2.Change = [&v] { NameEdited(v); };
  f.Command3.KeyDown = [&f](int& KeyCode, int) {
    KeyCode = 0;
    f.Hide();
  };
}
