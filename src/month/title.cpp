// The two lines of fixed text above the grid: the month title and the weekday names.
#include <cmath>

#include "core/dates.h"
#include "month/month.h"

namespace {

// Nearest integer, halves to the even neighbour (6.5 gives 6, 7.5 gives 8).
int RoundHalfEven(double x) {
  double r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5 && std::fmod(r, 2.0) != 0.0) r -= std::copysign(1.0, x);
  return static_cast<int>(r);
}

}  // namespace

void PrintMonthTitle(Vesta& v) {
  forms::TForm1& f = *v.Form1;
  std::string title = core::Format(core::DateSerial(v.CurYear, v.CurMonth, 1), "MMMM  yyyy");
  f.CurrentY() = 0;
  f.CurrentX() = 23;
  f.Print(std::string(22, ' '), false);
  f.CurrentX() = RoundHalfEven(f.Frame1.Width / 2.0) - RoundHalfEven(static_cast<double>(title.size()) / 2.0);
  f.Print(title);
}

void PrintWeekdayHeader(Vesta& v) {
  forms::TForm1& f = *v.Form1;
  f.CurrentY() = 1;
  f.CurrentX() = 0;
  f.Print("      Sun      Mon       Tue       Wed       Thur      Fri       Sat");
}
