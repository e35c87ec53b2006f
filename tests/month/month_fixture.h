// The shared test calendar: the program on the headless screen in a program
// directory of its own or one the test gives, on a fixed date, with a
// recording printer and shell, and the grid's places and readers.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "month/month.h"
#include "notes/notes.h"
#include "notes/table.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "program/vesta.h"
#include "ui/app.h"
#include "term/headless.h"
#include "sys/printer.h"
#include "sys/shell.h"
#include "support/screen.h"
#include "support/tempfiles.h"

namespace vtest {

// A note record as CAL.DAT holds it: key, flag, text.
inline std::string Record(int year, int month, int day, char flag, const std::string& text) {
  return notes::NoteKey(core::DateSerial(year, month, day)) + flag + text;
}
// The bytes of CAL.DAT for these records.
inline std::string CalDat(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r + notes::NoteSeparator;
  return bytes;
}

// Screen places of the grid: the inside of Frame1 is rows 3-22, columns 1-70;
// day cell k has its top-left corner at row 3 + 4 * ((k - 1) / 7), column
// 2 + 10 * ((k - 1) % 7).
inline constexpr int GridTop = 3;
inline constexpr int GridLeft = 1;
inline constexpr int GridCols = 70;
inline int CellRow(int k) { return GridTop + 4 * ((k - 1) / 7); }
inline int CellCol(int k) { return 2 + 10 * ((k - 1) % 7); }

// One screen row of the grid's inside built from the seven cells' lines: a
// blank column, then each cell's line padded to its 10 columns (the Saturday
// cell shows 9 of them).
inline std::string Week(std::vector<std::string> cells) {
  std::string row = " ";
  cells.resize(7);
  for (std::string& c : cells) {
    c.resize(10, ' ');
    row += c;
  }
  return row.substr(0, GridCols);
}

struct Calendar {
 private:
  std::unique_ptr<TempDir> own_;  // the program directory when the test gave none

 public:
  // The program's directory: a fresh temporary one of its own, removed at
  // the end, or one the test holds (to start a second program on the same
  // notes, or to run again in a directory prepared beforehand).
  Calendar() : own_(std::make_unique<TempDir>()), dir(own_->str()) {}
  explicit Calendar(std::string programDir) : dir(std::move(programDir)) {}

  const std::string dir;
  rt::Headless screen;
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  rt::App app{screen, printer, shell};
  std::unique_ptr<Vesta> vp = MakeVesta(app);
  Vesta& v = *vp;

  std::filesystem::path CalDatPath() const { return std::filesystem::path(dir) / "CAL.DAT"; }

  // Starts the program on `today`; `mouse` is what the terminal reports.
  void Start(core::CivilDate today, bool mouse) {
    screen.Pointer = mouse;
    v.clock = core::FixedClock(today);
    Startup(v, dir);
    app.Pump();
  }
  void Start(core::CivilDate today, bool mouse, const std::vector<std::string>& records) {
    WriteFile(CalDatPath(), CalDat(records));
    Start(today, mouse);
  }
  // Starts the program `msOfDay` milliseconds into `today`, on a wall clock
  // that runs with the screen's virtual time (screen.Advance moves it on).
  void StartAt(core::CivilDate today, rt::Millis msOfDay, bool mouse) {
    constexpr rt::Millis Day = 24 * 60 * 60 * 1000;
    const core::DaySerial first = core::DateSerial(today.Year, today.Month, today.Day);
    const rt::Millis since = msOfDay - screen.Now();  // of `first`'s midnight, at virtual time 0
    screen.Pointer = mouse;
    v.clock = [this, first, since] {
      return core::DateOf(first + static_cast<core::DaySerial>((since + screen.Now()) / Day));
    };
    v.untilMidnight = [this, since] { return Day - (since + screen.Now()) % Day; };
    Startup(v, dir);
    app.Pump();
  }
  void Key(int code, int shift = 0) {
    screen.Key(code, shift);
    app.Pump();
  }
  void Click(int row, int col) {
    screen.Click(row, col);
    app.Pump();
  }
  void ClickCell(int k) { Click(CellRow(k), CellCol(k)); }

  forms::TForm1& F() { return *v.Form1; }
  // The cell that shows day `day` of the shown month (days 1-35).
  int DayCell(int day) const { return v.FirstWeekday + day - 1; }

  // The grid's inside, one string per screen row 3-22.
  std::vector<std::string> Grid() const {
    std::vector<std::string> rows;
    for (int r = GridTop; r < GridTop + 20; ++r) rows.push_back(Text(screen.Screen(), r, GridLeft, GridCols));
    return rows;
  }
  // The four lines of a week row (1-5) of the grid.
  std::vector<std::string> WeekLines(int week) const {
    std::vector<std::string> rows = Grid();
    return {rows.begin() + 4 * (week - 1), rows.begin() + 4 * week};
  }
  // The colour layers of a screen row's columns [from, from + n) (support/screen.h).
  std::string Fg(int row, int from = GridLeft, int n = GridCols) const { return vtest::Fg(screen.Screen(), row, from, n); }
  std::string Bg(int row, int from = GridLeft, int n = GridCols) const { return vtest::Bg(screen.Screen(), row, from, n); }
  // The four lines of day cell k as the screen shows them (the Saturday
  // cell's last column lies on the frame's line and is left out).
  std::vector<std::string> CellLines(int k) const {
    std::vector<std::string> lines;
    int width = k % 7 == 0 ? 9 : 10;
    for (int r = 0; r < 4; ++r) lines.push_back(Text(screen.Screen(), CellRow(k) + r, CellCol(k), width));
    return lines;
  }
  std::vector<std::string> CellFg(int k) const {
    std::vector<std::string> lines;
    int width = k % 7 == 0 ? 9 : 10;
    for (int r = 0; r < 4; ++r) lines.push_back(Fg(CellRow(k) + r, CellCol(k), width));
    return lines;
  }
  // The whole screen, text and both colour layers, so that a difference shows where it is.
  std::vector<std::string> Dump() const { return vtest::Dump(screen.Screen()); }
  // The day cell that has the keyboard focus, 0 for none.
  int FocusedCell() const {
    rt::Control* c = app.Focused();
    if (!c || c->Name != "Picture1") return 0;
    return c->Index;
  }
  // The cells, 1-35, whose background is bright white.
  std::vector<int> HighlightedCells() {
    std::vector<int> cells;
    for (int k = 1; k <= 35; ++k)
      if (F().Picture1[k].BackColor == rt::BrightWhite) cells.push_back(k);
    return cells;
  }
};

}  // namespace vtest
