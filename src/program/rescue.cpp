/*
 * Turns the outcome of saving or rescuing the notes into what the user is told and whether the
 * program ends. Both ending paths hand notes::Rescue the current time, one only after a failed
 * save and the other at once; the start-up path only reports.
 */
#include "program/rescue.h"

#include <ctime>
#include <string>
#include <vector>

#include "notes/notes.h"
#include "notes/rescue.h"
#include "notes/save.h"
#include "sys/errors.h"

void SaveBeforeEnding(Vesta& v) {
  if (!notes::Save(v).Ok) notes::Rescue(v, std::time(nullptr));
}

void RescueAndEnd(Vesta& v, int error) {
  const notes::RescueResult rescued = notes::Rescue(v, std::time(nullptr));
  if (!rescued.Needed) {
    v.app.MsgBox(rt::ErrorText(error));
  } else if (rescued.Path.empty()) {
    v.app.MsgBox(rt::ErrorText(error) + ".  Your notes could not be saved anywhere, so VESTA keeps running.");
    // Returning here skips End below, which would lose the notes that now exist only in memory.
    return;
  } else {
    v.app.MsgBox(rt::ErrorText(error) + ".  Your notes are saved in " + rescued.Path + " instead.");
  }
  v.app.End();
}

void TellAboutRescues(Vesta& v, bool notesRead) {
  if (notesRead) {
    if (const notes::SaveResult can = notes::CheckReplaceable(v); !can.Ok)
      v.app.MsgBox(rt::ErrorText(can.Error) +
                   ".  VESTA cannot replace CAL.DAT; when you quit, your notes go to a rescue file.");
  }
  const std::vector<std::string> files = notes::LeftoverFiles(notes::NotesPath(v));
  if (files.empty()) return;
  // As many as the box shows.
  constexpr std::size_t kShown = 8;
  std::string text = "Notes that could not be stored in CAL.DAT are kept in these files until you remove them:";
  for (std::size_t i = 0; i < files.size() && i < kShown; ++i) text += "\n" + files[i];
  // With 10 files, 8 names are listed and this adds "and 2 more."; with exactly 8 it adds nothing.
  if (files.size() > kShown) text += "\nand " + std::to_string(files.size() - kShown) + " more.";
  v.app.MsgBox(text);
}
