// The program's state: the calendar's shared variables and tables, the run
// time it draws on and its seven forms, loaded on first use (app/wiring.h
// gives each slot its maker). Handlers of every subsystem are free functions
// taking it by reference.
#pragma once

#include <string>

#include "core/calendar.h"
#include "core/dates.h"
#include "forms/forms.h"
#include "sys/lock.h"
#include "ui/app.h"

struct Vesta : core::Calendar {
  explicit Vesta(rt::App& a) : app(a) {}
  rt::App& app;

  std::string NotepadUndo;

  // The day start-up took as today (TodayDay is its day); all 0 when the
  // system date lay outside the calendar's years, so that no day is today.
  core::CivilDate Today;

  rt::FormSlot<forms::TForm1> Form1;
  rt::FormSlot<forms::TForm2> Form2;
  rt::FormSlot<forms::TForm3> Form3;
  rt::FormSlot<forms::TForm4> Form4;
  rt::FormSlot<forms::TForm5> Form5;
  rt::FormSlot<forms::TForm6> Form6;
  rt::FormSlot<forms::TForm7> Form7;

  // A failed save at Quit leaves the program running once; the second ends it.
  int FailedSaves = 0;

  // Held for the whole run so that a second VESTA on the same CAL.DAT refuses to start.
  FileLock NotesLock;
};
