// A vertical scroll bar beside a list or a text box: how it looks, and which
// first row a press on it or a drag of its thumb asks for.
#pragma once

#include "term/screen.h"

namespace rt {

struct ScrollBar {
  int Top = 0;       // its first row in the control's area
  int Rows = 0;      // its height
  int First = 0;     // the first row (or item) shown now
  int MaxFirst = 0;  // the largest first row the content allows

  bool Arrows() const { return Rows >= 3; }
  int TrackTop() const { return Top + (Arrows() ? 1 : 0); }
  int Track() const { return Rows - (Arrows() ? 2 : 0); }
  // The row of the thumb: at the top of the track for the first row, at its
  // bottom for the last.
  int Thumb() const;
  bool OnThumb(int row) const { return Rows > 0 && row == Thumb(); }

  void Paint(Canvas& cv, int col, int fg, int bg) const;
  // The first row after a press at `row`: an arrow moves by one, the track
  // beside the thumb by a page.
  int Pressed(int row, int page) const;
  // The first row that brings the thumb to `row` while it is dragged.
  int Dragged(int row) const;
};

}  // namespace rt
