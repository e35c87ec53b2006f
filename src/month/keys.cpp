// The month view's keys and the wiring of Form1's events to its handlers.
#include "help/help.h"
#include "month/commands.h"
#include "month/month.h"
#include "sys/errors.h"

namespace {

// Keys that act wherever the focus is on the month view. True when used.
bool CommonKey(Vesta& v, int code) {
  switch (code) {
    case rt::KeyF1: ShowMonthHelp(v); return true;
    case rt::KeyEscape: SaveAndEnd(v); return true;
    case rt::KeyPageDown: NextMonth(v); return true;
    case rt::KeyPageUp: PreviousMonth(v); return true;
    default: return false;
  }
}

// The keyboard highlight goes from cell i to cell j; the grid is drawn again
// around it.
void MoveHighlight(Vesta& v, int i, int j) {
  forms::TForm1& f = *v.Form1;
  f.Picture1[i].BackColor = DayBack;
  f.Picture1[j].BackColor = HighlightBack;
  f.Picture1[j].SetFocus();
  DrawMonth(v, Redraw::KeepHighlight);
}

// The highlight moves only over the days of the month and within rows 1 to 5.
// Returns the cell to move to, or 0 to stay.
int Target(const Vesta& v, int i, int code) {
  int last = v.FirstWeekday + v.MonthDays - 1;
  switch (code) {
    case rt::KeyUp: return i - 7 < v.FirstWeekday ? 0 : i - 7;
    case rt::KeyRight: return i == last || i + 1 > 35 ? 0 : i + 1;
    case rt::KeyLeft: return i == v.FirstWeekday ? 0 : i - 1;
    case rt::KeyDown: return i + 8 > v.FirstWeekday + v.MonthDays || i + 7 > 35 ? 0 : i + 7;
    default: return 0;
  }
}

void DayCellKey(Vesta& v, int i, int& code) {
  if (v.MousePresent == 0) {
    rt::ErrorTrap trap;
    if (code == rt::KeyUp || code == rt::KeyRight || code == rt::KeyLeft || code == rt::KeyDown) {
      int j = Target(v, i, code);
      if (j != 0) trap.Run([&] { MoveHighlight(v, i, j); });
      code = 0;
      return;
    }
    if (code == rt::KeyReturn) trap.Run([&] { OpenDay(v, i); });
  }
  CommonKey(v, code);
  code = 0;  // typing on a day cell does nothing
}

// The run time's Tab walks the focus through the day cells too; without a
// mouse the highlight goes with it, so that the cell Enter opens is the one
// that shows the highlight.
void HighlightFollowsFocus(Vesta& v) {
  if (v.MousePresent != 0) return;
  rt::Control* c = v.app.Focused();
  if (!c || c->Name != "Picture1") return;
  forms::TForm1& f = *v.Form1;
  for (int k = 1; k <= f.Picture1.Count(); ++k)
    f.Picture1[k].BackColor = k == c->Index ? HighlightBack : DayBack;
}

void ButtonKey(Vesta& v, int& code) {
  if (CommonKey(v, code)) code = 0;
}

}  // namespace

void WireForm1(Vesta& v, forms::TForm1& f) {
  f.Command1.Click = [&v] { SaveAndEnd(v); };
  f.Command2.Click = [&v] { PrintMonthView(v); };
  f.Command3.Click = [&v] { OpenYearView(v); };
  f.Command4.Click = [&v] { NextMonth(v); };
  f.Command5.Click = [&v] { PreviousMonth(v); };
  f.Command6.Click = [&v] { ShowMonthHelp(v); };
  f.Command7.Click = [&v] { RunShell(v); };
  for (rt::CommandButton* b : CommandButtons(f)) b->KeyDown = [&v](int& code, int) { ButtonKey(v, code); };
  f.Picture1.Click = [&v](int i) { OpenDay(v, i); };
  f.Picture1.KeyDown = [&v](int i, int& code, int) { DayCellKey(v, i, code); };
  // Element 1 only: the elements loaded at start-up are copies of it.
  f.Picture1[1].GotFocus = [&v] { HighlightFollowsFocus(v); };
}
