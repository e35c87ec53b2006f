// The Notepad: edits the note of one day and stores it in the note table.
#pragma once

#include "program/vesta.h"

void StoreNote(Vesta& v);
void PrintNote(Vesta& v);
void WireForm2(Vesta& v, forms::TForm2& f);
