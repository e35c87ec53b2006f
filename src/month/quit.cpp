// Quit: once an edit left in the Notepad is stored or dropped, CAL.DAT is
// written from the note table and the program ends. A save that fails is
// reported and the program keeps running, with the notes still in memory, so
// that the user can put things right and quit again; a second failure in a
// row writes the notes to a rescue file and ends it (the previous file stays
// as it was).
#include "month/month.h"
#include "notepad/notepad.h"
#include "notes/notes.h"
#include "program/rescue.h"
#include "sys/errors.h"

void SaveAndEnd(Vesta& v) {
  // A note typed into the open Notepad and not stored is never dropped unasked.
  if (!EditSettled(v)) return;
  notes::SaveResult saved = notes::Save(v);
  if (saved.Ok) {
    v.app.End();
    return;
  }
  v.FailedSaves += 1;
  if (v.FailedSaves >= 2) return RescueAndEnd(v, saved.Error);
  v.app.MsgBox(rt::ErrorText(saved.Error));
}
