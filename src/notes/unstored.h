// A note the Notepad held but had not stored when the program was made to
// end (hang-up, SIGTERM, SIGINT) is kept in a text file of its own beside the
// notes, for the user to take back by hand.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace notes {

// "<dataName>.unstored-YYYYMMDD-HHMMSS.txt" for the local time `when`.
std::string UnstoredName(const std::string& dataName, std::time_t when);

// Writes the day the note was for (its long date) on the first line and the
// note's text below it, both PC text turned into UTF-8, line breaks CR LF,
// into a new file UnstoredName(dataName, when) in the first of `places` (in
// order) where it can be written whole. Never replaces a file. Returns the
// full name of the file written, or "" when no place took it.
std::string WriteUnstored(const std::vector<std::string>& places, const std::string& dataName,
                          const std::string& day, const std::string& text, std::time_t when);

}  // namespace notes
