// The program's state: the calendar's shared variables and tables, the run
// time it draws on and its seven forms, loaded on first use (app/wiring.h
// gives each slot its maker). Handlers of every subsystem are free functions
// taking it by reference.
#pragma once

#include <string>

#include "core/calendar.h"
#include "core/dates.h"
#include "forms/forms.h"
#include "notes/lock.h"
#include "ui/app.h"

struct Vesta : core::Calendar {
  explicit Vesta(rt::App& a) : app(a) {}
  rt::App& app;

  std::string NotepadUndo;

  // Today as the month view last read it (TodayDay is its day); all 0 when
  // the system date lies outside the calendar's years, so that no day is today.
  core::CivilDate Today;

  rt::FormSlot<forms::TForm1> Form1;
  rt::FormSlot<forms::TForm2> Form2;
  rt::FormSlot<forms::TForm3> Form3;
  rt::FormSlot<forms::TForm4> Form4;
  rt::FormSlot<forms::TForm5> Form5;
  rt::FormSlot<forms::TForm6> Form6;
  rt::FormSlot<forms::TForm7> Form7;

  // Without a mouse: the day cell that had the focus last (where the focus
  // goes back to), the folded cell whose second day Down chose (0: none),
  // and the year view's highlighted month pane (1-12).
  int LastDayCell = 0;
  int SecondDayCell = 0;
  int PaneMonth = 0;
  // The cell whose day the last press on a day cell chose: the cell itself,
  // or 7 on for the second day of a folded cell.
  int PressedDayCell = 0;

  // A failed save at Quit leaves the program running once; the second ends it.
  int FailedSaves = 0;

  // Held for the whole run so that a second VESTA on the same CAL.DAT refuses to start.
  FileLock NotesLock;
};
