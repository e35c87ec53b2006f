#include "core/holidays.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sys/errors.h"

namespace {

using DayKey = std::pair<int, int>;  // month, day
using Captions = std::map<DayKey, std::string>;

const Captions kFixed = {
    {{1, 1}, "New\rYear's\rDay"},
    {{1, 6}, "Epiphany"},
    {{2, 2}, "Groundhog\rDay"},
    {{2, 12}, "Lincoln's\rBirthday"},
    {{2, 14}, "St.\rValentine\rDay"},
    {{2, 22}, "Washing-\rton's\rBirthday"},
    {{3, 17}, "St.\rPatrick's\rDay"},
    {{4, 1}, "April\rFool's\rDay"},
    {{5, 1}, "May Day"},
    {{6, 14}, "Flag Day"},
    {{7, 4}, "Independ-\rence Day"},
    {{10, 31}, "Halloween"},
    {{11, 1}, "All\rSaint's\rDay"},
    {{11, 11}, "Veterans'\rDay"},
    {{12, 7}, "Pearl\rHarbor\rDay"},
    {{12, 25}, "Christmas"},
};

const char* const kMlk = "Martin\rLuther\rKing\rDay";
const char* const kPresident = "President's\rDay";
const char* const kDaylight = "Start\rDaylight\rSavings";
const char* const kMother = "Mother's\rDay";
const char* const kArmed = "Armed\rForces'\rDay";
const char* const kMemorial = "Memorial\rDay";
const char* const kFather = "Father's\rDay";
const char* const kLabor = "Labor\rDay";
const char* const kColumbus = "Columbus\rDay";
const char* const kStandard = "Begin\rStandard\rTime";
const char* const kThanks = "Thanks-\rgiving";

Captions Table(const core::Calendar& c) {
  Captions out;
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= 31; ++d) {
      if (!c.HolidayTable[m][d].empty()) out[{m, d}] = c.HolidayTable[m][d];
    }
  }
  return out;
}

Captions Marks(const core::Calendar& c) {
  Captions out;
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= 31; ++d) {
      if (!c.HolidayMarks[m][d].empty()) out[{m, d}] = c.HolidayMarks[m][d];
    }
  }
  return out;
}

core::Calendar Started() {
  core::Calendar c;
  core::FillFixedHolidays(c);
  return c;
}

core::Calendar ForYear(int year) {
  core::Calendar c = Started();
  c.CurYear = year;
  core::SetMovableHolidays(c);
  return c;
}

// The movable captions of one year: the fixed ones with these written over them.
Captions Expected(const Captions& movable) {
  Captions out = kFixed;
  for (const auto& [day, caption] : movable) out[day] = caption;
  return out;
}

Captions MarksOf(const Captions& movable) {
  Captions out;
  for (const auto& entry : movable) out[entry.first] = "on";
  return out;
}

// An independent model of the rules, worked out the slow way: weekdays by
// Sakamoto's method, a weekday rule by walking its month day by day, Easter by
// Gauss's formula with its two exceptions, daylight saving by the federal
// rule of the year as a chain of ifs.
enum { Sun = 1, Mon, Tue, Wed, Thu, Fri, Sat };

int ModelWeekday(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7 + 1;
}

int ModelMonthLength(int y, int m) {
  static const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : length[m - 1];
}

// The days of a month that fall on a weekday, first to last.
std::vector<int> ModelWeekdays(int y, int m, int weekday) {
  std::vector<int> days;
  for (int d = 1; d <= ModelMonthLength(y, m); ++d) {
    if (ModelWeekday(y, m, d) == weekday) days.push_back(d);
  }
  return days;
}

DayKey GaussEaster(int y) {
  const int a = y % 19, b = y % 4, c = y % 7, k = y / 100;
  const int p = (13 + 8 * k) / 25, q = k / 4;
  const int M = (15 - p + k - q) % 30, N = (4 + k - q) % 7;
  const int d = (19 * a + M) % 30, e = (2 * b + 4 * c + 6 * d + N) % 7;
  if (d == 29 && e == 6) return {4, 19};
  if (d == 28 && e == 6 && (11 * M + 11) % 30 < 19) return {4, 18};
  return 22 + d + e <= 31 ? DayKey{3, 22 + d + e} : DayKey{4, d + e - 9};
}

