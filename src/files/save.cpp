// Name mode and writing the Notepad's text to a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/transfer.h"
#include "runtime/errors.h"

namespace {

std::string ProposedName(const forms::TForm7& f) {
  const std::string& path = f.File1.Path();
  const bool separated = !path.empty() && path.back() == '/';
  return path + (separated ? "" : "/") + "NOTES.TXT";
}

}  // namespace

void WriteTextFile(const std::string& name, const std::string& bytes) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) rt::Raise(rt::ErrorFromErrno(errno));
  int err = 0;
  std::size_t done = 0;
  while (done < bytes.size() && err == 0) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      err = errno;
    } else if (n == 0) {
      err = ENOSPC;
    }
  }
  struct stat st {};
  const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    // An incomplete file would pass for the note; a device is left alone.
    if (plain) unlink(name.c_str());
    rt::Raise(rt::ErrorFromErrno(err));
  }
}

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
