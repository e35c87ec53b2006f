#include "core/holidays.h"

#include <array>

namespace core {
namespace {

struct FixedHoliday {
  int Month, Day;
  const char* Caption;  // lines joined by character 13
};

constexpr std::array<FixedHoliday, 16> kFixed = {{
    {1, 1, "New\rYear's\rDay"},
    {1, 6, "Epiphany"},
    {2, 2, "Groundhog\rDay"},
    {2, 12, "Lincoln's\rBirthday"},
    {2, 14, "St.\rValentine\rDay"},
    {2, 22, "Washing-\rton's\rBirthday"},
    {3, 17, "St.\rPatrick's\rDay"},
    {4, 1, "April\rFool's\rDay"},
    {5, 1, "May Day"},
    {6, 14, "Flag Day"},
    {7, 4, "Independ-\rence Day"},
    {10, 31, "Halloween"},
    {11, 1, "All\rSaint's\rDay"},
    {11, 11, "Veterans'\rDay"},
    {12, 7, "Pearl\rHarbor\rDay"},
    {12, 25, "Christmas"},
}};

constexpr int kLast = 0;  // occurrence number of a last-weekday rule

struct MovableHoliday {
  const char* Caption;
  int Month;
  int Weekday;     // 1 = Sunday
  int Occurrence;  // n-th weekday of the month, or kLast
};

// In the order they are written: a later one wins a shared day.
constexpr std::array<MovableHoliday, 11> kMovable = {{
    {"Martin\rLuther\rKing\rDay", 1, 2, 3},
    {"President's\rDay", 2, 2, 3},
    {"Start\rDaylight\rSavings", 4, 1, 1},
    {"Mother's\rDay", 5, 1, 2},
    {"Armed\rForces'\rDay", 5, 7, 3},
    {"Memorial\rDay", 5, 2, kLast},
    {"Father's\rDay", 6, 1, 3},
    {"Labor\rDay", 9, 2, 1},
    {"Columbus\rDay", 10, 2, 2},
    {"Begin\rStandard\rTime", 10, 1, kLast},
    {"Thanks-\rgiving", 11, 5, 4},
}};

struct EasterDate {
  int Month, Day;
};
constexpr int kEasterFirstYear = 1991;
constexpr std::array<EasterDate, 11> kEaster = {{
    {3, 31}, {4, 19}, {4, 11}, {4, 3}, {4, 16}, {4, 7},  // 1991-1996
    {3, 30}, {4, 12}, {4, 4}, {4, 23}, {4, 15},          // 1997-2001
}};

int Mod7(int v) { return ((v % 7) + 7) % 7; }

int DayOfRule(int year, const MovableHoliday& h) {
  const int w = Weekday(DateSerial(year, h.Month, 1));
  const int first = 1 + Mod7(h.Weekday - w);
  if (h.Occurrence != kLast) return first + 7 * (h.Occurrence - 1);
  const int length = DaysInMonth(year, h.Month);
  return first + 7 * ((length - first) / 7);
}

EasterDate EasterOf(int year) {
  const int i = year - kEasterFirstYear;
  if (i >= 0 && i < static_cast<int>(kEaster.size())) return kEaster[static_cast<std::size_t>(i)];
  return EasterDate{4, DayOfRule(year, MovableHoliday{"", 4, 1, 3})};
}

}  // namespace

std::string FixedCaption(int month, int day) {
  for (const FixedHoliday& h : kFixed) {
    if (h.Month == month && h.Day == day) return h.Caption;
  }
  return {};
}

void FillFixedHolidays(Calendar& c) {
  for (const FixedHoliday& h : kFixed) c.HolidayTable[h.Month][h.Day] = h.Caption;
}

void SetMovableHolidays(Calendar& c) {
  // Work out every day first, so that a year out of range fails with the
  // table untouched.
  std::array<int, kMovable.size()> days{};
  for (std::size_t i = 0; i < kMovable.size(); ++i) days[i] = DayOfRule(c.CurYear, kMovable[i]);
  const EasterDate easter = EasterOf(c.CurYear);

  // Remove the captions of the year computed before. A fixed caption that one
  // of them covered comes back; the new year may cover it again below.
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= 31; ++d) {
      if (c.HolidayMarks[m][d].empty()) continue;
      c.HolidayMarks[m][d].clear();
      c.HolidayTable[m][d] = FixedCaption(m, d);
    }
  }
  for (std::size_t i = 0; i < kMovable.size(); ++i) {
    c.HolidayTable[kMovable[i].Month][days[i]] = kMovable[i].Caption;
    c.HolidayMarks[kMovable[i].Month][days[i]] = "on";
  }
  c.HolidayTable[easter.Month][easter.Day] = "Easter";
  c.HolidayMarks[easter.Month][easter.Day] = "on";
}

void FillMonthLength(Calendar& c) {
  for (int m = 1; m <= 12; ++m) c.MonthLength[m] = CommonYearMonthLength[static_cast<std::size_t>(m - 1)];
}

}  // namespace core
