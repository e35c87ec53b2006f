// The month view's commands behind its buttons (besides the month steps and Quit).
#pragma once

#include <array>

#include "program/vesta.h"

// Form1's seven command buttons.
std::array<rt::CommandButton*, 7> CommandButtons(forms::TForm1& f);

void PrintMonthView(Vesta& v);
void OpenYearView(Vesta& v);
void RunShell(Vesta& v);
