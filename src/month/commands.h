// The month view's commands behind its buttons (besides the month steps and Quit).
#pragma once

#include "program/vesta.h"

void PrintMonthView(Vesta& v);
void OpenYearView(Vesta& v);
void RunShell(Vesta& v);