// The movable captions of a year, each on its day, in writing order.
std::vector<std::pair<DayKey, const char*>> ModelMovable(int y) {
  auto nth = [&](int m, int weekday, int n) { return DayKey{m, ModelWeekdays(y, m, weekday)[n - 1]}; };
  auto last = [&](int m, int weekday) { return DayKey{m, ModelWeekdays(y, m, weekday).back()}; };
  std::vector<std::pair<DayKey, const char*>> out;
  out.push_back({nth(1, Mon, 3), kMlk});
  out.push_back({nth(2, Mon, 3), kPresident});
  if (y == 1974) out.push_back({{1, 6}, kDaylight});
  else if (y == 1975) out.push_back({{2, 23}, kDaylight});
  else if (y >= 1967 && y <= 1986) out.push_back({last(4, Sun), kDaylight});
  else if (y >= 1987 && y <= 2006) out.push_back({nth(4, Sun, 1), kDaylight});
  else if (y >= 2007) out.push_back({nth(3, Sun, 2), kDaylight});
  out.push_back({nth(5, Sun, 2), kMother});
  out.push_back({nth(5, Sat, 3), kArmed});
  out.push_back({last(5, Mon), kMemorial});
  out.push_back({nth(6, Sun, 3), kFather});
  out.push_back({nth(9, Mon, 1), kLabor});
  out.push_back({nth(10, Mon, 2), kColumbus});
  if (y >= 1967 && y <= 2006) out.push_back({last(10, Sun), kStandard});
  else if (y >= 2007) out.push_back({nth(11, Sun, 1), kStandard});
  out.push_back({nth(11, Thu, 4), kThanks});
  out.push_back({GaussEaster(y), "Easter"});
  return out;
}

Captions ModelTable(int y) {
  Captions out = kFixed;
  for (const auto& [day, caption] : ModelMovable(y)) out[day] = caption;
  return out;
}

Captions ModelMarks(int y) {
  Captions out;
  for (const auto& entry : ModelMovable(y)) out[entry.first] = "on";
  return out;
}

// The day that shows a caption, {0, 0} when none does; fails when several do.
DayKey DayShowing(const core::Calendar& c, const std::string& caption) {
  DayKey found{0, 0};
  for (const auto& [day, shown] : Table(c)) {
    if (shown != caption) continue;
    EXPECT_EQ(found, (DayKey{0, 0})) << "shown twice";
    found = day;
  }
  return found;
}

TEST(Holidays, FixedFillWritesTheSixteenCaptionsAndNothingElse) {
  const core::Calendar c = Started();
  EXPECT_EQ(Table(c), kFixed);
  EXPECT_TRUE(Marks(c).empty());
}

TEST(Holidays, MonthLength) {
  core::Calendar c;
  core::FillMonthLength(c);
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(c.MonthLength[m], lengths[m - 1]) << m;
}

// Whole years, every caption on its day.
TEST(Holidays, WholeYearLists) {
  const struct {
    int year;
    Captions movable;
  } years[] = {
      {1995,
       {{{1, 16}, kMlk}, {{2, 20}, kPresident}, {{4, 2}, kDaylight}, {{4, 16}, "Easter"},
        {{5, 14}, kMother}, {{5, 20}, kArmed}, {{5, 29}, kMemorial}, {{6, 18}, kFather},
        {{9, 4}, kLabor}, {{10, 9}, kColumbus}, {{10, 29}, kStandard}, {{11, 23}, kThanks}}},
      // Begin Standard Time on 1 November covers All Saint's Day.
      {2026,
       {{{1, 19}, kMlk}, {{2, 16}, kPresident}, {{3, 8}, kDaylight}, {{4, 5}, "Easter"},
        {{5, 10}, kMother}, {{5, 16}, kArmed}, {{5, 25}, kMemorial}, {{6, 21}, kFather},
        {{9, 7}, kLabor}, {{10, 12}, kColumbus}, {{11, 1}, kStandard}, {{11, 26}, kThanks}}},
      // Start Daylight Savings on 6 January covers Epiphany.
      {1974,
       {{{1, 6}, kDaylight}, {{1, 21}, kMlk}, {{2, 18}, kPresident}, {{4, 14}, "Easter"},
        {{5, 12}, kMother}, {{5, 18}, kArmed}, {{5, 27}, kMemorial}, {{6, 16}, kFather},
        {{9, 2}, kLabor}, {{10, 14}, kColumbus}, {{10, 27}, kStandard}, {{11, 28}, kThanks}}},
      // No daylight saving yet.
      {1950,
       {{{1, 16}, kMlk}, {{2, 20}, kPresident}, {{4, 9}, "Easter"}, {{5, 14}, kMother},
        {{5, 20}, kArmed}, {{5, 29}, kMemorial}, {{6, 18}, kFather}, {{9, 4}, kLabor},
        {{10, 9}, kColumbus}, {{11, 23}, kThanks}}},
  };
  for (const auto& y : years) {
    const core::Calendar c = ForYear(y.year);
    EXPECT_EQ(Table(c), Expected(y.movable)) << y.year;
    EXPECT_EQ(Marks(c), MarksOf(y.movable)) << y.year;
  }
}

