// The one reader of the headless screen for tests: rows of text and their
// colour layers (support/layers.h), from a presented or a composed grid.
#pragma once

#include <string>
#include <vector>

#include "support/layers.h"
#include "term/screen.h"

namespace vtest {

inline auto LookAt(const rt::Grid& g, int row) {
  return [&g, row](int col) {
    const rt::Cell& c = g.At(row, col);
    return Look{c.Ch == ' ', c.Fg, c.Bg};
  };
}

// Columns [col, col + n) of a row as PC bytes; n < 0: to the row's end.
inline std::string Text(const rt::Grid& g, int row, int col = 0, int n = -1) {
  std::string s;
  const int end = n < 0 ? g.Cols() : col + n;
  for (int c = col; c < end; ++c) s += static_cast<char>(g.At(row, c).Ch);
  return s;
}
// The same without its trailing blanks.
inline std::string Trimmed(const rt::Grid& g, int row, int col = 0, int n = -1) {
  std::string s = Text(g, row, col, n);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
inline std::string Fg(const rt::Grid& g, int row, int col, int n) { return FgLayer(LookAt(g, row), col, n); }
inline std::string Bg(const rt::Grid& g, int row, int col, int n) { return BgLayer(LookAt(g, row), col, n); }
inline std::string Colors(const rt::Grid& g, int row, int col, int n) { return PairLayer(LookAt(g, row), col, n); }

// The whole screen, a line a row: its text, then "|" and the foreground
// digits of every cell, then "|" and the background digits.
inline std::vector<std::string> Dump(const rt::Grid& g) {
  std::vector<std::string> rows;
  for (int r = 0; r < g.Rows(); ++r) {
    std::string fg, bg;
    for (int c = 0; c < g.Cols(); ++c) {
      fg += Hex(g.At(r, c).Fg);
      bg += Hex(g.At(r, c).Bg);
    }
    rows.push_back(Text(g, r) + "|" + fg + "|" + bg);
  }
  return rows;
}

}  // namespace vtest
