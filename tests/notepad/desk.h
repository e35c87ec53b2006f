// The month view's test calendar, started at once, with helpers that act as
// the user does on the Notepad: click a day, click a control, type, press keys.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "core/holidays.h"
#include "month/month_fixture.h"

namespace testdesk {

struct Desk : vtest::Calendar {
  // calDat: the bytes of CAL.DAT before start-up (none when empty); mouse:
  // whether the terminal reports a pointer.
  explicit Desk(core::CivilDate today, const std::string& calDat = "", bool mouse = true) {
    if (!calDat.empty()) vtest::WriteFile(CalDatPath(), calDat);
    app.OnModalIdle = [this](const std::string&) {
      if (answers.empty()) return false;
      screen.Key(answers.front());
      answers.pop_front();
      return true;
    };
    Start(today, mouse);
  }

  // Keys that answer the next message boxes, one each, in order; a box with
  // none left is answered with OK.
  std::deque<int> answers;

  std::string CalDat() const { return vtest::ReadFile(CalDatPath()); }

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
    Click(row + c.Height / 2, col + c.Width / 2);
  }
  // A click on the cell of day `day` of the shown month, at its top left,
  // which the Notepad never covers on a Sunday.
  void ClickDay(int day) { ClickCell(DayCell(day)); }
  void Type(std::string_view text) {
    screen.Type(text);
    app.Pump();
  }
  // One line (0-3) of a day's cell, as CellLines gives it.
  std::string CellRow(int day, int line) const {
    return CellLines(DayCell(day))[static_cast<std::size_t>(line)];
  }
  rt::Cell CellAt(int day, int line, int col) const {
    const int k = DayCell(day);
    return screen.At(vtest::CellRow(k) + line, vtest::CellCol(k) + col);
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

  // The Notepad's buttons, pressed with the mouse.
  void Ok() { Press(Notepad().Command5); }
  void Cancel() { Press(Notepad().Command1); }
  void Clear() { Press(Notepad().Command2); }
  void Undo() { Press(Notepad().Command3); }
  // The month view's Quit button.
  void Quit() { Press(v.Form1->Command1); }
  // A note written as the user does: the day clicked, the text typed, OK.
  void Write(int day, std::string_view text) {
    ClickDay(day);
    Type(text);
    Ok();
  }
};

// A record as CAL.DAT holds it: key, flag, text, separator.
inline std::string Rec(int y, int m, int d, char flag, const std::string& text) {
  return vtest::Record(y, m, d, flag, text) + notes::NoteSeparator;
}

}  // namespace testdesk
