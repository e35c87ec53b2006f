// A calendar started on the headless screen with a fixed today and its own
// program directory, with helpers that act as the user does: click a day, a
// control, type, press keys.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "core/dates.h"
#include "core/holidays.h"
#include "month/month.h"
#include "notes/notes.h"
#include "program/startup.h"
#include "program/vesta.h"
#include "runtime/app.h"
#include "runtime/headless.h"
#include "runtime/printer.h"
#include "runtime/shell.h"

namespace testdesk {

inline std::filesystem::path FreshDir() {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() /
             ("vesta-notepad-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

struct Desk {
  rt::Headless screen;
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  rt::App app{screen, printer, shell};
  Vesta v{app};
  std::filesystem::path dir = FreshDir();

  // calDat: the bytes of CAL.DAT before start-up; mouse: whether a pointer is usable.
  explicit Desk(core::CivilDate today, const std::string& calDat = "", bool mouse = true) {
    if (!calDat.empty()) std::ofstream(dir / "CAL.DAT", std::ios::binary) << calDat;
    screen.Pointer = mouse;
    v.clock = core::FixedClock(today);
    Startup(v, dir.string());
    app.Pump();
  }
  ~Desk() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string CalDat() const {
    std::ifstream in(dir / "CAL.DAT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Top-left screen cell of a control, through its containers and form.
  static std::pair<int, int> ScreenPos(const rt::Control& c) {
    int row = c.Top, col = c.Left;
    for (const rt::Control* k = c.Container; k && k->Kind != rt::ControlKind::Form; k = k->Container) {
      row += k->Top + k->InsideTop();
      col += k->Left + k->InsideLeft();
    }
    auto client = c.ParentForm()->ClientRect();
    return {row + client.Top, col + client.Left};
  }

  // A mouse click on the middle of a control.
  void Press(const rt::Control& c) {
    auto [row, col] = ScreenPos(c);
    screen.Click(row + c.Height / 2, col + c.Width / 2);
    app.Pump();
  }
  // A click on the cell of day `day` of the shown month (the middle of its
  // left-hand column, which the Notepad never covers on a Sunday).
  void ClickDay(int day) {
    const rt::PictureBox& cell = v.Form1->Picture1[v.FirstWeekday + day - 1];
    auto [row, col] = ScreenPos(cell);
    screen.Click(row + 1, col + 1);
    app.Pump();
  }
  void Type(std::string_view text) {
    screen.Type(text);
    app.Pump();
  }
  void Key(int code, int shift = 0) {
    screen.Key(code, shift);
    app.Pump();
  }
  // Ten screen columns of one text row of a day cell (rows 0-3).
  std::string CellRow(int day, int row) {
    const rt::PictureBox& cell = v.Form1->Picture1[v.FirstWeekday + day - 1];
    auto [top, left] = ScreenPos(cell);
    return screen.Row(top + row).substr(static_cast<std::size_t>(left), 10);
  }
  rt::Cell CellAt(int day, int row, int col) {
    const rt::PictureBox& cell = v.Form1->Picture1[v.FirstWeekday + day - 1];
    auto [top, left] = ScreenPos(cell);
    return screen.At(top + row, left + col);
  }
  // Shows another month as the month view's own steps would.
  void ShowMonth(int year, int month) {
    v.CurYear = year;
    v.CurMonth = month;
    core::SetMovableHolidays(v);
    DrawMonth(v);
    app.Pump();
  }

  forms::TForm2& Notepad() { return *v.Form2; }
};

// A record as CAL.DAT holds it: key, flag, text, separator.
inline std::string Rec(int y, int m, int d, char flag, const std::string& text) {
  return notes::NoteKey(core::DateSerial(y, m, d)) + flag + text + notes::NoteSeparator;
}

}  // namespace testdesk
