#include "core/holidays.h"

#include <array>
#include <vector>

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

constexpr int kLast = 0;     // occurrence number of a last-weekday rule
constexpr int kOnTheDay = 0;  // weekday of a rule that names the day itself

constexpr int kSunday = 1, kMonday = 2, kThursday = 5, kSaturday = 7;

// A day of a month in a given year: the n-th or last weekday, or, with
// kOnTheDay, day n itself.
struct DayRule {
  int Month;
  int Weekday;     // 1 = Sunday, or kOnTheDay
  int Occurrence;  // n-th weekday of the month, kLast, or the day
};

// The federal daylight-saving rule of each span of years; none before 1967.
struct DaylightRule {
  int FirstYear, LastYear;
  DayRule Start, End;
};
constexpr std::array<DaylightRule, 6> kDaylight = {{
    {1967, 1973, {4, kSunday, kLast}, {10, kSunday, kLast}},
    {1974, 1974, {1, kOnTheDay, 6}, {10, kSunday, kLast}},
    {1975, 1975, {2, kOnTheDay, 23}, {10, kSunday, kLast}},
    {1976, 1986, {4, kSunday, kLast}, {10, kSunday, kLast}},
    {1987, 2006, {4, kSunday, 1}, {10, kSunday, kLast}},
    {2007, MaxYear, {3, kSunday, 2}, {11, kSunday, 1}},
}};

const DaylightRule* DaylightOf(int year) {
  for (const DaylightRule& r : kDaylight) {
    if (year >= r.FirstYear && year <= r.LastYear) return &r;
  }
  return nullptr;
}

int Mod7(int v) { return ((v % 7) + 7) % 7; }

int DayOfRule(int year, const DayRule& r) {
  // Fails for a year out of range, as every date does.
  const int w = Weekday(DateSerial(year, r.Month, 1));
  if (r.Weekday == kOnTheDay) return r.Occurrence;
  const int first = 1 + Mod7(r.Weekday - w);
  if (r.Occurrence != kLast) return first + 7 * (r.Occurrence - 1);
  const int length = MonthDays(year, r.Month);
  return first + 7 * ((length - first) / 7);
}

struct PlacedCaption {
  const char* Caption;
  int Month, Day;
};

// Easter Sunday by the Gregorian computus (the Meeus/Jones/Butcher form).
PlacedCaption Easter(int year) {
  const int a = year % 19, b = year / 100, c = year % 100;
  const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int n = h + l - 7 * m + 114;
  return {"Easter", n / 31, n % 31 + 1};
}

// The movable captions of a year in the order they are written: a later one
// wins a shared day, and Easter comes last.
std::vector<PlacedCaption> MovableCaptions(int year) {
  const DaylightRule* daylight = DaylightOf(year);
  std::vector<PlacedCaption> out;
  auto put = [&](const char* caption, const DayRule& r) { out.push_back({caption, r.Month, DayOfRule(year, r)}); };
  put("Martin\rLuther\rKing\rDay", {1, kMonday, 3});
  put("President's\rDay", {2, kMonday, 3});
  if (daylight != nullptr) put("Start\rDaylight\rSavings", daylight->Start);
  put("Mother's\rDay", {5, kSunday, 2});
  put("Armed\rForces'\rDay", {5, kSaturday, 3});
  put("Memorial\rDay", {5, kMonday, kLast});
  put("Father's\rDay", {6, kSunday, 3});
  put("Labor\rDay", {9, kMonday, 1});
  put("Columbus\rDay", {10, kMonday, 2});
  if (daylight != nullptr) put("Begin\rStandard\rTime", daylight->End);
  put("Thanks-\rgiving", {11, kThursday, 4});
  out.push_back(Easter(year));
  return out;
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
  const std::vector<PlacedCaption> movable = MovableCaptions(c.CurYear);

  // Remove the captions of the year computed before. A fixed caption that one
  // of them covered comes back; the new year may cover it again below.
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= 31; ++d) {
      if (c.HolidayMarks[m][d].empty()) continue;
      c.HolidayMarks[m][d].clear();
      c.HolidayTable[m][d] = FixedCaption(m, d);
    }
  }
  for (const PlacedCaption& h : movable) {
    c.HolidayTable[h.Month][h.Day] = h.Caption;
    c.HolidayMarks[h.Month][h.Day] = "on";
  }
}

void FillMonthLength(Calendar& c) {
  for (int m = 1; m <= 12; ++m) c.MonthLength[m] = CommonYearMonthLength[static_cast<std::size_t>(m - 1)];
}

}  // namespace core
