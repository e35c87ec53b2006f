// Placeholder until the help screens land.
#include "help/help.h"

void ShowMonthHelp(Vesta&) {}
void ShowNotepadHelp(Vesta&) {}
void WireForm5(Vesta&, forms::TForm5&) {}
void WireForm6(Vesta&, forms::TForm6&) {}
