// The note table: NoteTable, NoteIndex and NoteCount change only here, and
// always together, so that slot i of NoteTable and row i of NoteIndex are the
// same record and NoteCount counts both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"

namespace notes {

// The table becomes exactly these records, in order; each index row comes
// from its record's key.
void SetNotes(core::Calendar& c, std::vector<std::string> records);
// A new record in slot NoteCount + 1; returns that slot.
int AddNote(core::Calendar& c, std::string record);
// Slot i (1 to NoteCount) holds another record: its row comes from the new
// key, because the row of an every-year note holds the last year drawn.
void ReplaceNote(core::Calendar& c, int i, std::string record);
// Slot i leaves the table; its followers move down one slot each and their
// rows come from their own keys again, as at start-up.
void RemoveNote(core::Calendar& c, int i);
// The first slot whose record starts with the key; 0 when there is none.
int FindNote(const core::Calendar& c, std::string_view key);

}  // namespace notes
