// The note table: NoteTable, NoteIndex and NoteCount change only here, and
// always together, so that slot i of NoteTable and row i of NoteIndex are the
// same record and NoteCount counts both. The month index (NoteDays) is kept
// in step here too.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/calendar.h"

namespace notes {

// The table becomes exactly these records, in order; each index row comes
// from its record's key.
void SetNotes(core::Calendar& c, std::vector<std::string> records);
// The same with records already in one buffer (as Load reads them); a
// template so that SetNotes(c, {}) still means no records.
void SetNoteRecords(core::Calendar& c, core::NoteRecords records);
template <class Records>
  requires std::same_as<Records, core::NoteRecords>
void SetNotes(core::Calendar& c, Records records) {
  SetNoteRecords(c, std::move(records));
}
// The same with the bytes of CAL.DAT (`bytes.used` of them) adopted as the
// table's buffer, the records in place: each ends at a byte 238. A file cut
// short, or edited by hand, may lack the last record's closing byte: a key, a
// flag and some text are still a note (it gets its closing byte in the room
// the buffer keeps for it, and the next save writes it); a shorter tail is no
// record.
void SetNotesFromBytes(core::Calendar& c, core::NoteRecords::Bytes bytes);
// For a first drawing of `month` of `year` that need not wait for the whole
// table: the table holds only the records that drawing reads (the month's
// and the month's every-year ones), in order, and the bytes wait in
// NotesLater for FinishNotes, which makes the table as SetNotesFromBytes
// would have. Nothing but that drawing may read the table in between.
void SetMonthFromBytes(core::Calendar& c, core::NoteRecords::Bytes bytes, int year, int month);
void FinishNotes(core::Calendar& c);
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

// The notes that fall in `month` of `year` (every-year ones included), for
// drawing that month, in table order, each as slot * 32 + day of the month.
// As a drawing leaves them, the rows of all every-year notes then hold `year`.
std::vector<std::uint32_t> NotesOfMonth(core::Calendar& c, int year, int month);

}  // namespace notes
