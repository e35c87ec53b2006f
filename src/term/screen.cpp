/*
 * Stores a screen of cells row by row and paints it through canvases, which shift coordinates by
 * their area and drop whatever misses a clip already cut to the grid.
 */
#include "term/screen.h"

#include <algorithm>

namespace rt {

Grid::Grid(int rows, int cols, Cell fill)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols), fill) {}

std::string Grid::RowText(int row) const {
  std::string s;
  if (row < 0 || row >= rows_) return s;
  s.reserve(static_cast<std::size_t>(cols_));
  for (int c = 0; c < cols_; ++c) s.push_back(static_cast<char>(At(row, c).Ch));
  return s;
}

Canvas::Rect Canvas::Rect::Intersect(const Rect& o) const {
  int top = std::max(Top, o.Top), left = std::max(Left, o.Left);
  int bottom = std::min(Top + Rows, o.Top + o.Rows), right = std::min(Left + Cols, o.Left + o.Cols);
  // Areas that only touch do not overlap: rows 0-4 and 5-9 give top 5, bottom 5 and a size of
  // zero, never a negative one.
  if (bottom <= top || right <= left) return {top, left, 0, 0};
  return {top, left, bottom - top, right - left};
}

// Grid::At checks nothing, so this cut is what keeps Put and FillRect inside the cells.
Canvas::Canvas(Grid& grid, Rect area, Rect clip)
    : grid_(&grid), area_(area), clip_(clip.Intersect(area).Intersect({0, 0, grid.Rows(), grid.Cols()})) {}

void Canvas::Put(int row, int col, std::uint8_t ch, int fg, int bg) {
  int r = area_.Top + row, c = area_.Left + col;
  if (!clip_.Contains(r, c)) return;
  // Colours wrap to four bits: 17 is stored as 1.
  grid_->At(r, c) = Cell{ch, static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 15)};
}

void Canvas::Text(int row, int col, std::string_view text, int fg, int bg) {
  for (std::size_t i = 0; i < text.size(); ++i)
    Put(row, col + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), fg, bg);
}

void Canvas::FillRect(int row, int col, int rows, int cols, std::uint8_t ch, int fg, int bg) {
  // Clipped once, then filled a row at a time: forms fill most of the screen
  // at every frame.
  const Rect seen = Rect{area_.Top + row, area_.Left + col, std::max(rows, 0), std::max(cols, 0)}.Intersect(clip_);
  if (seen.Rows <= 0 || seen.Cols <= 0) return;
  const Cell cell{ch, static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 15)};
  for (int r = seen.Top; r < seen.Top + seen.Rows; ++r) {
    // Cells of a row are adjacent, so one pointer serves the whole run.
    Cell* first = &grid_->At(r, seen.Left);
    std::fill(first, first + seen.Cols, cell);
  }
}

// The area is left uncut, so a partly hidden one keeps its origin and its coordinates.
Canvas Canvas::Within(Rect area, Rect clip) const { return Canvas(*grid_, area, clip.Intersect(clip_)); }

}  // namespace rt
