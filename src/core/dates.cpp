/*
 * Turns calendar dates into day serials and back by integer arithmetic, and supplies the clocks
 * that say what today is and when it ends. Serials are the day count from DaysFromCivil shifted by
 * kSerialZero. DateSerial checks dates on the way in and CheckSerial checks serials before they
 * are split, so the unchecked arithmetic between them sees only the supported range.
 */
#include "core/dates.h"

#include <array>
#include <ctime>

#include "sys/errors.h"

namespace core {
namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days from 1 March of year 0 (proleptic Gregorian) to y-m-d. Counting from
// March puts the leap day at the end of the counted year, so whole 400-year
// eras and 4-year groups can be taken by division instead of loops.
constexpr std::int32_t DaysFromCivil(int y, int m, int d) {
  // January and February count as months 10 and 11 of the year before: 1 January 1753 is worked
  // out in year 1752.
  y -= m <= 2 ? 1 : 0;
  const int era = y / 400;  // y >= 1752 here, never negative
  const int yoe = y - era * 400;
  // (153 * month + 2) / 5 is the number of days before a month counted from March: 31 for April
  // (155 / 5), 61 for May (308 / 5).
  const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

constexpr std::int32_t kSerialZero = DaysFromCivil(1899, 12, 30);

constexpr CivilDate CivilFromDays(std::int32_t z) {
  const int era = z / 146097;  // z > 0 for every valid serial
  const int doe = z - era * 146097;
  // Leap days are taken out so that dividing by 365 gives the year of the era. On the era's last
  // day, 146096, this is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be
  // 400.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula: day 31 gives (155 + 2) / 153 = 1, April, and d = 31 - 31 + 1 = 1.
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp < 10 ? mp + 3 : mp - 9;
  const int y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return CivilDate{y, m, d};
}

// Ties the arithmetic to the range constants at compile time; a change to either that breaks the
// match does not build.
static_assert(DaysFromCivil(1753, 1, 1) - kSerialZero == MinSerial);
static_assert(DaysFromCivil(2078, 12, 31) - kSerialZero == MaxSerial);

void CheckSerial(DaySerial s) {
  if (s < MinSerial || s > MaxSerial) rt::Raise(rt::IllegalFunctionCall);
}

CivilDate Split(DaySerial s) {
  CheckSerial(s);
  return CivilFromDays(s + kSerialZero);
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int MonthDays(int year, int month) {
  if (month < 1 || month > 12) rt::Raise(rt::IllegalFunctionCall);
  return month == 2 && IsLeapYear(year) ? 29 : CommonYearMonthLength[static_cast<std::size_t>(month - 1)];
}

DaySerial DateSerial(int year, int month, int day) {
  // The month is tested before MonthDays uses it, and the year before any day arithmetic.
  if (year < MinYear || year > MaxYear || month < 1 || month > 12 || day < 1 ||
      day > MonthDays(year, month)) {
    rt::Raise(rt::IllegalFunctionCall);
  }
  return DaysFromCivil(year, month, day) - kSerialZero;
}

CivilDate DateOf(DaySerial s) { return Split(s); }
int Year(DaySerial s) { return Split(s).Year; }
int Month(DaySerial s) { return Split(s).Month; }
int Day(DaySerial s) { return Split(s).Day; }

int Weekday(DaySerial s) {
  CheckSerial(s);
  // Serial 1 (31 December 1899) is a Sunday.
  const int r = (s - 1) % 7;
  // The remainder of a negative number is negative in C++: serial 0 gives -1, raised to 6, so 7,
  // Saturday.
  return (r < 0 ? r + 7 : r) + 1;
}

DaySerial Today(const Clock& clock) {
  const CivilDate d = clock();
  return DateSerial(d.Year, d.Month, d.Day);
}

Clock SystemClock() {
  return [] {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  };
}

MidnightClock SystemMidnight() {
  return [] {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    std::tm tm{};
    localtime_r(&now.tv_sec, &tm);
    // The start of tomorrow as the local rules place it (a day of a clock
    // change is not 24 hours long).
    tm.tm_mday += 1;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    // Today's daylight-saving flag may not hold tomorrow; -1 makes mktime work it out for that
    // date.
    tm.tm_isdst = -1;
    const std::time_t next = std::mktime(&tm);
    // The fraction of a millisecond is cut from the time already passed, so the wait rounds up and
    // does not end before midnight.
    const std::int64_t ms = (static_cast<std::int64_t>(next) - now.tv_sec) * 1000 - now.tv_nsec / 1000000;
    return ms > 0 ? ms : std::int64_t{1};
  };
}

Clock FixedClock(CivilDate date) {
  return [date] { return date; };
}

std::string Format(DaySerial s, std::string_view pattern) {
  const CivilDate d = Split(s);
  const std::string month = kMonthNames[static_cast<std::size_t>(d.Month - 1)];
  const std::string year = std::to_string(d.Year);
  if (pattern == "MMMM  yyyy") return month + "  " + year;
  if (pattern == "MMMM") return month;
  if (pattern == "yyyy") return year;
  if (pattern == "DDDD mmmm d, yyyy") {
    return std::string(kWeekdayNames[static_cast<std::size_t>(Weekday(s) - 1)]) + " " + month +
           " " + std::to_string(d.Day) + ", " + year;
  }
  rt::Raise(rt::IllegalFunctionCall);
}

std::string DecimalText(DaySerial s) {
  CheckSerial(s);
  return std::to_string(s);
}

}  // namespace core
