// The two lines of fixed text above the grid: the month title and the weekday names.
#include "core/dates.h"
#include "core/round.h"
#include "month/month.h"

void PrintMonthTitle(Vesta& v) {
  forms::TForm1& f = *v.Form1;
  std::string title = core::Format(core::DateSerial(v.CurYear, v.CurMonth, 1), "MMMM  yyyy");
  f.CurrentY() = 0;
  f.CurrentX() = 23;
  f.Print(std::string(22, ' '), false);
  f.CurrentX() = core::RoundHalfEven(f.Frame1.Width / 2.0) -
                 core::RoundHalfEven(static_cast<double>(title.size()) / 2.0);
  f.Print(title);
}

void PrintWeekdayHeader(Vesta& v) {
  forms::TForm1& f = *v.Form1;
  f.CurrentY() = 1;
  f.CurrentX() = 0;
  f.Print("      Sun      Mon       Tue       Wed       Thur      Fri       Sat");
}
