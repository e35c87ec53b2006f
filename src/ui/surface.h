// A print surface: what a form or picture box keeps of the text printed on it.
// Printed text has no background of its own; the owner's BackColor shows
// through, so a change of BackColor recolours the whole surface at once. Text
// printed while TextBack is set keeps that background instead (a mark that
// must stand out from the owner's).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rt {

class Surface {
 public:
  struct Glyph {
    std::uint8_t Ch = ' ';
    std::uint8_t Fg = 0;
    bool Printed = false;  // false: the owner's back colour shows, no character
    std::int8_t Bg = NoBack;
  };
  static constexpr std::int8_t NoBack = -1;  // the owner's BackColor shows

  void Resize(int rows, int cols);  // keeps what fits
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Erases everything printed; the print position goes to 0, 0.
  void Cls();
  // Prints at (CurrentX, CurrentY) in ForeColor. A CR, CR LF or LF inside the
  // text ends the line; so does endLine after it. Text past the right or bottom
  // edge is cut off (the position still advances).
  void Print(std::string_view text, bool endLine = true);
  const Glyph& At(int row, int col) const { return glyphs_[static_cast<std::size_t>(row * cols_ + col)]; }

  int CurrentX = 0;  // print column
  int CurrentY = 0;  // print row
  int ForeColor = 0;
  int TextBack = NoBack;  // background of text printed from now on

 private:
  void NewLine();
  int rows_ = 0, cols_ = 0;
  std::vector<Glyph> glyphs_;
};

}  // namespace rt
