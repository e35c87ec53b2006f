// The month view's test calendar (tests/month) with readers for the
// half-year forms: their client rows as composed on the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/holidays.h"
#include "month/month_fixture.h"
#include "year/year.h"

namespace yeartest {

inline const char* const RangeMessage =
    "This calendar functions from January 1, 1753 through December 31, 2078.";

class YearFixture : public ::testing::Test {
 protected:
  vtest::Calendar cal;
  rt::Headless& screen = cal.screen;
  rt::App& app = cal.app;
  Vesta& v = cal.v;

  void Start(core::CivilDate today, bool mouse) { cal.Start(today, mouse); }
  void Pump() { app.Pump(); }
  // Chooses an item of the active form's window menu by its access key.
  void WindowMenu(char item) {
    screen.Key(rt::KeySpace, rt::AltMask);
    screen.Key(item);
    Pump();
  }

  // The month view's Year command.
  void OpenYearView() { v.Form1->Command3.Click(); }

  // One row of a form's client area as composed now, without trailing blanks.
  std::string ClientRow(const rt::Form& f, int row) const {
    const auto rect = f.ClientRect();
    return vtest::Trimmed(app.Compose(), rect.Top + row, rect.Left, rect.Cols);
  }
  // The background colours of one row of a form's client area, a hex digit each.
  std::string ClientBg(const rt::Form& f, int row) const {
    const rt::Grid g = app.Compose();
    const auto rect = f.ClientRect();
    std::string s;
    for (int c = rect.Left; c < rect.Left + rect.Cols; ++c) s += "0123456789ABCDEF"[g.At(rect.Top + row, c).Bg & 15];
    return s;
  }
  std::vector<std::string> ClientRows(const rt::Form& f, int from, int to) const {
    std::vector<std::string> rows;
    for (int r = from; r <= to; ++r) rows.push_back(ClientRow(f, r));
    return rows;
  }
  // Row 0 of the screen as composed now: the month view's title when it is on top.
  std::string MonthTitle() const { return vtest::Trimmed(app.Compose(), 0); }

  // Whether HolidayTable holds the captions of `year`, as computed afresh.
  bool HolidaysAreThoseOf(int year) const {
    core::Calendar c;
    c.CurYear = year;
    core::FillFixedHolidays(c);
    core::SetMovableHolidays(c);
    for (std::size_t m = 1; m <= 12; ++m)
      for (std::size_t d = 1; d <= 31; ++d)
        if (c.HolidayTable[m][d] != v.HolidayTable[m][d]) return false;
    return true;
  }
};

}  // namespace yeartest
