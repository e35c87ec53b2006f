/*
 * Works out what the end-to-end tests expect to see, using the standard calendar types for its
 * date arithmetic. Days turns a date into a day count, from which Weekday and NoteKey follow;
 * DayCell builds on Weekday, and its cell number goes to CellRow and CellCol for a screen
 * position. Months and weekdays count from 1, with Sunday first.
 */
#include "calendar.h"

#include <chrono>
#include <ctime>

namespace e2e {

namespace {

std::chrono::sys_days Days(Date d) {
  using namespace std::chrono;
  return sys_days{year{d.Year} / month{static_cast<unsigned>(d.Month)} / day{static_cast<unsigned>(d.Day)}};
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

}  // namespace

Date Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

int Weekday(Date d) { return static_cast<int>(std::chrono::weekday{Days(d)}.c_encoding()) + 1; }

int DaysIn(int year, int month) {
  using namespace std::chrono;
  return static_cast<int>(static_cast<unsigned>(
      year_month_day_last{std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}}}
          .day()));
}

// Days since 30 December 1899, negative before it: 7 May 1990 gives "33000".
std::string NoteKey(Date d) {
  using namespace std::chrono;
  sys_days epoch = sys_days{std::chrono::year{1899} / December / 30};
  return std::to_string((Days(d) - epoch).count());
}

// The key and flag have no separator between them, and byte 238 closes the record.
std::string Record(Date d, char flag, const std::string& text) {
  return NoteKey(d) + flag + text + static_cast<char>(238);
}

Date NextMonth(Date d) { return d.Month == 12 ? Date{d.Year + 1, 1, 1} : Date{d.Year, d.Month + 1, 1}; }

std::string MonthName(int month) { return kMonths[month - 1]; }

std::string LongDate(Date d) {
  static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return std::string(days[Weekday(d) - 1]) + " " + MonthName(d.Month) + " " + std::to_string(d.Day) + ", " +
         std::to_string(d.Year);
}

// The grid has 35 cells, and later days go back one row. In a month starting on Saturday, day 30
// gets 7 + 29 = 36 and shares cell 29 with day 23.
int DayCell(int year, int month, int day) {
  int k = Weekday({year, month, 1}) + day - 1;
  return k > 35 ? k - 7 : k;
}

// Cells are 4 rows high and 10 columns wide: cell 8 starts the second week at row 7, column 2.
int CellRow(int k) { return 3 + 4 * ((k - 1) / 7); }
int CellCol(int k) { return 2 + 10 * ((k - 1) % 7); }

std::string TitleRow(int year, int month) {
  std::string title = std::string(kMonths[month - 1]) + "  " + std::to_string(year);
  // Centred over the 72 columns of the grid's frame, halves rounded to even.
  int half = static_cast<int>(title.size()) / 2;
  // "March  1990" has 11 characters; its half, 5.5, becomes 6 and leaves 30 spaces. With 9
  // characters, 4.5 stays 4.
  if (title.size() % 2 == 1 && half % 2 == 1) half += 1;
  return std::string(static_cast<std::size_t>(36 - half), ' ') + title;
}

bool WaitForMonth(Tmux& t, int year, int month) {
  const std::string title = TitleRow(year, month);
  return t.WaitFor([&](const std::string& s) {
    return s.rfind(title + "\n" + WeekdayHeader + "\n", 0) == 0 && s.find("Quit") != std::string::npos;
  });
}

}  // namespace e2e
