/*
 * Converts between the first row shown and the thumb's row, rounding to the nearest in whole
 * numbers. Painting and presses both take the thumb's place from Thumb, so a press is judged
 * against what is drawn.
 */
#include "ui/scrollbar.h"

#include <algorithm>

namespace rt {

namespace {
constexpr std::uint8_t kUpArrow = 24, kDownArrow = 25, kTrack = 177, kThumb = 219;
}  // namespace

int ScrollBar::Thumb() const {
  const int track = std::max(Track(), 1);
  if (MaxFirst <= 0) return TrackTop();
  // Adding half of MaxFirst rounds to nearest: with MaxFirst 10 and a 5-row track, First 3 gives
  // (12 + 5) / 10 = 1.
  return TrackTop() + (std::clamp(First, 0, MaxFirst) * (track - 1) + MaxFirst / 2) / MaxFirst;
}

void ScrollBar::Paint(Canvas& cv, int col, int fg, int bg) const {
  if (Rows <= 0) return;
  cv.FillRect(TrackTop(), col, Track(), 1, kTrack, fg, bg);
  if (Arrows()) {
    cv.Put(Top, col, kUpArrow, fg, bg);
    cv.Put(Top + Rows - 1, col, kDownArrow, fg, bg);
  }
  cv.Put(Thumb(), col, kThumb, fg, bg);
}

int ScrollBar::Pressed(int row, int page) const {
  int step = 0;
  if (Arrows() && row == Top) step = -1;
  else if (Arrows() && row == Top + Rows - 1) step = 1;
  else if (row < Thumb()) step = -page;
  else if (row > Thumb()) step = page;
  return std::clamp(First + step, 0, std::max(MaxFirst, 0));
}

int ScrollBar::Dragged(int row) const {
  const int span = Track() - 1;
  if (span <= 0 || MaxFirst <= 0) return std::clamp(First, 0, std::max(MaxFirst, 0));
  const int at = std::clamp(row - TrackTop(), 0, span);
  return (at * MaxFirst + span / 2) / span;
}

}  // namespace rt
