// Reads a whole iCalendar file with libical: its events in file order, its
// time zones, or the line where it stops being iCalendar. A large file is
// cut between its top-level events and the pieces parsed side by side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/ical.h"

namespace cli {

struct IcsFile {
  bool Ok = true;
  long ErrorLine = 0;  // counted from 1
  std::string Error;   // what is wrong there
  std::vector<EventNote> Events;
  long NotEvents = 0;  // to-dos, journal entries and other components
  Component Zones;     // a VCALENDAR holding every VTIMEZONE of the file
};
IcsFile ReadIcs(std::string_view bytes);

}  // namespace cli
