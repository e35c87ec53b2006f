// The month view: DrawMonth fills the grid of day cells; the handlers of Form1
// step months, move the keyboard highlight, open days, print, run the shell and quit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/vesta.h"

// Said whenever a step would leave the calendar's years.
inline constexpr std::string_view RangeMessage =
    "This calendar functions from January 1, 1753 through December 31, 2078.";

// A day cell's background, and that of the cell with the keyboard highlight.
inline constexpr int DayBack = rt::LightGrey;
inline constexpr int HighlightBack = rt::BrightWhite;

// A full draw puts every day cell on its day background and the highlight
// with the focus on today's cell; KeepHighlight draws the contents only, so
// that a highlight the caller has just put on a cell stays where it is.
enum class Redraw { Full, KeepHighlight };
void DrawMonth(Vesta& v, Redraw how = Redraw::Full);
void OpenDay(Vesta& v, int cell);
void NextMonth(Vesta& v);
void PreviousMonth(Vesta& v);
void ParkHighlight(Vesta& v);
// Quit: saves CAL.DAT and ends the program (see the closing rules in quit.cpp).
void SaveAndEnd(Vesta& v);
// Attaches the month view's handlers to a freshly built Form1.
void WireForm1(Vesta& v, forms::TForm1& f);

// The month title on row 0 of Form1, centred over the grid.
void PrintMonthTitle(Vesta& v);
// The weekday names on row 1 of Form1.
void PrintWeekdayHeader(Vesta& v);
// Today from one reading of the clock; all 0 outside the calendar's years.
core::CivilDate ReadToday(const Vesta& v);
// Whether today, as the last drawing read it, lies in CurMonth of CurYear.
bool TodayInShownMonth(const Vesta& v);
// The second day of a folded fifth-row cell, 0 for a cell of one day.
int SecondDayOf(const Vesta& v, int cell);
// The grid's contents drawn again, the focus and every background left as
// they are (DrawMonth with Redraw::KeepHighlight).
void RedrawContent(Vesta& v);
// Without a mouse: the focus and the highlight go together onto one day
// cell, the one that had the focus last if it still holds a day.
void TakeFocusBack(Vesta& v);
// At midnight the month view moves today's mark; the wall-clock timer of the
// run time waits for it.
void WatchMidnight(Vesta& v);
// The words of a note text shown in its day cell: up to three, one a line,
// each where it lies in the text.
std::vector<std::string_view> FirstWords(std::string_view text);
