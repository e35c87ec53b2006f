// The Notepad: edits the note of one day and stores it in the note table.
#pragma once

#include <string>

#include "program/vesta.h"

void StoreNote(Vesta& v);
void PrintNote(Vesta& v);
void WireForm2(Vesta& v, forms::TForm2& f);

// A note never holds the byte 238, which closes records in CAL.DAT: the
// Notepad's text box refuses it, and text that comes from elsewhere (a file
// added to the note) gets this visible stand-in, the small black square.
inline constexpr char NoteStandIn = static_cast<char>(254);
// Every byte 238 of the text becomes NoteStandIn; true when any did.
bool ReplaceSeparators(std::string& text);
// Text about to go into the Notepad from outside: every byte 238 becomes
// NoteStandIn, and when any did, one message box tells the user so.
std::string AcceptIntoNote(Vesta& v, std::string text);
