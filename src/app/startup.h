// Start-up: creates the shared tables, reads today's date, asks once whether a
// pointing device is usable, finds the program's directory, loads CAL.DAT and
// draws today's month. The caller then runs the event loop.
#pragma once

#include <string>

#include "notes/location.h"
#include "program/vesta.h"

// The full path of the running program file.
std::string ProgramPath();
// The directory of a program path, without a trailing separator ("/" stays "").
std::string ProgramDirOf(const std::string& programPath);
// Runs every start-up step; programDir is where CAL.DAT lives.
void Startup(Vesta& v, const std::string& programDir);
// The same with the notes where the data location rule put them.
void Startup(Vesta& v, const std::string& programDir, const notes::Location& where);
