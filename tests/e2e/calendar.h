// What the end-to-end tests expect of the month view, worked out here on
// their own from the civil calendar rather than from the program's code:
// today's date, weekdays, the keys of CAL.DAT and where a day's cell lies.
#pragma once

#include <string>

#include "tmux.h"

namespace e2e {

struct Date {
  int Year = 0, Month = 0, Day = 0;
};

Date Today();                         // the local date, as the program takes it
int Weekday(Date d);                  // 1 = Sunday
int DaysIn(int year, int month);
std::string NoteKey(Date d);          // days since 30 December 1899, in decimal
std::string Record(Date d, char flag, const std::string& text);  // with its closing byte 238
Date NextMonth(Date d);               // the 1st of the next month
std::string LongDate(Date d);         // "Saturday December 12, 2026"
std::string MonthName(int month);

// The month view's day cells: 1-35, seven a row from Sunday; cell k's top
// left corner on the screen; the cell that shows a day (a sixth week folds
// into the fifth row).
int DayCell(int year, int month, int day);
int CellRow(int k);
int CellCol(int k);
// Columns of a cell on the screen: Saturday's last one is the frame's line.
inline int CellWidth(int k) { return k % 7 == 0 ? 9 : 10; }
// The screen column of a day's last digit.
inline int DigitCol(int k) { return CellCol(k) + 4; }

// The month view's first two rows for a month.
std::string TitleRow(int year, int month);
inline const std::string WeekdayHeader = "      Sun      Mon       Tue       Wed       Thur      Fri       Sat";

// Waits until the month view shows that month.
bool WaitForMonth(Tmux& t, int year, int month);

}  // namespace e2e
