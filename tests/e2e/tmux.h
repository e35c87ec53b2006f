// Drives the built program in a private tmux server: a copy of the binary in a
// fresh directory, an 80 x 25 pane, keys and raw bytes in, screen text and
// colours out.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;

// A temporary directory, removed with everything in it.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  std::string File(const std::string& name) const { return path + "/" + name; }
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

// A terminfo entry like tmux-256color but with no mouse capability, compiled
// into `dir`; returns its name.
std::string CompileNoMouseTerm(const std::string& dir);

// Whether a process has ended (gone, or a zombie nobody has reaped yet).
bool ProcessGone(int pid);

// One screen cell as tmux holds it: the character (UTF-8) and its colours as
// numbers of the PC palette (0-15; blue is 1, red is 4).
struct Cell {
  std::string Ch = " ";
  int Fg = 7, Bg = 0;
};
using CellLine = std::vector<Cell>;

// Foreground or background colours of cells [from, from + n) of a row, one
// hex digit each, so that a failure shows the picture.
std::string Fgs(const CellLine& row, int from, int n);
std::string Bgs(const CellLine& row, int from, int n);

// Where text first stands on a screen (0-based row and column, counted in
// characters); false when it is nowhere.
bool Find(const std::vector<std::string>& screen, const std::string& text, int& row, int& col);
// The text of a screen row from a column on, at most n characters.
std::string Columns(const std::string& row, int from, int n);

// A terminal kind to run the program on.
struct Term {
  std::string Name = "tmux-256color";
  std::string TerminfoDir;  // extra entries; empty for the system's own
};

class Tmux {
 public:
  // Copies the program into dir.path and starts it there in an 80 x 25 pane.
  // `env` entries (NAME=value) are added to the program's environment, which
  // always names a print server that does not exist, so no test reaches a
  // real printer. The entries are words for env(1): any after the first that
  // is not NAME=value form a command that runs the program (setpriv ...).
  explicit Tmux(const TempDir& dir, Term term = {}, std::vector<std::string> env = {});
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // tmux key names, blank-separated ("PageDown", "Enter", "F1", "Left", "M-o").
  void Keys(const std::string& names);
  void Literal(const std::string& text);
  // Sends Escape on its own and waits past the program's Esc delay, so that
  // the next key is not taken for Alt.
  void Escape();
  // Raw bytes into the pane, as a terminal would send them.
  void Raw(const std::string& bytes);
  // A left press and release at a 0-based screen cell, as SGR mouse reports.
  void Click(int row, int col);
  // Clicks the first character of a text on the screen; false when it is not there.
  bool ClickText(const std::string& text);

  std::vector<std::string> Screen();  // 25 rows, trailing blanks cut
  std::string ScreenText();           // rows joined by \n
  std::vector<CellLine> Cells();       // 25 rows of 80 cells with colours
  // What a person sees: each row's text, then its foreground colours (none
  // for a blank, whose colour does not show) and its background colours.
  std::string Picture();
  // Waits until pred(screen text) holds; false after the timeout.
  bool WaitFor(const std::function<bool(const std::string&)>& pred, milliseconds timeout = milliseconds(5000));
  bool WaitForText(const std::string& needle, milliseconds timeout = milliseconds(5000));
  bool WaitForNoText(const std::string& needle, milliseconds timeout = milliseconds(5000));
  // Waits for the screen (text and colours) to stay the same for `quiet`.
  std::string Settle(milliseconds quiet = milliseconds(300));
  void Resize(int cols, int rows);
  // A pane format variable ("#{mouse_sgr_flag}").
  std::string Format(const std::string& format);

  // The program's process id as started.
  int Pid() const { return pid_; }
  bool Running();
  bool WaitForExit(milliseconds timeout = milliseconds(5000));
  // Sends a signal to the program.
  void Signal(int sig);
  // Ends the tmux server, which closes the program's terminal.
  void CloseTerminal();
  std::string Program() const { return program_; }

 private:
  std::string Run(const std::vector<std::string>& args);
  std::string socket_;
  std::string program_;
  int pid_ = 0;
  bool closed_ = false;
};

}  // namespace e2e
