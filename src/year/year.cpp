// Placeholder until the year view lands.
#include "year/year.h"

void FillYearView(Vesta& v) { v.SkipYearFill = 0; }
void WireForm3(Vesta&, forms::TForm3&) {}
void WireForm4(Vesta&, forms::TForm4&) {}
