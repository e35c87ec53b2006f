#include "core/holidays.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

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

TEST(Holidays, The1995List) {
  const Captions movable = {
      {{1, 16}, kMlk},     {{2, 20}, kPresident}, {{4, 2}, kDaylight},  {{4, 16}, "Easter"},
      {{5, 14}, kMother},  {{5, 20}, kArmed},     {{5, 29}, kMemorial}, {{6, 18}, kFather},
      {{9, 4}, kLabor},    {{10, 9}, kColumbus},  {{10, 29}, kStandard}, {{11, 23}, kThanks},
  };
  const core::Calendar c = ForYear(1995);
  EXPECT_EQ(Table(c), Expected(movable));
  EXPECT_EQ(Marks(c), MarksOf(movable));
}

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
      // Not in the Easter table, 1 April a Monday: the third Sunday.
      {2002, 4, 21, "Easter", "on"},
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

TEST(Holidays, EasterTable) {
  const struct {
    int year;
    int month, day;
    const char* caption;
  } cases[] = {
      {1991, 3, 31, "Easter"}, {1992, 4, 19, "Easter"}, {1993, 4, 11, "Easter"},
      {1994, 4, 3, "Easter"},  {1995, 4, 16, "Easter"}, {1996, 4, 7, "Easter"},
      {1997, 3, 30, "Easter"}, {1998, 4, 12, "Easter"}, {1999, 4, 4, "Easter"},
      {2000, 4, 23, "Easter"}, {2001, 4, 15, "Easter"},
      // Outside the table: the third Sunday of April.
      {1990, 4, 15, "Easter"}, {2002, 4, 21, "Easter"}, {1753, 4, 15, "Easter"},
      {2078, 4, 17, "Easter"}, {1989, 4, 16, "Easter"},
  };
  for (const auto& c : cases) {
    const core::Calendar cal = ForYear(c.year);
    int found = 0;
    for (int m = 3; m <= 4; ++m) {
      for (int d = 1; d <= 31; ++d) {
        if (cal.HolidayTable[m][d] == "Easter") found = m * 100 + d;
      }
    }
    EXPECT_EQ(found, c.month * 100 + c.day) << c.year;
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
      {kDaylight, 4, {1, 7, 6, 5, 4, 3, 2}},         {kMother, 5, {8, 14, 13, 12, 11, 10, 9}},
      {kArmed, 5, {21, 20, 19, 18, 17, 16, 15}},     {kMemorial, 5, {30, 29, 28, 27, 26, 25, 31}},
      {kFather, 6, {15, 21, 20, 19, 18, 17, 16}},    {kLabor, 9, {2, 1, 7, 6, 5, 4, 3}},
      {kColumbus, 10, {9, 8, 14, 13, 12, 11, 10}},   {kStandard, 10, {29, 28, 27, 26, 25, 31, 30}},
      {kThanks, 11, {26, 25, 24, 23, 22, 28, 27}},
  };
  core::Calendar c = Started();
  for (int y = core::MinYear; y <= core::MaxYear; ++y) {
    c.CurYear = y;
    core::SetMovableHolidays(c);
    for (const auto& r : rules) {
      const int w = core::Weekday(core::DateSerial(y, r.month, 1));
      const int day = r.days[w - 1];
      const std::string& shown = c.HolidayTable[r.month][day];
      // Easter may take the first Sunday of April.
      if (r.caption == kDaylight && shown == "Easter") continue;
      ASSERT_EQ(shown, r.caption) << y << "-" << r.month << "-" << day;
      ASSERT_EQ(c.HolidayMarks[r.month][day], "on") << y << "-" << r.month << "-" << day;
    }
  }
}

// Whatever year came before, the table is exactly that of a fresh start in
// the new year: nothing of the other year is left behind, and fixed captions
// that were covered come back.
TEST(Holidays, EveryYearAfterAnyOtherEqualsAFreshStart) {
  core::Calendar c = Started();
  const int sequence[] = {1990, 1991, 1990, 1993, 1994, 1993, 1993, 1999, 2000, 1753, 2078, 1995};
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

TEST(Holidays, AprilFoolsDayReturnsAfter1990) {
  core::Calendar c = Started();
  c.CurYear = 1990;
  core::SetMovableHolidays(c);
  EXPECT_EQ(c.HolidayTable[4][1], kDaylight);
  c.CurYear = 1991;
  core::SetMovableHolidays(c);
  EXPECT_EQ(c.HolidayTable[4][1], "April\rFool's\rDay");
  EXPECT_EQ(c.HolidayMarks[4][1], "");
  EXPECT_EQ(c.HolidayTable[4][7], kDaylight);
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
