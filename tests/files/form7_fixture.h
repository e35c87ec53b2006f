// A running calendar on the headless screen with the Notepad open and its
// disk file access form pointed at a fresh temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program/startup.h"
#include "program/vesta.h"
#include "runtime/app.h"
#include "runtime/headless.h"
#include "runtime/printer.h"
#include "runtime/shell.h"

namespace filestest {

inline std::string MakeTempDir() {
  char tmpl[] = "/tmp/vesta-files-XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  return made;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
  Form7Test()
      : root(MakeTempDir()), programDir(root + "/prog"), dir(root + "/Letters") {
    std::filesystem::create_directory(programDir);
    std::filesystem::create_directory(dir);
    v.clock = core::FixedClock({2026, 3, 14});
  }
  ~Form7Test() override { std::filesystem::remove_all(root); }

  void SetUp() override {
    Startup(v, programDir);
    app.Pump();
    v.Form2->Show();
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

  std::string root, programDir, dir;
  rt::Headless screen;
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  rt::App app{screen, printer, shell};
  Vesta v{app};
};

}  // namespace filestest
