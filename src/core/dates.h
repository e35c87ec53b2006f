// The date model: a DaySerial counts days from 30 December 1899 (serial 0) in
// the Gregorian calendar; the calendar covers 1 January 1753 (-53688) to
// 31 December 2078 (65380). Every operation outside that range fails with
// run-time error 5.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace core {

using DaySerial = std::int32_t;
inline constexpr DaySerial MinSerial = -53688;
inline constexpr DaySerial MaxSerial = 65380;
inline constexpr int MinYear = 1753;
inline constexpr int MaxYear = 2078;

struct CivilDate {
  int Year = 0, Month = 0, Day = 0;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Where today's date comes from: the system clock in the program, a fixed date in tests.
using Clock = std::function<CivilDate()>;
Clock SystemClock();
Clock FixedClock(CivilDate date);
// Milliseconds from now to the next local midnight, always more than 0: when
// the date a Clock gives changes next.
using MidnightClock = std::function<std::int64_t()>;
MidnightClock SystemMidnight();

// The lengths of the months of a common year, January first.
inline constexpr std::array<int, 12> CommonYearMonthLength = {31, 28, 31, 30, 31, 30,
                                                              31, 31, 30, 31, 30, 31};

// Divisible by 4 and not by 100, or by 400. A plain rule: any year is accepted.
bool IsLeapYear(int year);
// Length of a month of a calendar year, February by the leap-year rule: the
// one place that works it out.
int MonthDays(int year, int month);
DaySerial DateSerial(int year, int month, int day);
// Year, month and day of a serial at once.
CivilDate DateOf(DaySerial s);
int Year(DaySerial s);
int Month(DaySerial s);
int Day(DaySerial s);
int Weekday(DaySerial s);  // 1 = Sunday ... 7 = Saturday
DaySerial Today(const Clock& clock);
// Patterns: "MMMM  yyyy", "MMMM", "yyyy", "DDDD mmmm d, yyyy".
std::string Format(DaySerial s, std::string_view pattern);
// Decimal text: a minus sign for negatives, no leading blank.
std::string DecimalText(DaySerial s);

}  // namespace core
