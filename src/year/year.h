// The year view: two half-year forms of six month panes each.
#pragma once

#include "program/vesta.h"

void FillYearView(Vesta& v);
// Prints the first line of a month's pane again: lit when it is the
// keyboard's pane (PaneMonth) and there is no mouse.
void PrintPaneName(Vesta& v, int month);
void WireForm3(Vesta& v, forms::TForm3& f);
void WireForm4(Vesta& v, forms::TForm4& f);
