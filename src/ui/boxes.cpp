/*
 * Writes box outlines and captions cell by cell through Canvas::Put. CaptionWidth and DrawCaption
 * both go through SplitCaption, so measuring and drawing agree on which ampersands are hidden.
 * Nothing is kept between calls.
 */
#include "ui/boxes.h"

#include <algorithm>

#include "ui/control.h"

namespace rt {

namespace {
struct BoxChars {
  std::uint8_t tl, h, tr, v, bl, br;
};
constexpr BoxChars kSingle{218, 196, 191, 179, 192, 217};
constexpr BoxChars kDouble{201, 205, 187, 186, 200, 188};
}  // namespace

// Red stands out on the light backgrounds; on a dark one (a selected menu item,
// a pressed button) it would nearly vanish, so those take yellow or white.
int AccessKeyColor(int back) {
  static constexpr int kOn[16] = {
      Yellow, Yellow, BrightWhite, BrightWhite, Yellow, Yellow, BrightWhite, Red,
      Yellow, BrightWhite, Red, Red, BrightWhite, BrightWhite, Red, Red,
  };
  // The mask keeps the index within 0 to 15 whatever is passed: 23 picks entry 7, Red.
  return kOn[back & 15];
}

void DrawBox(Canvas& cv, int row, int col, int rows, int cols, Line line, int fg, int bg) {
  if (rows < 1 || cols < 1) return;
  const BoxChars& b = line == Line::Double ? kDouble : kSingle;
  int bottom = row + rows - 1, right = col + cols - 1;
  for (int c = col + 1; c < right; ++c) {
    cv.Put(row, c, b.h, fg, bg);
    cv.Put(bottom, c, b.h, fg, bg);
  }
  for (int r = row + 1; r < bottom; ++r) {
    cv.Put(r, col, b.v, fg, bg);
    cv.Put(r, right, b.v, fg, bg);
  }
  // The corners come last. In a box one row high the bottom pair overwrites the top pair.
  cv.Put(row, col, b.tl, fg, bg);
  cv.Put(row, right, b.tr, fg, bg);
  cv.Put(bottom, col, b.bl, fg, bg);
  cv.Put(bottom, right, b.br, fg, bg);
}

int DrawCaption(Canvas& cv, int row, int col, std::string_view caption, int width, int fg, int bg,
                bool plain) {
  CaptionParts p = SplitCaption(caption);
  // A negative width counts as 0 and a long caption is cut: "&Quit" at width 3 draws "Qui" and
  // returns 3.
  int n = std::min(static_cast<int>(p.Text.size()), std::max(width, 0));
  for (int i = 0; i < n; ++i) {
    int color = (!plain && i == p.AccessPos) ? AccessKeyColor(bg) : fg;
    cv.Put(row, col + i, static_cast<std::uint8_t>(p.Text[static_cast<std::size_t>(i)]), color, bg);
  }
  return n;
}

int CaptionWidth(std::string_view caption) { return static_cast<int>(SplitCaption(caption).Text.size()); }

}  // namespace rt
