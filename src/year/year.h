// The year view: two half-year forms of six month panes each.
#pragma once

#include "program/vesta.h"

void FillYearView(Vesta& v);
void WireForm3(Vesta& v, forms::TForm3& f);
void WireForm4(Vesta& v, forms::TForm4& f);
