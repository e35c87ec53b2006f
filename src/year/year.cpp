// The half-year forms' handlers: switching halves, stepping the year by one
// or ten, Exit (also Esc on any button), and a press on a pane that opens its
// month in the month view; without a mouse, arrows and Enter do the same with
// a highlighted pane.
#include "year/year.h"

#include "core/dates.h"
#include "core/holidays.h"
#include "month/month.h"

namespace {

// Back to the month view; a changed year shows there (January of it with a
// mouse, where the keyboard highlight has no meaning).
void ExitYearView(Vesta& v, forms::TYearForm& f) {
  f.Hide();
  if (v.YearChanged == 1) {
    if (v.MousePresent == 1) v.CurMonth = 1;
    core::SetMovableHolidays(v);
    DrawMonth(v);
  }
  if (TodayInShownMonth(v)) return;
  if (v.MousePresent == 1) return;
  // Parking redraws only the contents; without the full redraw of a year
  // change the cell highlighted before would stay bright beside cell 18.
  if (v.YearChanged != 1)
    for (int i = 1; i <= 42; ++i) v.Form1->Picture1[i].BackColor = DayBack;
  ParkHighlight(v);
}

// The date functions stop at 1753 and 2078, so a step past either end is refused.
void StepYear(Vesta& v, int step) {
  const int year = v.CurYear + step;
  if (year < core::MinYear || year > core::MaxYear) {
    v.app.MsgBox(RangeMessage);
    return;
  }
  v.YearChanged = 1;
  v.CurYear = year;
  // The month view behind follows at once, so that wherever the user reaches
  // it (the year view restored or sent back) its days and holidays are those
  // of the year chosen; its focus stays where it is.
  core::SetMovableHolidays(v);
  RedrawContent(v);
  FillYearView(v);
}

// The pane under a press at column x, row y of the form; the lower row of
// panes begins at row 11.
int SlotAt(double x, double y) {
  const int column = x < 27 ? 1 : x < 54 ? 2 : 3;
  return y >= 11 ? column + 3 : column;
}

void OpenMonth(Vesta& v, forms::TYearForm& f, int month) {
  v.CurMonth = month;
  core::SetMovableHolidays(v);
  DrawMonth(v);
  f.Hide();
}

// Without a mouse the highlighted pane moves by a month sideways and by three
// up and down, from one half to the other; the half it lands on comes to the front.
void MovePane(Vesta& v, forms::TYearForm& f, int code) {
  const int step = code == rt::KeyLeft ? -1 : code == rt::KeyRight ? 1 : code == rt::KeyUp ? -3 : 3;
  const int from = v.PaneMonth, to = from + step;
  if (from < 1 || to < 1 || to > 12) return;
  v.PaneMonth = to;
  PrintPaneName(v, from);
  PrintPaneName(v, to);
  forms::TYearForm& half = to <= 6 ? *v.Form3 : *v.Form4;
  if (&half == &f) return;
  half.Show();
  f.Hide();
}

// Esc leaves from any button. Without a mouse the arrows move the highlighted
// pane and Enter opens its month, whichever button has the focus; Space and
// the access keys still press the buttons.
void YearButtonKey(Vesta& v, forms::TYearForm& f, int& code) {
  if (code == rt::KeyEscape) {
    code = 0;
    ExitYearView(v, f);
    return;
  }
  if (v.MousePresent != 0) return;
  const int key = code;
  if (key == rt::KeyLeft || key == rt::KeyRight || key == rt::KeyUp || key == rt::KeyDown) {
    code = 0;
    MovePane(v, f, key);
  } else if (key == rt::KeyReturn) {
    code = 0;
    if (v.PaneMonth >= 1 && v.PaneMonth <= 12) OpenMonth(v, f, v.PaneMonth);
  }
}

// What both halves share; `other` is the half that Command1 switches to.
void WireYearForm(Vesta& v, forms::TYearForm& f, int firstMonth,
                  rt::FormSlot<forms::TYearForm>& other) {
  f.Command1.Click = [&f, &other] {
    other.Show();
    f.Hide();
  };
  f.Command2.Click = [&v, &f] { ExitYearView(v, f); };
  f.Command3.Click = [&v] { StepYear(v, +1); };
  f.Command4.Click = [&v] { StepYear(v, -1); };
  f.Command5.Click = [&v] { StepYear(v, +10); };
  f.Command6.Click = [&v] { StepYear(v, -10); };

  auto keys = [&v, &f](int& keyCode, int) { YearButtonKey(v, f, keyCode); };
  for (rt::CommandButton* b : {&f.Command1, &f.Command2, &f.Command3, &f.Command4, &f.Command5,
                               &f.Command6})
    b->KeyDown = keys;

  f.MouseDown = [&v, &f, firstMonth](int, int, double x, double y) {
    OpenMonth(v, f, firstMonth - 1 + SlotAt(x, y));
  };

  // Closing either half from its window menu leaves the year view as Exit
  // does, so the month view never lags behind a changed year; both halves
  // then start afresh from their layouts at the next Year command.
  // Minimised, a half would leave the month view behind a changed year.
  f.Resize = [&v, &f] {
    if (f.State == rt::WindowState::Minimized) ExitYearView(v, f);
  };
  f.Unloading = [&v, &f, &other] {
    if (forms::TYearForm* o = other.IfLoaded()) {
      o->Unloading = nullptr;
      o->Unload();
    }
    ExitYearView(v, f);
  };
}

}  // namespace

void WireForm3(Vesta& v, forms::TForm3& f) {
  WireYearForm(v, f, 1, v.Form4);
  f.Load = [&v] {
    FillYearView(v);
  };
}

void WireForm4(Vesta& v, forms::TForm4& f) { WireYearForm(v, f, 7, v.Form3); }
