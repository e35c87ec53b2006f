// The character screen: a grid of cells, each a PC character byte with a
// foreground and a background colour of the 16-colour text palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenCols = 80;

// Colours of the PC text palette.
enum Color : int {
  Black = 0, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
  DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, BrightWhite,
};

struct Cell {
  std::uint8_t Ch = ' ';
  std::uint8_t Fg = LightGrey;
  std::uint8_t Bg = Black;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Grid {
 public:
  Grid(int rows = ScreenRows, int cols = ScreenCols, Cell fill = {});
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  bool Contains(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
  Cell& At(int row, int col) { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
  const Cell& At(int row, int col) const { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
  // The characters of one row as PC bytes.
  std::string RowText(int row) const;
  friend bool operator==(const Grid&, const Grid&) = default;

 private:
  int rows_, cols_;
  std::vector<Cell> cells_;
};

// A clipped rectangular view into a grid, in the grid's coordinates offset by
// (Top, Left); everything outside Clip is dropped. Controls paint through it.
class Canvas {
 public:
  struct Rect {
    int Top = 0, Left = 0, Rows = 0, Cols = 0;
    bool Contains(int r, int c) const { return r >= Top && r < Top + Rows && c >= Left && c < Left + Cols; }
    Rect Intersect(const Rect& o) const;
  };
  Canvas(Grid& grid, Rect area, Rect clip);
  // Coordinates are relative to the area's top-left.
  void Put(int row, int col, std::uint8_t ch, int fg, int bg);
  void Text(int row, int col, std::string_view text, int fg, int bg);
  void FillRect(int row, int col, int rows, int cols, std::uint8_t ch, int fg, int bg);
  // A canvas on the same grid with its own area and clip (grid coordinates),
  // still kept within this canvas's clip.
  Canvas Within(Rect area, Rect clip) const;
  const Rect& Area() const { return area_; }

 private:
  Grid* grid_;
  Rect area_, clip_;
};

}  // namespace rt
