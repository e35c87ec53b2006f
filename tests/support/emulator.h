// A terminal emulator (libvterm) for tests: what a terminal shows after a
// program's bytes, compared cell by cell with the grid it was to show.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sys/cp437.h"
#include "term/screen.h"

namespace vtest {

inline constexpr int kPcToTerm[8] = {0, 4, 2, 6, 1, 5, 3, 7};
inline int TermColour(int pc) { return kPcToTerm[pc & 7] + (pc & 8); }

struct Emulator {
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt;
  VTermScreen* screen = nullptr;
  explicit Emulator(int rows = rt::ScreenRows, int cols = rt::ScreenCols) : vt(vterm_new(rows, cols), vterm_free) {
    vterm_set_utf8(vt.get(), 1);
    screen = vterm_obtain_screen(vt.get());
    vterm_screen_reset(screen, 1);
  }
  void Feed(const std::string& bytes) { vterm_input_write(vt.get(), bytes.data(), bytes.size()); }
  VTermScreenCell At(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
    return cell;
  }
};

inline std::string Visible(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\x1b')
      out += "\\e";
    else if (static_cast<unsigned char>(ch) < ' ')
      out += "^" + std::string(1, static_cast<char>(ch + 64));
    else
      out += ch;
  }
  return out;
}

inline int Index(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

// Where the emulator's screen differs from the grid, the first such cell. On
// a terminal of 8 colours bright text is bold and backgrounds lose their
// brightness.
inline std::string Difference(const Emulator& e, const rt::Grid& g, int colours = 16) {
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) {
      const rt::Cell& want = g.At(r, c);
      const VTermScreenCell got = e.At(r, c);
      char32_t glyph = rt::Cp437ToUnicode(want.Ch);
      if (glyph == U'\u00A0') glyph = U' ';
      const char32_t shown = got.chars[0] == 0 || got.chars[0] == U'\u00A0' ? U' ' : got.chars[0];
      const bool blank = glyph == U' ';
      const int mask = colours == 8 ? 7 : 15;
      const int fg = TermColour(want.Fg & mask), bg = TermColour(want.Bg & mask);
      const bool bold = colours == 8 && (want.Fg & 8) != 0;
      if (shown != glyph || Index(got.bg) != bg || (!blank && (Index(got.fg) != fg || (got.attrs.bold != 0) != bold)))
        return "row " + std::to_string(r) + " col " + std::to_string(c) + ": want U+" +
               std::to_string(static_cast<unsigned>(glyph)) + " fg " + std::to_string(fg) + (bold ? " bold" : "") +
               " bg " + std::to_string(bg) + ", shown U+" + std::to_string(static_cast<unsigned>(shown)) + " fg " +
               std::to_string(Index(got.fg)) + (got.attrs.bold ? " bold" : "") + " bg " + std::to_string(Index(got.bg));
    }
  return {};
}

}  // namespace vtest
