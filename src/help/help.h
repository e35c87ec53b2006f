// The two help screens.
#pragma once

#include "program/vesta.h"

void ShowMonthHelp(Vesta& v);
void ShowNotepadHelp(Vesta& v);
void WireForm5(Vesta& v, forms::TForm5& f);
void WireForm6(Vesta& v, forms::TForm6& f);
