// Screen rows as colour layers, one character a cell, so that an expected row
// reads like the picture and a failure shows where it differs. Any screen
// whose cells give a foreground, a background and whether they are blank can
// be read: the headless grid (support/screen.h) and a tmux capture (e2e).
#pragma once

#include <string>

namespace vtest {

inline char Hex(int colour) { return "0123456789ABCDEF"[colour & 15]; }

// What the layers read of a cell: whether it shows no character, and its colours.
struct Look {
  bool blank;
  int Fg, Bg;
};

// `look(col)` gives the Look of a row's cell. Each reads columns [from, from + n).
//   Fg layer: a hex digit for each printed character, "." for a blank.
//   Bg layer: a hex digit for every cell.
//   Pair layer: foreground and background digits of each cell, "fb fb ...".
template <class CellAt>
std::string FgLayer(CellAt look, int from, int n) {
  std::string s;
  for (int c = from; c < from + n; ++c) {
    const auto cell = look(c);
    s += cell.blank ? '.' : Hex(cell.Fg);
  }
  return s;
}
template <class CellAt>
std::string BgLayer(CellAt look, int from, int n) {
  std::string s;
  for (int c = from; c < from + n; ++c) s += Hex(look(c).Bg);
  return s;
}
template <class CellAt>
std::string PairLayer(CellAt look, int from, int n) {
  std::string s;
  for (int c = from; c < from + n; ++c) {
    if (c > from) s += ' ';
    const auto cell = look(c);
    s += Hex(cell.Fg);
    s += Hex(cell.Bg);
  }
  return s;
}

}  // namespace vtest
