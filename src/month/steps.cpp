// Moving between months: Next and Back, with the keyboard highlight parked on
// cell 18 when the month reached is not the current one.
#include "core/holidays.h"
#include "month/month.h"

namespace {

// After a step: today's month has its highlight from DrawMonth; with a mouse
// there is no highlight at all.
void AfterStep(Vesta& v) {
  DrawMonth(v);
  if (TodayInShownMonth(v)) return;
  if (v.MousePresent != 0) return;
  ParkHighlight(v);
}

}  // namespace

void NextMonth(Vesta& v) {
  if (v.CurMonth == 12 && v.CurYear >= core::MaxYear) {
    v.app.MsgBox(RangeMessage);
    return;
  }
  v.CurMonth += 1;
  if (v.CurMonth == 13) {
    v.CurMonth = 1;
    v.CurYear += 1;
  }
  AfterStep(v);
}

void PreviousMonth(Vesta& v) {
  if (v.CurMonth == 1 && v.CurYear <= core::MinYear) {
    v.app.MsgBox(RangeMessage);
    return;
  }
  v.CurMonth -= 1;
  if (v.CurMonth == 0) {
    v.CurMonth = 12;
    v.CurYear -= 1;
    core::SetMovableHolidays(v);
  }
  AfterStep(v);
}

// Cell 18 (row 3, Wednesday) holds a day in every month.
void ParkHighlight(Vesta& v) {
  rt::PictureBox& cell = v.Form1->Picture1[18];
  cell.BackColor = HighlightBack;
  cell.SetFocus();
  DrawMonth(v, Redraw::KeepHighlight);
}
