/*
 * Keeps printed text as a grid of glyphs stored row by row, with a print position that printing
 * moves on. The position may lie outside the grid; a glyph is stored only while it is inside.
 */
#include "ui/surface.h"

#include <algorithm>

namespace rt {

void Surface::Resize(int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  if (rows == rows_ && cols == cols_) return;
  std::vector<Glyph> next(static_cast<std::size_t>(rows * cols));
  // At still indexes by the old cols_, so the sizes change only after this copy.
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c)
      next[static_cast<std::size_t>(r * cols + c)] = At(r, c);
  glyphs_ = std::move(next);
  rows_ = rows;
  cols_ = cols;
}

void Surface::Cls() {
  std::fill(glyphs_.begin(), glyphs_.end(), Glyph{});
  CurrentX = 0;
  CurrentY = 0;
}

void Surface::NewLine() {
  CurrentX = 0;
  ++CurrentY;
}

void Surface::Print(std::string_view text, bool endLine) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF is one line end
      NewLine();
      continue;
    }
    if (ch == '\n') {
      NewLine();
      continue;
    }
    if (CurrentY >= 0 && CurrentY < rows_ && CurrentX >= 0 && CurrentX < cols_) {
      Glyph& g = glyphs_[static_cast<std::size_t>(CurrentY * cols_ + CurrentX)];
      g.Ch = static_cast<std::uint8_t>(ch);
      g.Fg = static_cast<std::uint8_t>(ForeColor & 15);
      g.Printed = true;
      g.Bg = static_cast<std::int8_t>(TextBack < 0 ? NoBack : TextBack & 15);
    }
    // Moves on even when nothing was stored, so text begun at column -2 shows from its third
    // character.
    ++CurrentX;
  }
  if (endLine) NewLine();
}

}  // namespace rt
