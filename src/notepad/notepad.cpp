// Placeholder until the Notepad lands: the form opens but stores nothing.
#include "notepad/notepad.h"

void StoreNote(Vesta&) {}
void PrintNote(Vesta&) {}
void WireForm2(Vesta&, forms::TForm2&) {}
