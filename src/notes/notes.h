// The notes store: note records in memory and CAL.DAT on disk, each record
// closed by the byte 238, no header. Keys are five characters for every day of
// the calendar's range.
#pragma once

#include <string>

#include "core/calendar.h"

namespace notes {

inline constexpr char NoteSeparator = static_cast<char>(238);

// The five-character key of a day (its DaySerial in decimal where that has
// five characters).
std::string NoteKey(core::DaySerial s);
// The date a record's first five characters give; all 0 when there is none.
core::NoteDate KeyToDate(std::string_view record);
// The flag (character 6) and text (from character 7) of a record.
char NoteFlagOf(const std::string& record);   // ' ' ... or 0 when the record is too short
std::string NoteTextOf(const std::string& record);

// Path of the notes file: ProgramDir + "/CAL.DAT".
std::string NotesPath(const core::Calendar& c);

// Reads all of CAL.DAT, in binary, into NoteTable, NoteCount and NoteIndex.
// A missing or unreadable file leaves no notes; nothing is reported.
void Load(core::Calendar& c);
void LoadFromBytes(core::Calendar& c, std::string_view bytes);

struct SaveResult {
  bool Ok = true;
  int Error = 0;  // run-time error number when not Ok
};
// Rewrites CAL.DAT from the table (records of more than 6 characters) without
// ever damaging the previous file: through a temporary file and a rename,
// keeping its permission bits, and through a symbolic link to the file it
// names. On failure the old file is as it was and Error says why.
SaveResult Save(const core::Calendar& c);
std::string SaveToBytes(const core::Calendar& c);

}  // namespace notes
