// The sample box and adding a text file to the end of the Notepad's text.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>

#include "files/transfer.h"
#include "notepad/notepad.h"
#include "sys/errors.h"
#include "sys/textfile.h"

namespace {

// Largest file, in bytes, that can be added to the Notepad.
constexpr std::int64_t MaxAddBytes = 30000;
constexpr std::int64_t SampleBytes = 500;
constexpr std::int64_t BytesPerWord = 6;
constexpr std::array<const char*, 5> RefusedEndings = {"com", "exe", "gif", "tif", "pcx"};

// The word count of the "too big" messages, as decimal text with the blank
// that stands before a number shown as text.
std::string Words(std::int64_t bytes) { return " " + std::to_string(bytes / BytesPerWord); }

std::string LastThreeLower(const std::string& name) {
  std::string tail = name.substr(name.size() < 3 ? 0 : name.size() - 3);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail;
}

// Opens for reading in text mode. Only plain files open: with no file
// selected the name is a directory, and a pipe would wait for a writer.
std::unique_ptr<rt::TextFile> OpenText(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) rt::Raise(rt::PathFileAccessError);
  return std::make_unique<rt::TextFile>(name);
}

// A statement on a file that failed to open fails in its turn.
rt::TextFile& Opened(const std::unique_ptr<rt::TextFile>& file) {
  if (!file) rt::Raise(rt::BadFileNameOrNumber);
  return *file;
}

}  // namespace

std::string InFileListDirectory(const forms::TForm7& f, const std::string& name) {
  const std::string& path = f.File1.Path();
  const bool separated = !path.empty() && path.back() == '/';
  return path + (separated ? "" : "/") + name;
}

std::string FullName(const forms::TForm7& f) { return InFileListDirectory(f, f.File1.FileName()); }

void PreviewSelectedFile(Vesta& v) {
  forms::TForm7& f = *v.Form7;
  const std::string name = FullName(f);
  const std::string ending = LastThreeLower(name);
  if (std::find(RefusedEndings.begin(), RefusedEndings.end(), ending) != RefusedEndings.end()) {
    f.Text1.SetText(name + " is an ." + ending + " file.  Inappropriate for Notepad.");
    return;
  }
  rt::ErrorTrap trap;
  std::unique_ptr<rt::TextFile> file;
  if (!trap.Run([&] { file = OpenText(name); })) return;  // the sample box keeps its text
  std::int64_t n = 0;
  trap.Run([&] { n = file->Length(); });
  if (n > MaxAddBytes) {
    f.Text1.SetText(name + " is over " + Words(n) + " words long.  It's too big for Notepad.");
    return;
  }
  std::string sample;  // stays empty when the read fails (a Ctrl-Z among the bytes)
  trap.Run([&] { sample = file->Read(std::min(n, SampleBytes)); });
  f.Text1.SetText(sample);
}

void AddFileToNotepad(Vesta& v, AddVariant how) {
  forms::TForm7& f = *v.Form7;
  if (f.Text2.Visible) return;  // name mode
  rt::ErrorTrap trap;
  const std::string name = FullName(f);
  std::unique_ptr<rt::TextFile> file;
  std::int64_t n = 0;
  trap.Run([&] { file = OpenText(name); });
  trap.Run([&] { n = Opened(file).Length(); });
  if (how != AddVariant::Enter && n == 0) {
    v.app.MsgBox(name + " has nothing in it. It is not being loaded into Notepad.");
    return;
  }
  if (n > MaxAddBytes) {
    v.app.MsgBox(name + " is over " + Words(n) + " words long.  It's too big for Notepad to absorb.");
    return;
  }
  std::string text;
  trap.Run([&] { text = Opened(file).Read(n); });
  if (trap.Err != 0) {
    switch (how) {
      case AddVariant::Button:
        v.app.MsgBox(name + " is not text. It is not being loaded into Notepad.");
        break;
      case AddVariant::DoubleClick:
        v.app.MsgBox(name + " is not a text file.  It is not being added to Notepad.");
        break;
      case AddVariant::Enter:
        v.app.MsgBox(rt::ErrorText(trap.Err) + ".  We are not able to load " + name + " into Notepad.");
        trap.Clear();
        break;
    }
    return;
  }
  file.reset();
  rt::TextBox& note = v.Form2.Load().Text1;
  note.SetText(note.Text() + AcceptIntoNote(v, std::move(text)));
  f.Hide();
  if (how == AddVariant::Enter) note.SetFocus();
}
