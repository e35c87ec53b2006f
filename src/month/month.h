// The month view: DrawMonth fills the grid of day cells; the handlers of Form1
// step months, move the keyboard highlight, open days, print, run the shell and quit.
#pragma once

#include "program/vesta.h"

void DrawMonth(Vesta& v);
void OpenDay(Vesta& v, int cell);
void NextMonth(Vesta& v);
void PreviousMonth(Vesta& v);
void ParkHighlight(Vesta& v);
// Quit: saves CAL.DAT and ends the program (see the closing rules in month.cpp).
void SaveAndEnd(Vesta& v);
// Attaches the month view's handlers to a freshly built Form1.
void WireForm1(Vesta& v, forms::TForm1& f);
