/*
 * Translates between iCalendar files and note records, and lists a vdir for the comparison.
 * Reading a file ends either with a record in Meaning or with the reason for having none in Why.
 * The comparison works on records, not on file bytes, so the mapping passes a record through
 * writing and reading to learn what it becomes on the way.
 */
#include "sync/vdir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "cli/command.h"
#include "cli/ical.h"
#include "cli/icsread.h"
#include "notes/notes.h"
#include "sync/files.h"

namespace syncdir {
namespace {

const char* WhyNot(cli::Skipped why) {
  switch (why) {
    case cli::Skipped::NoStart: return "its event has no start date";
    case cli::Skipped::OutsideYears: return "its event is outside 1753-2078";
    case cli::Skipped::NoText: return "its event has no text";
    case cli::Skipped::NotAnEvent: return "it holds no event";
    case cli::Skipped::No: break;
  }
  return "";
}

// The size test comes first, since s.size() - n would wrap for a shorter string.
bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

VdirFile ReadEventFile(const std::string& name, const std::string& bytes) {
  VdirFile f;
  f.Name = name;
  const cli::IcsFile ics = cli::ReadIcs(bytes);
  if (!ics.Ok) {
    f.Why = "line " + std::to_string(ics.ErrorLine) + ": " + ics.Error;
    return f;
  }
  if (ics.Events.empty()) {
    f.Why = WhyNot(cli::Skipped::NotAnEvent);
    return f;
  }
  // With a repeating event and one changed date in a file, this picks the repeating event even
  // when the changed date stands first.
  const auto master = std::find_if(ics.Events.begin(), ics.Events.end(),
                                   [](const cli::EventNote& e) { return !e.Recurrence; });
  const cli::EventNote& e = master != ics.Events.end() ? *master : ics.Events.front();
  if (e.Uid.empty()) {
    f.Why = "its event has no UID";
    return f;
  }
  // Set before the checks below, so an event that makes no note is still known by its UID.
  f.Uid = e.Uid;
  const cli::DayNote d = cli::Place(e, ics.Zones.get());
  if (d.Skip != cli::Skipped::No) {
    f.Why = WhyNot(d.Skip);
    return f;
  }
  f.Meaning = notes::NoteKey(d.Day) + cli::FlagFor(d.EveryYear, d.Display) + d.Time + e.Text.Bytes;
  return f;
}

std::string EventFile(const Record& note, const std::string& uid) {
  // The stamp is the current time, so the same note written twice may give different bytes.
  const icaltimetype stamp =
      icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
  cli::Component cal = cli::NewCalendar();
  cli::Component event = cli::NoteToVEvent(note, uid, stamp);
  // The calendar takes ownership of the event, hence release; otherwise both would free it.
  if (event) icalcomponent_add_component(cal.get(), event.release());
  char* text = icalcomponent_as_ical_string_r(cal.get());
  std::string out = text;
  std::free(text);
  return out;
}

Mapping IcalMapping() {
  Mapping m;
  m.UidFor = [](const Record& r, int nth) {
    return cli::NoteUid(r.substr(0, 5), cli::IsEveryYear(notes::NoteFlagOf(r)), nth);
  };
  // Undoes UidFor for one key. "KEY.yearly@vesta" gives 1. "KEY.once.3@vesta" leaves "once.3",
  // then "3", and gives 3 if NoteUid builds the same UID from it. "once.1" and "once.03" in the
  // middle give 0.
  m.NoteNth = [](const std::string& uid, const std::string& key) {
    // KEY.once@vesta, KEY.yearly@vesta, KEY.once.N@vesta, KEY.yearly.N@vesta
    const std::string tail = "@vesta";
    if (uid.compare(0, key.size() + 1, key + ".") != 0 || !EndsWith(uid, tail.c_str())) return 0;
    // The dot after the key cannot lie inside the tail, which has none, so this length cannot
    // wrap.
    const std::string mid = uid.substr(key.size() + 1, uid.size() - key.size() - 1 - tail.size());
    for (const char* choice : {"once", "yearly"}) {
      const std::string c = choice;
      if (mid == c) return 1;
      if (mid.size() > c.size() + 1 && mid.compare(0, c.size() + 1, c + ".") == 0) {
        const std::string digits = mid.substr(c.size() + 1);
        // Six digits at most keep stoi within int; the size test above leaves at least one, so
        // digits[0] exists.
        if (digits.size() > 6 || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
        const int nth = std::stoi(digits);
        return nth >= 2 && cli::NoteUid(key, c == "yearly", nth) == uid ? nth : 0;
      }
    }
    return 0;
  };
  m.ReadBack = [](const Record& r, const std::string& uid) {
    const VdirFile f = ReadEventFile(uid, EventFile(r, uid));
    // A record whose file makes no note stands for itself.
    return f.Meaning.value_or(r);
  };
  return m;
}

int ReadVdir(const std::string& dir, Listing& out) {
  out = Listing{};
  DIR* d = ::opendir(dir.c_str());
  if (!d) return errno;
  std::vector<std::string> ics;
  // readdir returns null at the end as well as on failure and leaves errno alone at the end, so an
  // older value would look like a failure.
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    out.Names.insert(name);
    if (name[0] != '.' && EndsWith(name, ".ics")) ics.push_back(name);
  }
  const int err = errno;
  ::closedir(d);
  if (err != 0) return err;
  // readdir promises no order; sorting makes the same directory give the same list.
  std::sort(ics.begin(), ics.end());
  for (const std::string& name : ics) {
    std::string bytes;
    const int readErr = ReadFile(dir + "/" + name, bytes);
    if (readErr == EISDIR) continue;  // a directory with the name of an event is none
    // Kept in the list without a Meaning, so the comparison can tell an unreadable file from a
    // deleted one.
    if (readErr != 0) {
      VdirFile f;
      f.Name = name;
      f.Why = std::strerror(readErr);
      out.Files.push_back(f);
      continue;
    }
    out.Files.push_back(ReadEventFile(name, bytes));
  }
  return 0;
}

}  // namespace syncdir