struct ChosenDay {
  int month, day;
  const char* caption;  // what the day shows; "" for nothing
  bool marked;
};

struct YearCase {
  int year;
  std::vector<ChosenDay> days;
};

void PrintTo(const YearCase& p, std::ostream* os) { *os << p.year; }

class NamedYear : public testing::TestWithParam<YearCase> {};

// The year's table is the model's, and the days that tell the rules apart
// show what they should.
TEST_P(NamedYear, TableAsTheModelHasItOnItsTrueDays) {
  const YearCase& p = GetParam();
  const core::Calendar c = ForYear(p.year);
  EXPECT_EQ(Table(c), ModelTable(p.year));
  EXPECT_EQ(Marks(c), ModelMarks(p.year));
  for (const ChosenDay& d : p.days) {
    EXPECT_EQ(c.HolidayTable[d.month][d.day], d.caption) << d.month << "-" << d.day;
    EXPECT_EQ(c.HolidayMarks[d.month][d.day], d.marked ? "on" : "") << d.month << "-" << d.day;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Years, NamedYear,
    testing::Values(
        // Since 2007: second Sunday of March, first Sunday of November.
        YearCase{2026, {{4, 5, "Easter", true}, {4, 19, "", false}, {3, 8, kDaylight, true},
                        {11, 1, kStandard, true}, {10, 25, "", false},
                        {10, 31, "Halloween", false}}},
        YearCase{2027, {{3, 28, "Easter", true}, {4, 18, "", false}, {3, 14, kDaylight, true},
                        {4, 4, "", false}, {11, 7, kStandard, true}, {10, 31, "Halloween", false},
                        {11, 1, "All\rSaint's\rDay", false}}},
        YearCase{2002, {{3, 31, "Easter", true}, {4, 21, "", false}, {4, 7, kDaylight, true},
                        {10, 27, kStandard, true}}},
        // The earliest and the latest Easter.
        YearCase{1818, {{3, 22, "Easter", true}, {4, 19, "", false}, {4, 5, "", false}, {10, 25, "", false}}},
        YearCase{2038, {{4, 25, "Easter", true}, {4, 18, "", false}, {3, 14, kDaylight, true},
                        {11, 7, kStandard, true}}},
        YearCase{1974, {{1, 6, kDaylight, true}, {4, 7, "", false}, {4, 28, "", false},
                        {10, 27, kStandard, true}, {4, 14, "Easter", true}}},
        YearCase{1975, {{2, 23, kDaylight, true}, {1, 6, "Epiphany", false}, {4, 27, "", false},
                        {10, 26, kStandard, true}, {3, 30, "Easter", true}}},
        // The last Sunday of April and of October, which can be 31 October.
        YearCase{1976, {{4, 25, kDaylight, true}, {4, 4, "", false}, {10, 31, kStandard, true},
                        {4, 18, "Easter", true}}},
        YearCase{1950, {{4, 2, "", false}, {4, 30, "", false}, {10, 29, "", false},
                        {4, 9, "Easter", true}}},
        YearCase{1990, {{4, 1, kDaylight, true}, {4, 15, "Easter", true}, {10, 28, kStandard, true}}},
        YearCase{1993, {{10, 31, kStandard, true}, {4, 4, kDaylight, true}, {4, 11, "Easter", true}}},
        // Easter on 1 April covers April Fool's Day.
        YearCase{2018, {{4, 1, "Easter", true}, {3, 11, kDaylight, true}, {11, 4, kStandard, true}}}));

TEST(Holidays, CaptionsOfChosenDays) {
  const struct {
    int year;
    int month, day;
    const char* caption;
    const char* mark;
  } cases[] = {
      // Months whose 1st is a Monday.
      {2000, 5, 14, kMother, "on"},
      {1997, 9, 1, kLabor, "on"},
      {2001, 10, 8, kColumbus, "on"},
      // A later caption wins the day.
      {1990, 4, 1, kDaylight, "on"},
      {1993, 10, 31, kStandard, "on"},
      {1999, 10, 31, kStandard, "on"},
      {1994, 4, 3, "Easter", "on"},
      {1996, 4, 7, "Easter", "on"},
      {1999, 4, 4, "Easter", "on"},
      // The fixed caption shows in the years where nothing covers it.
      {1991, 4, 1, "April\rFool's\rDay", ""},
      {1994, 10, 31, "Halloween", ""},
      {2019, 4, 1, "April\rFool's\rDay", ""},
      {2027, 11, 1, "All\rSaint's\rDay", ""},
      // Memorial Day when May has five Mondays; Begin Standard Time late in October.
      {1995, 5, 29, kMemorial, "on"},
      {1993, 5, 31, kMemorial, "on"},
      {1998, 10, 25, kStandard, "on"},
  };
  for (const auto& c : cases) {
    const core::Calendar cal = ForYear(c.year);
    EXPECT_EQ(cal.HolidayTable[c.month][c.day], c.caption) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(cal.HolidayMarks[c.month][c.day], c.mark) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(Holidays, EasterOnKnownDays) {
  const struct {
    int year;
    DayKey day;
  } cases[] = {
      {1991, {3, 31}}, {1992, {4, 19}}, {1993, {4, 11}}, {1994, {4, 3}},  {1995, {4, 16}},
      {1996, {4, 7}},  {1997, {3, 30}}, {1998, {4, 12}}, {1999, {4, 4}},  {2000, {4, 23}},
      {2001, {4, 15}},
      // The earliest and the latest, then years the old third-Sunday rule got wrong.
      {1818, {3, 22}}, {2038, {4, 25}}, {2002, {3, 31}}, {2026, {4, 5}},  {2027, {3, 28}},
      {1753, {4, 22}}, {2078, {4, 3}},  {1989, {3, 26}}, {1990, {4, 15}}, {1943, {4, 25}},
  };
  for (const auto& c : cases) EXPECT_EQ(DayShowing(ForYear(c.year), "Easter"), c.day) << c.year;
}

TEST(Holidays, EasterAgreesWithGaussInEveryYear) {
  core::Calendar c = Started();
  for (int y = core::MinYear; y <= core::MaxYear; ++y) {
    c.CurYear = y;
    core::SetMovableHolidays(c);
    ASSERT_EQ(DayShowing(c, "Easter"), GaussEaster(y)) << y;
  }
}

// Exactly one day of each daylight-saving caption where the year has the
// rule, none before 1967.
TEST(Holidays, DaylightSavingByTheRuleOfTheYear) {
  const struct {
    int year;
    DayKey start, end;
  } cases[] = {
      {1753, {0, 0}, {0, 0}},    {1950, {0, 0}, {0, 0}},     {1966, {0, 0}, {0, 0}},
      {1967, {4, 30}, {10, 29}}, {1973, {4, 29}, {10, 28}},  {1974, {1, 6}, {10, 27}},
      {1975, {2, 23}, {10, 26}}, {1976, {4, 25}, {10, 31}},  {1986, {4, 27}, {10, 26}},
      {1987, {4, 5}, {10, 25}},  {2006, {4, 2}, {10, 29}},   {2007, {3, 11}, {11, 4}},
      {2026, {3, 8}, {11, 1}},   {2027, {3, 14}, {11, 7}},   {2078, {3, 13}, {11, 6}},
  };
  for (const auto& c : cases) {
    const core::Calendar cal = ForYear(c.year);
    EXPECT_EQ(DayShowing(cal, kDaylight), c.start) << c.year;
    EXPECT_EQ(DayShowing(cal, kStandard), c.end) << c.year;
  }
}

// Day of each rule by the weekday (Sunday first) of the 1st of its month,
// checked in every year of the range.
TEST(Holidays, RuleDaysByWeekdayOfTheFirst) {
  const struct {
    const char* caption;
    int month;
    int days[7];
  } rules[] = {
      {kMlk, 1, {16, 15, 21, 20, 19, 18, 17}},      {kPresident, 2, {16, 15, 21, 20, 19, 18, 17}},
      {kMother, 5, {8, 14, 13, 12, 11, 10, 9}},      {kArmed, 5, {21, 20, 19, 18, 17, 16, 15}},
      {kMemorial, 5, {30, 29, 28, 27, 26, 25, 31}},  {kFather, 6, {15, 21, 20, 19, 18, 17, 16}},
      {kLabor, 9, {2, 1, 7, 6, 5, 4, 3}},            {kColumbus, 10, {9, 8, 14, 13, 12, 11, 10}},
      {kThanks, 11, {26, 25, 24, 23, 22, 28, 27}},
  };
  core::Calendar c = Started();
  for (int y = core::MinYear; y <= core::MaxYear; ++y) {
    c.CurYear = y;
    core::SetMovableHolidays(c);
    for (const auto& r : rules) {
      const int w = core::Weekday(core::DateSerial(y, r.month, 1));
      const int day = r.days[w - 1];
      ASSERT_EQ(c.HolidayTable[r.month][day], r.caption) << y << "-" << r.month << "-" << day;
      ASSERT_EQ(c.HolidayMarks[r.month][day], "on") << y << "-" << r.month << "-" << day;
    }
  }
}

TEST(Holidays, EveryYearAsTheModelHasIt) {
  for (int y = core::MinYear; y <= core::MaxYear; ++y) {
    const core::Calendar c = ForYear(y);
    ASSERT_EQ(Table(c), ModelTable(y)) << y;
    ASSERT_EQ(Marks(c), ModelMarks(y)) << y;
  }
}

// Whatever year came before, the table is exactly that of a fresh start in
// the new year: nothing of the other year is left behind, and fixed captions
// that were covered come back.
TEST(Holidays, EveryYearAfterAnyOtherEqualsAFreshStart) {
  core::Calendar c = Started();
  const int sequence[] = {1990, 1991, 1990, 1993, 1994, 1993, 1993, 1999, 2000, 1753, 2078, 1995,
                          1974, 1966, 1975, 1974, 2026, 2027, 2026, 2006, 2007, 2018, 2019, 1976, 1950};
  for (int y : sequence) {
    c.CurYear = y;
    core::SetMovableHolidays(c);
    const core::Calendar fresh = ForYear(y);
    ASSERT_EQ(Table(c), Table(fresh)) << y;
    ASSERT_EQ(Marks(c), Marks(fresh)) << y;
  }
  for (int y = core::MinYear; y <= core::MaxYear; ++y) {
    c.CurYear = y;
    core::SetMovableHolidays(c);
    const core::Calendar fresh = ForYear(y);
    ASSERT_EQ(Table(c), Table(fresh)) << y;
    ASSERT_EQ(Marks(c), Marks(fresh)) << y;
  }
}

// A fixed caption that a movable one covered in one year shows again in the
// next, where nothing covers it.
TEST(Holidays, CoveredFixedCaptionComesBack) {
  const struct {
    int covering, next;
    int month, day;
    const char* covered;
    const char* fixed;
  } cases[] = {
      {1990, 1991, 4, 1, kDaylight, "April\rFool's\rDay"},
      {2018, 2019, 4, 1, "Easter", "April\rFool's\rDay"},
      {1974, 1975, 1, 6, kDaylight, "Epiphany"},
      {1976, 1977, 10, 31, kStandard, "Halloween"},
      {2026, 2027, 11, 1, kStandard, "All\rSaint's\rDay"},
  };
  for (const auto& k : cases) {
    core::Calendar c = Started();
    c.CurYear = k.covering;
    core::SetMovableHolidays(c);
    EXPECT_EQ(c.HolidayTable[k.month][k.day], k.covered) << k.covering;
    c.CurYear = k.next;
    core::SetMovableHolidays(c);
    EXPECT_EQ(c.HolidayTable[k.month][k.day], k.fixed) << k.next;
    EXPECT_EQ(c.HolidayMarks[k.month][k.day], "") << k.next;
  }
}

TEST(Holidays, FixedCaptionLookup) {
  for (const auto& [day, caption] : kFixed) EXPECT_EQ(core::FixedCaption(day.first, day.second), caption);
  EXPECT_EQ(core::FixedCaption(4, 2), "");
  EXPECT_EQ(core::FixedCaption(2, 30), "");
}

TEST(Holidays, YearOutOfRangeFailsAndLeavesTheTable) {
  for (int y : {1752, 2079, 0}) {
    core::Calendar c = ForYear(1990);
    const Captions before = Table(c);
    c.CurYear = y;
    try {
      core::SetMovableHolidays(c);
      ADD_FAILURE() << y << " accepted";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.Number(), 5);
    }
    EXPECT_EQ(Table(c), before) << y;
  }
}

}  // namespace
