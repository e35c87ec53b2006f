// The in-memory backend for tests: a script of keys, characters, mouse clicks
// and virtual time, and the last presented screen to read back.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "term/backend.h"

namespace rt {

class Headless : public Backend {
 public:
  // Script (consumed by the loop in order).
  void Key(int code, int shift = 0);           // a key (Enter, F1, Left ...)
  // Characters, one key event each as the terminal sends them: a letter, digit
  // or blank with its key code (capitals with Shift), CR as Enter, Tab, BS and
  // Esc as their keys; any other byte as a character alone.
  void Type(std::string_view pcText);
  // Bytes as a terminal sends them in one read, decoded as the terminal's
  // input is (characters that come together are one text event); a sequence
  // left unfinished at the end is taken as the terminal then going quiet.
  void Feed(std::string_view terminalBytes);
  void Click(int row, int col, int button = 1);     // press + release at a screen cell
  void DblClick(int row, int col);
  void Mouse(MouseEvent ev);
  void Advance(Millis ms);                     // virtual time passes (timers fire)
  // The terminal changed size: the run time presents again. The headless
  // screen itself stays 80 x 25.
  void Resize(int rows, int cols);
  void Hangup();                               // the terminal went away
  bool ScriptEmpty() const { return script_.empty(); }

  // What was presented last.
  const Grid& Screen() const { return screen_; }
  std::string Row(int row) const;              // PC bytes of one screen row
  Cell At(int row, int col) const { return screen_.At(row, col); }
  CursorState Cursor() const { return cursor_; }
  int Presents = 0;
  int Suspends = 0;

  bool Pointer = true;  // what HasPointer answers

  // Backend.
  void Present(const Grid& grid, CursorState cursor) override;
  Event NextEvent(std::optional<Millis> deadline) override;
  Millis Now() override { return now_; }
  void Suspend() override { ++Suspends; }
  void Resume() override {}
  bool HasPointer() override { return Pointer; }

 private:
  struct Item {
    Event ev;
    Millis advance = 0;  // when > 0, a time step instead of an event
  };
  std::deque<Item> script_;
  Millis now_ = 0;
  Millis target_ = 0;  // time the current Advance runs to
  Grid screen_;
  CursorState cursor_;
};

}  // namespace rt
