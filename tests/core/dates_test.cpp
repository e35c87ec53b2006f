/*
 * Holds the date functions to figures from outside them: a table of known days, a walk over the
 * whole range, and the `date` command for the system clock. Most tests go through a day serial,
 * made by DateSerial and taken apart again by Year, Month, Day and Weekday, so both directions
 * must agree. Failures are compared as error numbers through ErrorOf, and illegal input is
 * expected to give 5. The midnight test changes the TZ of the process and puts it back before its
 * first assertion.
 */
#include "core/dates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "sys/errors.h"

namespace {

using core::DaySerial;

// Gives the number of the runtime error that the call throws, or 0 when it returns normally, so a
// test can expect success and failure in the same form. An exception of another type passes
// through and fails the test.
int ErrorOf(auto&& call) {
  try {
    call();
  } catch (const rt::RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

// Weekdays count from 1 for Sunday to 7 for Saturday. Serials count days from 30 December 1899, so
// earlier days are negative.
struct DateCase {
  int year, month, day;
  DaySerial serial;
  int weekday;
};

// The rows around 1900 pin down its February: 1 January is 2, so 1 February is 33, and 28 days
// later 1 March is 61. A 29 February in 1900 would make it 62.
const DateCase kDates[] = {
    {1753, 1, 1, -53688, 2},   // first day: a Monday
    {1753, 1, 2, -53687, 3},
    {1800, 1, 1, -36522, 4},   // 1800 is no leap year
    {1872, 8, 13, -10000, 3},
    {1872, 8, 14, -9999, 4},
    {1897, 4, 4, -1000, 1},
    {1897, 4, 5, -999, 2},
    {1899, 12, 29, -1, 6},
    {1899, 12, 30, 0, 7},      // serial 0, a Saturday
    {1899, 12, 31, 1, 1},      // the first Sunday
    {1900, 1, 1, 2, 2},
    {1900, 3, 1, 61, 5},
    {1927, 5, 17, 9999, 3},
    {1927, 5, 18, 10000, 4},
    {1990, 5, 7, 33000, 2},
    {1995, 1, 1, 34700, 1},
    {2000, 2, 29, 36585, 3},
    {2078, 12, 31, 65380, 7},  // last day: a Saturday
};

TEST(Dates, SerialAndWeekdayOfKnownDays) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    EXPECT_EQ(core::DateSerial(c.year, c.month, c.day), c.serial);
    EXPECT_EQ(core::Year(c.serial), c.year);
    EXPECT_EQ(core::Month(c.serial), c.month);
    EXPECT_EQ(core::Day(c.serial), c.day);
    EXPECT_EQ(core::Weekday(c.serial), c.weekday);
  }
}

// Walks the whole range day by day with the month lengths and checks every
// serial against that count, so no day is skipped or doubled anywhere.
TEST(Dates, EveryDayOfTheRangeFollowsTheDayBefore) {
  DaySerial s = core::MinSerial;
  // The walk begins on 1 January 1753, a Monday.
  int weekday = 2;
  for (int y = core::MinYear; y <= core::MaxYear; ++y) {
    for (int m = 1; m <= 12; ++m) {
      // The serial steps with the day but is not reset at a new month or year, which makes it a
      // running count of days.
      for (int d = 1; d <= core::MonthDays(y, m); ++d, ++s) {
        // ASSERT stops at the first wrong day; one slip in the count would otherwise be reported
        // again for the days after it.
        ASSERT_EQ(core::DateSerial(y, m, d), s) << y << "-" << m << "-" << d;
        ASSERT_EQ(core::Year(s), y) << s;
        ASSERT_EQ(core::Month(s), m) << s;
        ASSERT_EQ(core::Day(s), d) << s;
        ASSERT_EQ(core::DateOf(s), (core::CivilDate{y, m, d})) << s;
        ASSERT_EQ(core::Weekday(s), weekday) << s;
        // 1 to 6 move up by one, and 7 gives 7 % 7 + 1 = 1, Sunday after Saturday.
        weekday = weekday % 7 + 1;
      }
    }
  }
  // The last pass steps once more, so the count must end one past the last serial. This ties
  // MaxSerial to MaxYear.
  EXPECT_EQ(s, core::MaxSerial + 1);
}

TEST(Dates, LeapYearsAndMonthLengths) {
  // 1800, 1900 and 2100 divide by 100 but not by 400 and have no leap day; 2000 and 2400 do. The
  // last two years lie past the range of serials, yet both functions must still answer for them.
  const struct {
    int year;
    bool leap;
  } years[] = {{1753, false}, {1756, true}, {1800, false}, {1900, false}, {1996, true},
               {2000, true},  {2001, false}, {2078, false}, {2100, false}, {2400, true}};
  for (const auto& y : years) {
    EXPECT_EQ(core::IsLeapYear(y.year), y.leap) << y.year;
    EXPECT_EQ(core::MonthDays(y.year, 2), y.leap ? 29 : 28) << y.year;
  }
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(core::MonthDays(1995, m), lengths[m - 1]) << m;
}

TEST(Dates, OutOfRangeIsIllegalFunctionCall) {
  EXPECT_EQ(ErrorOf([] { core::DateSerial(1752, 12, 31); }), 5);
  EXPECT_EQ(ErrorOf([] { core::DateSerial(2079, 1, 1); }), 5);
  EXPECT_EQ(ErrorOf([] { core::DateSerial(1990, 0, 1); }), 5);
  EXPECT_EQ(ErrorOf([] { core::DateSerial(1990, 13, 1); }), 5);
  EXPECT_EQ(ErrorOf([] { core::DateSerial(1990, 5, 0); }), 5);
  // Day 31 exists in other months, so the limit has to come from the month given; the next case
  // needs the year as well.
  EXPECT_EQ(ErrorOf([] { core::DateSerial(1990, 4, 31); }), 5);
  EXPECT_EQ(ErrorOf([] { core::DateSerial(1900, 2, 29); }), 5);
  EXPECT_EQ(ErrorOf([] { core::MonthDays(1990, 13); }), 5);
  // Just outside each end, then far outside. Each function that takes a serial has to reject it by
  // itself.
  for (DaySerial s : {core::MinSerial - 1, core::MaxSerial + 1, -100000, 100000}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(ErrorOf([s] { core::Year(s); }), 5);
    EXPECT_EQ(ErrorOf([s] { core::Month(s); }), 5);
    EXPECT_EQ(ErrorOf([s] { core::Day(s); }), 5);
    EXPECT_EQ(ErrorOf([s] { core::DateOf(s); }), 5);
    EXPECT_EQ(ErrorOf([s] { core::Weekday(s); }), 5);
    // The pattern is a valid one, so the error can only come from the serial.
    EXPECT_EQ(ErrorOf([s] { core::Format(s, "yyyy"); }), 5);
    EXPECT_EQ(ErrorOf([s] { core::DecimalText(s); }), 5);
  }
  // The edges themselves are valid.
  EXPECT_EQ(ErrorOf([] { core::DateSerial(1753, 1, 1); }), 0);
  EXPECT_EQ(ErrorOf([] { core::Weekday(core::MaxSerial); }), 0);
}

struct FormatCase {
  DaySerial serial;
  const char* pattern;
  const char* text;
};

TEST(Dates, FormatPatterns) {
  // The double space in a pattern is kept, MMMM and mmmm give the same month name, and d has no
  // leading zero.
  const FormatCase cases[] = {
      {33000, "MMMM  yyyy", "May  1990"},
      {33000, "MMMM", "May"},
      {33000, "yyyy", "1990"},
      {33000, "DDDD mmmm d, yyyy", "Monday May 7, 1990"},
      {34700, "MMMM  yyyy", "January  1995"},
      {34700, "DDDD mmmm d, yyyy", "Sunday January 1, 1995"},
      {-53688, "DDDD mmmm d, yyyy", "Monday January 1, 1753"},
      {65380, "DDDD mmmm d, yyyy", "Saturday December 31, 2078"},
      {0, "DDDD mmmm d, yyyy", "Saturday December 30, 1899"},
      {core::DateSerial(1990, 9, 12), "MMMM", "September"},
      {core::DateSerial(1990, 2, 14), "DDDD mmmm d, yyyy", "Wednesday February 14, 1990"},
      {core::DateSerial(1990, 3, 15), "DDDD mmmm d, yyyy", "Thursday March 15, 1990"},
      {core::DateSerial(1990, 6, 1), "DDDD mmmm d, yyyy", "Friday June 1, 1990"},
      {core::DateSerial(1990, 7, 3), "DDDD mmmm d, yyyy", "Tuesday July 3, 1990"},
      {core::DateSerial(1990, 8, 1), "MMMM  yyyy", "August  1990"},
      {core::DateSerial(1990, 10, 1), "MMMM", "October"},
      {core::DateSerial(1990, 11, 1), "MMMM", "November"},
      {core::DateSerial(1990, 12, 1), "MMMM", "December"},
      {core::DateSerial(1990, 4, 1), "MMMM", "April"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(core::Format(c.serial, c.pattern), c.text) << c.serial << " " << c.pattern;
  }
  // Here the serial is good and the pattern is what gets refused.
  EXPECT_EQ(ErrorOf([] { core::Format(33000, "dd/mm/yy"); }), 5);
}

TEST(Dates, DecimalText) {
  const struct {
    DaySerial serial;
    const char* text;
  } cases[] = {{0, "0"},         {2, "2"},          {-1, "-1"},         {33000, "33000"},
               {-999, "-999"},   {-53688, "-53688"}, {65380, "65380"}};
  for (const auto& c : cases) EXPECT_EQ(core::DecimalText(c.serial), c.text);
}

TEST(Dates, TodayFromAFixedClock) {
  EXPECT_EQ(core::Today(core::FixedClock({1990, 5, 7})), 33000);
  EXPECT_EQ(core::Today(core::FixedClock({2078, 12, 31})), 65380);
  EXPECT_EQ(ErrorOf([] { core::Today(core::FixedClock({2079, 1, 1})); }), 5);
}

// The system clock gives the local date; `date` is an independent reader of it.
TEST(Dates, SystemClockGivesTheLocalDate) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    FILE* p = popen("date +%Y%m%d", "r");
    ASSERT_NE(p, nullptr);
    int ymd = 0;
    const int got = std::fscanf(p, "%d", &ymd);
    // Closed before the assertion, which would otherwise leave the pipe open when nothing was
    // read.
    pclose(p);
    ASSERT_EQ(got, 1);
    const core::CivilDate d = core::SystemClock()();
    // Packs the date as `date` prints it: 7 May 1990 becomes 19900507.
    if (d.Year * 10000 + d.Month * 100 + d.Day == ymd) {
      EXPECT_EQ(core::Today(core::SystemClock()),
                core::DateSerial(ymd / 10000, ymd / 100 % 100, ymd % 100));
      return;
    }
    // Midnight may have passed between the two readings: read again.
  }
  FAIL() << "SystemClock and date(1) disagree";
}

