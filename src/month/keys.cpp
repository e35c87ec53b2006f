// The month view's keys, presses and focus, and the wiring of Form1's events
// to its handlers.
#include "help/help.h"
#include "month/commands.h"
#include "month/month.h"
#include "sys/errors.h"

namespace {

// Where the "/" of a folded cell stands: " 24/31".
constexpr int SlashColumn = 3;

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

// Without a mouse the highlight marks the focus: it is on `cell` alone (on
// none for 0), and a second day chosen in another cell is let go.
void ShowHighlightOn(Vesta& v, int cell) {
  forms::TForm1& f = *v.Form1;
  for (int k = 1; k <= f.Picture1.Count(); ++k) f.Picture1[k].BackColor = k == cell ? HighlightBack : DayBack;
  if (v.SecondDayCell != 0 && v.SecondDayCell != cell) {
    v.SecondDayCell = 0;
    RedrawContent(v);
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

// OpenDay takes the cell a day would have in a sixth row, 7 on from the
// folded cell, for the second day of the pair.
int DayCellToOpen(const Vesta& v, int i) { return v.SecondDayCell == i ? i + 7 : i; }

void DayCellKey(Vesta& v, int i, int& code) {
  if (v.MousePresent == 0) {
    rt::ErrorTrap trap;
    if (code == rt::KeyUp || code == rt::KeyRight || code == rt::KeyLeft || code == rt::KeyDown) {
      if (code == rt::KeyDown && SecondDayOf(v, i) != 0) {
        // Down on a folded cell chooses its second day; the highlight stays.
        if (v.SecondDayCell != i) trap.Run([&] {
            v.SecondDayCell = i;
            RedrawContent(v);
          });
      } else if (int j = Target(v, i, code); j != 0) {
        trap.Run([&] { MoveHighlight(v, i, j); });
      }
      code = 0;
      return;
    }
    if (code == rt::KeyReturn) trap.Run([&] { OpenDay(v, DayCellToOpen(v, i)); });
  }
  CommonKey(v, code);
  code = 0;  // typing on a day cell does nothing
}

// A press on the top row of a folded cell right of its "/" is on the second day.
void PressOnDayCell(Vesta& v, int i, double x, double y) {
  bool second = SecondDayOf(v, i) != 0 && y < 1 && x > SlashColumn;
  v.PressedDayCell = second ? i + 7 : i;
}

void ClickOnDayCell(Vesta& v, int i) {
  int day = v.PressedDayCell == i + 7 ? i + 7 : i;
  v.PressedDayCell = 0;
  OpenDay(v, day);
}

// The run time's Tab walks the focus through the day cells too; without a
// mouse the highlight goes with it, so that the cell Enter opens is the one
// that shows the highlight.
void DayCellGotFocus(Vesta& v) {
  rt::Control* c = v.app.Focused();
  if (!c || c->Name != "Picture1") return;
  v.LastDayCell = c->Index;
  if (v.MousePresent == 0) ShowHighlightOn(v, c->Index);
}

// A button with the focus leaves no day looking as if Enter would open it.
void ButtonGotFocus(Vesta& v) {
  if (v.MousePresent == 0) ShowHighlightOn(v, 0);
}

void ButtonKey(Vesta& v, int& code) {
  if (CommonKey(v, code)) code = 0;
}

}  // namespace

void TakeFocusBack(Vesta& v) {
  if (v.MousePresent != 0) return;
  forms::TForm1& f = *v.Form1;
  auto holdsDay = [&f](int k) { return k >= 1 && k <= 35 && f.Picture1[k].Visible; };
  int cell = 18;  // as a month step parks it
  rt::Control* c = f.ActiveControl;
  if (c && c->Name == "Picture1" && holdsDay(c->Index)) cell = c->Index;
  else if (holdsDay(v.LastDayCell)) cell = v.LastDayCell;
  else if (TodayInShownMonth(v) && holdsDay(v.TodayCell)) cell = v.TodayCell;
  if (f.ActiveControl != &f.Picture1[cell]) f.Picture1[cell].SetFocus();
  ShowHighlightOn(v, cell);
}

void WireForm1(Vesta& v, forms::TForm1& f) {
  f.Command1.Click = [&v] { SaveAndEnd(v); };
  f.Command2.Click = [&v] { PrintMonthView(v); };
  f.Command3.Click = [&v] { OpenYearView(v); };
  f.Command4.Click = [&v] { NextMonth(v); };
  f.Command5.Click = [&v] { PreviousMonth(v); };
  f.Command6.Click = [&v] { ShowMonthHelp(v); };
  f.Command7.Click = [&v] { RunShell(v); };
  for (rt::CommandButton* b : CommandButtons(f)) {
    b->KeyDown = [&v](int& code, int) { ButtonKey(v, code); };
    b->GotFocus = [&v] { ButtonGotFocus(v); };
  }
  f.Picture1.MouseDown = [&v](int i, int, int, double x, double y) { PressOnDayCell(v, i, x, y); };
  f.Picture1.Click = [&v](int i) { ClickOnDayCell(v, i); };
  f.Picture1.KeyDown = [&v](int i, int& code, int) { DayCellKey(v, i, code); };
  // Element 1 only: the elements loaded at start-up are copies of it.
  f.Picture1[1].GotFocus = [&v] { DayCellGotFocus(v); };
  // Back from the year view, a help screen, the shell, the Notepad or a
  // message box, the keyboard finds the focus on the highlighted day.
  f.Activate = [&v] { TakeFocusBack(v); };
  WatchMidnight(v);
}
