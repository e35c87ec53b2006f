// The Notepad: edits the note of one day and stores it in the note table.
#pragma once

#include <string>
#include <vector>

#include "program/vesta.h"

void StoreNote(Vesta& v);
void PrintNote(Vesta& v);
void WireForm2(Vesta& v, forms::TForm2& f);

// The open Notepad is modal to the month view: the month view's commands
// wait while it is open (the Notepad comes to the front instead), except
// Quit and a day's opening, which first settle an edit (EditSettled).
void HoldMonthViewForNotepad(Vesta& v, forms::TForm1& month);

// The Notepad is open (shown, perhaps under its help or the file form).
bool NotepadShown(Vesta& v);
// OpenDay has filled the Notepad: what it holds now is what it opened with.
void RememberOpening(Vesta& v);
// The open Notepad holds an edit: its text or either choice differs from
// what it was opened with.
bool NotepadHoldsEdit(Vesta& v);
// Puts the open Notepad in front again, with the focus where it was.
void BringNotepadBack(Vesta& v);
// Before the month view quits or opens another day: true when that may go
// on. With an edit in the open Notepad, the Notepad comes to the front and a
// message box asks; OK goes back to the edit (false), Cancel drops it as the
// Notepad's Cancel does (true).
bool EditSettled(Vesta& v);
// When the program is made to end: an edit the open Notepad holds goes to a
// file of its own in the first of `places` that takes it (notes/unstored.h).
// Returns that file's full name, "" when there was nothing to keep or no
// place took it.
std::string RescueUnstoredNote(Vesta& v, const std::vector<std::string>& places);

// A note never holds the byte 238, which closes records in CAL.DAT: the
// Notepad's text box refuses it, and text that comes from elsewhere (a file
// added to the note) gets this visible stand-in, the small black square.
inline constexpr char NoteStandIn = static_cast<char>(254);
// Every byte 238 of the text from `from` on becomes NoteStandIn; true when any did.
bool ReplaceSeparators(std::string& text, std::size_t from = 0);
// Text about to go into the Notepad from outside: every byte 238 becomes
// NoteStandIn, and when any did, one message box tells the user so.
std::string AcceptIntoNote(Vesta& v, std::string text);
