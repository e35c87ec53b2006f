// The notes store: note records in memory and CAL.DAT on disk, each record
// closed by the byte 238, no header. Keys are five characters for every day of
// the calendar's range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"

namespace notes {

inline constexpr char NoteSeparator = core::NoteRecords::Closing;

// The five-character key of a day (its DaySerial in decimal where that has
// five characters).
std::string NoteKey(core::DaySerial s);
// The date a record's first five characters give; all 0 when there is none.
core::NoteDate KeyToDate(std::string_view record);
// The day serial of the same; false when the key gives no date.
bool KeySerial(std::string_view record, core::DaySerial& serial);
// The flag (character 6) and text (from character 7) of a record.
inline char NoteFlagOf(std::string_view record) {  // ' ' ... or 0 when the record is too short
  return record.size() >= 6 ? record[5] : '\0';
}
std::string NoteTextOf(std::string_view record);
// The text read in place.
std::string_view NoteTextIn(std::string_view record);

// What a flag says, the Notepad's two choices in one character: the first
// words of the note show in its day cell ('*' '@'), and the note comes back
// on its month and day every year ('@' '^'); ' ' is neither.
constexpr bool ShowsWords(char flag) { return flag == '*' || flag == '@'; }
constexpr bool EveryYear(char flag) { return flag == '@' || flag == '^'; }
// One of the four flags; a damaged record may hold any other byte there.
constexpr bool IsFlag(char flag) { return ShowsWords(flag) || EveryYear(flag) || flag == ' '; }
// The flag of the two choices.
constexpr char MakeFlag(bool showsWords, bool everyYear) {
  if (showsWords) return everyYear ? '@' : '*';
  return everyYear ? '^' : ' ';
}

// Path of the notes file: NotesFile when set, else CAL.DAT in ProgramDir,
// with one "/" between.
std::string NotesPath(const core::Calendar& c);

struct LoadResult {
  bool Ok = true;  // false: something carries the name CAL.DAT but could not be read
  int Error = 0;   // run-time error number when not Ok
};
// Reads all of CAL.DAT (NotesLoadFrom when set), in binary, into the note
// table (notes/table.h).
// A missing file leaves no notes and is Ok. One that is there but cannot be
// read (no permission, a read error, a pipe, a device or a directory under
// the name) also leaves no notes, is never waited on or read without end,
// and sets NotesUnread, so that Save does not replace notes it never read.
LoadResult Load(core::Calendar& c);
// Load for start-up, whose first drawing of `month` of `year` need not wait
// for a large table to be indexed: the table may hold only the notes of that
// drawing (SetMonthFromBytes in notes/table.h) until FinishNotes.
LoadResult LoadForFirstDrawing(core::Calendar& c, int year, int month);
// Records end at each byte 238; bytes after the last one are a record too
// when there are more than six of them (a note whose closing byte was lost).
void LoadFromBytes(core::Calendar& c, std::string_view bytes);

struct SaveResult {
  bool Ok = true;
  int Error = 0;  // run-time error number when not Ok
};
// Rewrites CAL.DAT from the table (records of more than 6 characters) without
// ever damaging the previous file: through a temporary file and a rename,
// keeping its permission bits, and through a symbolic link to the file it
// names. On failure the old file is as it was and Error says why. While
// NotesUnread is set and CAL.DAT is still there, it refuses with that error.
// The user's data directory is created, for the user alone, at its first save.
SaveResult Save(const core::Calendar& c);
std::string SaveToBytes(const core::Calendar& c);
// The bytes SaveToBytes gives, as pieces of the table's own buffer, in order:
// one piece for a table as it was loaded.
std::vector<std::string_view> SavePieces(const core::Calendar& c);

}  // namespace notes
