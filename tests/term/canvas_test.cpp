// A canvas draws only inside its clip: a filled rectangle changes exactly the
// cells a cell-by-cell fill would, wherever it lies against the area, the
// clip and the grid's edges.
#include <gtest/gtest.h>

#include <ostream>

#include "term/screen.h"

namespace rt {
namespace {

struct FillCase {
  Canvas::Rect area, clip;
  int row, col, rows, cols;
  friend std::ostream& operator<<(std::ostream& o, const FillCase& f) {
    return o << "area " << f.area.Top << "," << f.area.Left << " " << f.area.Rows << "x" << f.area.Cols << " clip "
             << f.clip.Top << "," << f.clip.Left << " " << f.clip.Rows << "x" << f.clip.Cols << " fill " << f.row
             << "," << f.col << " " << f.rows << "x" << f.cols;
  }
};

class FillRectTest : public ::testing::TestWithParam<FillCase> {};

// The cells a fill reaches, one by one, by the rule that a cell is drawn when
// it is inside the area, the clip and the grid.
Grid Expected(const FillCase& f) {
  Grid g(8, 12, Cell{'.', LightGrey, Black});
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.cols; ++c) {
      const int gr = f.area.Top + f.row + r, gc = f.area.Left + f.col + c;
      if (f.area.Contains(gr, gc) && f.clip.Contains(gr, gc) && g.Contains(gr, gc)) g.At(gr, gc) = Cell{'#', 14, 1};
    }
  return g;
}

TEST_P(FillRectTest, ChangesExactlyTheCellsInsideAreaClipAndGrid) {
  const FillCase& f = GetParam();
  Grid g(8, 12, Cell{'.', LightGrey, Black});
  Canvas cv(g, f.area, f.clip);
  // Colours beyond the 16 wrap as a single cell's do.
  cv.FillRect(f.row, f.col, f.rows, f.cols, '#', 14 + 16, 1 + 32);
  const Grid want = Expected(f);
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) EXPECT_EQ(g.At(r, c), want.At(r, c)) << "at " << r << "," << c;
}

constexpr Canvas::Rect kWhole{0, 0, 8, 12};

INSTANTIATE_TEST_SUITE_P(
    Places, FillRectTest,
    ::testing::Values(FillCase{kWhole, kWhole, 0, 0, 8, 12},          // the whole grid
                      FillCase{kWhole, kWhole, 2, 3, 3, 4},           // inside
                      FillCase{{1, 2, 4, 5}, kWhole, -1, -1, 3, 3},   // over the area's top left corner
                      FillCase{{1, 2, 4, 5}, kWhole, 2, 3, 9, 9},     // over its bottom right
                      FillCase{kWhole, {2, 2, 3, 3}, 0, 0, 8, 12},    // cut by the clip
                      FillCase{{5, 9, 6, 6}, kWhole, 0, 0, 6, 6},     // an area beyond the grid's edge
                      FillCase{{-2, -3, 6, 6}, kWhole, 0, 0, 6, 6},   // and before it
                      FillCase{kWhole, kWhole, 3, 3, 0, 5},           // no rows
                      FillCase{kWhole, kWhole, 3, 3, 2, -1},          // negative width
                      FillCase{kWhole, {0, 0, 0, 0}, 0, 0, 8, 12},    // an empty clip
                      FillCase{{1, 1, 3, 3}, kWhole, 5, 5, 2, 2}));   // wholly outside the area

}  // namespace
}  // namespace rt
