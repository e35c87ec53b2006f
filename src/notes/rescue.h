// Rescue files: where the notes go when the notes file cannot be replaced and
// the program ends all the same, and the files of notes left outside it that
// every start-up lists until the user removes them.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"

namespace notes {

// The places such a file may go, first choice first: the notes file's own
// directory, $XDG_DATA_HOME/vesta (default ~/.local/share/vesta), $HOME.
std::vector<std::string> RescuePlaces(const std::string& notesFile);

// Writes `bytes` to a new file `name` (mode 0600) in the first of the rescue
// places that takes it, making the vesta directory (0700) if need be, and
// makes it reach the disk. Returns the file's full path, or "" when no place
// took it.
std::string WriteInRescuePlace(const std::string& notesFile, const std::string& name, std::string_view bytes);

// "CAL.DAT.rescue-YYYYMMDD-HHMMSS" for a notes file named CAL.DAT, in local time.
std::string RescueName(const std::string& notesFile, std::time_t when);

struct RescueResult {
  bool Needed = false;  // the table holds notes that the notes file does not
  std::string Path;     // where they went; "" when nowhere would take them
};
// Writes the table, in the notes file's own format, to a rescue file, unless
// the notes file already holds exactly that or the table is empty.
RescueResult Rescue(const core::Calendar& c, std::time_t when);

// The rescue files and the files of unstored notes
// ("CAL.DAT.unstored-*.txt") in the rescue places, place by place, sorted.
std::vector<std::string> LeftoverFiles(const std::string& notesFile);

}  // namespace notes