// The time to midnight ends where `date` says the next day begins: a second
// before it is still today, a second after it is tomorrow. TZ fixes a zone
// with a clock change for `date` and the program alike.
TEST(Dates, SystemMidnightIsWhereTheDateChanges) {
  // Sets TZ inside the command, so the answer does not depend on the zone of this process. A
  // failed reading gives 0 on both sides, and the last check then fails.
  auto dayAt = [](long long epoch) {
    FILE* p = popen(("TZ=Europe/Berlin date -d @" + std::to_string(epoch) + " +%Y%m%d").c_str(), "r");
    int ymd = 0;
    if (p) {
      if (std::fscanf(p, "%d", &ymd) != 1) ymd = 0;
      pclose(p);
    }
    return ymd;
  };
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  const long long now = static_cast<long long>(std::time(nullptr));
  const std::int64_t ms = core::SystemMidnight()();
  // A TZ that was not set is removed rather than set to empty, since the two can mean different
  // zones.
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
  ASSERT_GT(ms, 0);
  // The day on which the clocks go back has 25 hours.
  ASSERT_LE(ms, 25LL * 3600 * 1000);
  // Rounds up to whole seconds: 1 ms counts as 1 second, 1001 ms as 2.
  const long long midnight = now + (ms + 999) / 1000;  // within a second of it
  EXPECT_EQ(dayAt(midnight - 2), dayAt(now));
  EXPECT_NE(dayAt(midnight + 1), dayAt(now));
}

}  // namespace
