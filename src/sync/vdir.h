// The vdir side of a sync: a directory with one iCalendar file per event,
// read through the same mapping as import, and a note written into a file
// as export writes it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "sync/compare.h"

namespace syncdir {

// The note a file makes, as import makes it of its event: the event with no
// RECURRENCE-ID (a file may add changed dates of a repeating event), else
// its first.
VdirFile ReadEventFile(const std::string& name, const std::string& bytes);

// A VCALENDAR with the note's one VEVENT, with this UID.
std::string EventFile(const Record& note, const std::string& uid);

// The mapping of the comparison: export's UIDs, and a note's file read back.
Mapping IcalMapping();

struct Listing {
  std::vector<VdirFile> Files;  // the .ics files, by name
  std::set<std::string> Names;  // every name in the directory
};
// 0 or the errno of the failure.
int ReadVdir(const std::string& dir, Listing& out);

}  // namespace syncdir
