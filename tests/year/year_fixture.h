// A started calendar on the headless screen, with a fixed today and an empty
// program directory, and helpers to read the forms' text as shown.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/holidays.h"
#include "month/month.h"
#include "program/startup.h"
#include "program/vesta.h"
#include "runtime/app.h"
#include "runtime/headless.h"
#include "runtime/printer.h"
#include "runtime/shell.h"
#include "year/year.h"

namespace yeartest {

inline const char* const RangeMessage =
    "This calendar functions from January 1, 1753 through December 31, 2078.";

class YearFixture : public ::testing::Test {
 protected:
  rt::Headless screen;
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  std::unique_ptr<rt::App> app;
  std::unique_ptr<Vesta> v;
  std::filesystem::path dir;

  void TearDown() override {
    v.reset();
    app.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  void Start(core::CivilDate today, bool mouse) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vesta-year-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    screen.Pointer = mouse;
    app = std::make_unique<rt::App>(screen, printer, shell);
    v = std::make_unique<Vesta>(*app);
    v->clock = core::FixedClock(today);
    Startup(*v, dir.string());
  }

  // The month view's Year command.
  void OpenYearView() { v->Form1->Command3.Click(); }

  // Runs the scripted events.
  void Pump() { app->Pump(); }

  // One row of a form's client area as composed on the screen, without
  // trailing blanks.
  std::string ClientRow(const rt::Form& f, int row) const {
    const rt::Grid g = app->Compose();
    const auto rect = f.ClientRect();
    std::string s = g.RowText(rect.Top + row).substr(static_cast<std::size_t>(rect.Left),
                                                     static_cast<std::size_t>(rect.Cols));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  std::vector<std::string> ClientRows(const rt::Form& f, int from, int to) const {
    std::vector<std::string> rows;
    for (int r = from; r <= to; ++r) rows.push_back(ClientRow(f, r));
    return rows;
  }
  // Row 0 of the month view: the month title.
  std::string MonthTitle() const {
    std::string s = app->Compose().RowText(0);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  // The keyboard highlight of the month view: the day cell with background 15.
  std::vector<int> BrightCells() {
    std::vector<int> cells;
    for (int i = 1; i <= 42; ++i)
      if (v->Form1->Picture1[i].BackColor == rt::BrightWhite) cells.push_back(i);
    return cells;
  }
  rt::Control* Cell(int i) { return &v->Form1->Picture1[i]; }

  // Whether HolidayTable holds the captions of `year`, as computed afresh.
  bool HolidaysAreThoseOf(int year) {
    core::Calendar c;
    c.CurYear = year;
    core::FillFixedHolidays(c);
    core::SetMovableHolidays(c);
    for (std::size_t m = 1; m <= 12; ++m)
      for (std::size_t d = 1; d <= 31; ++d)
        if (c.HolidayTable[m][d] != v->HolidayTable[m][d]) return false;
    return true;
  }
};

}  // namespace yeartest
