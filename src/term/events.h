// Input events as the run time delivers them: key codes of the PC run time
// (Enter 13, Esc 27, F1 112 ...), shift-state bits, and mouse actions.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

// Key codes.
enum KeyCode : int {
  KeyBack = 8, KeyTab = 9, KeyReturn = 13, KeyEscape = 27, KeySpace = 32,
  KeyPageUp = 33, KeyPageDown = 34, KeyEnd = 35, KeyHome = 36,
  KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40,
  KeyInsert = 45, KeyDelete = 46,
  // '0'-'9' are 48-57 and 'A'-'Z' 65-90, as their upper-case characters.
  KeyF1 = 112, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
};

// Shift-state bits.
enum ShiftBits : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

struct KeyEvent {
  int Code = 0;           // key code; 0 when the event is a character only
  int Shift = 0;          // ShiftBits
  std::uint8_t Char = 0;  // the typed PC character (for KeyPress), 0 for none
};

// The key `code`, or the character `ch` typed alone (as a script or an input
// method may send Enter, Esc or a blank).
inline bool IsKey(const KeyEvent& k, int code, char ch) {
  return k.Code == code || (k.Code == 0 && k.Char == static_cast<std::uint8_t>(ch));
}

enum class MouseAction { Press, Release, Drag, WheelUp, WheelDown };

struct MouseEvent {
  MouseAction Action = MouseAction::Press;
  int Button = 1;  // 1 left, 2 right, 4 middle
  int Shift = 0;
  int Row = 0, Col = 0;  // screen cell
  // 2 on the press and release that complete a double click (the run time
  // sets it; backends leave it 1).
  int Clicks = 1;
};

struct Event {
  enum class Kind {
    None,     // nothing arrived before the deadline
    Idle,     // headless only: the script is exhausted
    Key,
    Mouse,
    Resize,   // the terminal changed size; the backend re-presents
    End,      // the terminal went away or the process was asked to end (SIGHUP, SIGTERM, SIGINT)
    Text,     // characters that came together (a paste): each stands for the key TypedKey gives
  };
  Kind kind = Kind::None;
  KeyEvent key;
  MouseEvent mouse;
  std::string text;  // Kind::Text: PC bytes, CR and LF for Enter and Ctrl+Enter
};

}  // namespace rt
