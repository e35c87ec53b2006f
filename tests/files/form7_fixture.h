// A running calendar on the headless screen with the Notepad open and its
// disk file access form pointed at a fresh temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "month/month_fixture.h"
#include "support/tempfiles.h"

namespace filestest {

using vtest::ReadFile;
using vtest::WriteFile;

inline bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// Printable text of a given length that a text-mode read takes whole: lines
// of "abcdefgh" closed by CR LF.
inline std::string TextOfLength(std::size_t n) {
  const std::string line = "abcdefgh\r\n";
  std::string s;
  while (s.size() < n) s += line;
  s.resize(n);
  return s;
}

class Form7Test : public ::testing::Test {
 protected:
  Form7Test() : root(files.str()), dir(root + "/Letters") { std::filesystem::create_directory(dir); }

  void SetUp() override {
    cal.Start({2026, 3, 14}, true);
    v.Form2.Show();
    v.Form2->Text1.SetFocus();
  }

  // Opens the form from the Notepad's File button (loading it on first use)
  // and lists `dir`.
  forms::TForm7& Open() {
    v.Form2->Command7.SetFocus();
    v.Form2->Command7.Click();
    app.Pump();
    forms::TForm7& f = *v.Form7;
    EXPECT_TRUE(f.IsShown());
    f.Dir1.SetPath(dir);
    app.Pump();
    return f;
  }

  // Writes a file into `dir`, lists it and highlights it; returns its full name.
  std::string Put(const std::string& name, const std::string& bytes) {
    WriteFile(dir + "/" + name, bytes);
    Select(name);
    return dir + "/" + name;
  }
  void Select(const std::string& name) {
    forms::TForm7& f = *v.Form7;
    f.File1.Refresh();
    for (int i = 0; i < f.File1.ListCount(); ++i) {
      if (f.File1.List[static_cast<std::size_t>(i)] == name) {
        f.File1.ListIndex = i;
        return;
      }
    }
    ADD_FAILURE() << name << " is not listed in " << f.File1.Path();
  }

  // A key to the control that has the focus, through the event loop.
  void Press(int code, int shift = 0) {
    screen.Key(code, shift);
    app.Pump();
  }

  std::string Note() { return v.Form2->Text1.Text(); }
  bool FormShown() { return v.Form7->IsShown(); }

  // The program's directory is the calendar's own; the files the form lists
  // lie apart from it, under root.
  vtest::TempDir files;
  std::string root, dir;
  vtest::Calendar cal;
  rt::Headless& screen = cal.screen;
  rt::App& app = cal.app;
  Vesta& v = cal.v;
};

}  // namespace filestest
