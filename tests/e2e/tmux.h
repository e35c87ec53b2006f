// Drives the built program in a private tmux server: a copy of the binary in a
// fresh directory, an 80 x 25 pane, keys and raw bytes in, screen text out.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// A temporary directory, removed with everything in it.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
  std::string File(const std::string& name) const { return path + "/" + name; }
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

// A terminfo entry like tmux-256color but with no mouse capability, compiled
// into `dir`; returns its name.
std::string CompileNoMouseTerm(const std::string& dir);

class Tmux {
 public:
  // Copies the program into dir.path and starts it there in an 80 x 25 pane.
  // `term` is the TERM it sees; `terminfoDir` (may be empty) holds extra entries.
  Tmux(const TempDir& dir, std::string term = "tmux-256color", std::string terminfoDir = "",
       std::vector<std::string> env = {});
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // tmux key names ("PageDown", "Escape", "Enter", "F1", "Left") or literal text with Literal.
  void Keys(const std::string& names);
  void Literal(const std::string& text);
  // Sends Escape on its own and waits past the program's Esc delay.
  void Escape();
  // Raw bytes into the pane (mouse reports).
  void Raw(const std::string& bytes);
  // A left click at a 0-based screen cell, as an SGR mouse report.
  void Click(int row, int col);

  std::vector<std::string> Screen();  // 25 rows, trailing blanks cut
  std::string ScreenText();           // rows joined by \n
  // Waits until pred(screen text) holds; false after the timeout.
  bool WaitFor(const std::function<bool(const std::string&)>& pred,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  bool WaitForText(const std::string& needle,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // Waits for the screen to stay the same for `quiet`.
  std::string Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(300));
  void Resize(int cols, int rows);
  // The program's process id, 0 once it has ended.
  int Pid();
  bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  std::string Program() const { return program_; }

 private:
  std::string Run(const std::vector<std::string>& args);
  std::string socket_;
  std::string program_;
  int pid_ = 0;
};

}  // namespace e2e
