/*
 * Turns a subcommand's words into options and dates, and carries its notes from disk to a calendar
 * and back. A subcommand looks for --help first, then splits its words, then opens the Store, and
 * saves it after a change. Usage and Fail write one line to the error stream and give the exit
 * status to return, while ReadWords and ParseDate hand the reason back to the caller. The Store
 * carries the lock, so it has to live until the save is over.
 */
#include "cli/command.h"

#include <cstdio>
#include <cstring>
#include <ostream>

#include "core/dates.h"
#include "notes/notes.h"
#include "sys/errors.h"

namespace cli {

int Usage(Command& cmd, const std::string& what) {
  cmd.io.Err << "vesta " << cmd.Name << ": " << what << "; see vesta " << cmd.Name << " --help\n";
  return UsageError;
}

int Fail(Command& cmd, const std::string& what) {
  cmd.io.Err << "vesta " << cmd.Name << ": " << what << "\n";
  return Failed;
}

Words ReadWords(const std::vector<std::string>& args, std::initializer_list<const char*> flags,
                std::initializer_list<const char*> valued) {
  auto known = [](std::initializer_list<const char*> names, const std::string& name) {
    for (const char* n : names)
      if (name == n) return true;
    return false;
  };
  Words w;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option starts with two dashes and has more after them. "--" alone ends the options and is
    // dropped, so "-- --x" gives the plain word "--x".
    if (!options || a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (options && a == "--") {
        options = false;
        continue;
      }
      w.Plain.push_back(a);
      continue;
    }
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (name == "--help" && eq == std::string::npos) {
      w.Flags.insert(name);
    } else if (known(flags, name) && eq == std::string::npos) {
      w.Flags.insert(name);
    } else if (known(valued, name)) {
      // "--days=7" and "--days 7" give the same value. The second form takes the next word
      // whatever it looks like, and a repeated option keeps its last value.
      if (eq != std::string::npos) {
        w.Values[name] = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        w.Values[name] = args[++i];
      } else {
        w.Error = name + " needs a value";
        return w;
      }
    } else {
      w.Error = "unknown option " + a;
      return w;
    }
  }
  return w;
}

bool AskedForHelp(Command& cmd, const char* help) {
  // Looks at the raw words, so help is given even beside a wrong option.
  for (const std::string& a : cmd.Args) {
    if (a == "--") break;
    if (a == "--help") {
      cmd.io.Out << help;
      return true;
    }
  }
  return false;
}

bool ParseDate(const std::string& text, core::DaySerial& day, std::string& error) {
  auto digits = [&text](std::size_t from, std::size_t n, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  int y = 0, m = 0, d = 0;
  // The length is tested first, so the fixed positions read after it exist.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(0, 4, y) || !digits(5, 2, m) ||
      !digits(8, 2, d)) {
    error = "\"" + text + "\" is not a date as YYYY-MM-DD";
    return false;
  }
  // The month is known to be 1 to 12 before MonthDays gets it. 1990-02-30 stops here; 1700-01-01
  // passes and fails on the year below.
  if (m < 1 || m > 12 || d < 1 || d > core::MonthDays(y, m)) {
    error = "there is no day " + text;
    return false;
  }
  if (y < core::MinYear || y > core::MaxYear) {
    error = text + " is outside the calendar's years, 1753-2078";
    return false;
  }
  day = core::DateSerial(y, m, d);
  return true;
}

std::string IsoDate(core::DaySerial day) {
  const core::CivilDate d = core::DateOf(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
  return buf;
}

std::string LongDate(core::DaySerial day) { return core::Format(day, "DDDD mmmm d, yyyy"); }


int OpenNotes(Command& cmd, Store& s, bool forWriting) {
  s.Where = notes::ChooseLocation(cmd.FileOption, cmd.ProgramDir);
  s.Cal.ProgramDir = cmd.ProgramDir;
  // Two programs on one notes file would overwrite each other's notes.
  if (forWriting && s.Lock.AcquireForNotes(s.Where.File) == FileLock::Result::InUse) {
    cmd.io.Err << "CAL.DAT is in use by another VESTA.\n";
    return Failed;
  }
  // The notes may be read from one path and saved to another: NotesFile names LoadFrom just for
  // the load, then File for the save.
  s.Cal.NotesFile = s.Where.LoadFrom;
  const notes::LoadResult loaded = notes::Load(s.Cal);
  s.Cal.NotesFile = s.Where.File;
  if (!loaded.Ok) return Fail(cmd, s.Where.LoadFrom + " could not be read: " + rt::ErrorText(loaded.Error));
  return Done;
}

int SaveNotes(Command& cmd, Store& s) {
  const notes::SaveResult saved = notes::Save(s.Cal);
  if (!saved.Ok) return Fail(cmd, s.Where.File + " could not be saved: " + rt::ErrorText(saved.Error));
  return Done;
}

char FlagFor(bool everyYear, bool display) {
  if (everyYear) return display ? '@' : '^';
  return display ? '*' : ' ';
}
// A flag outside the four that FlagFor gives counts as dated and hidden.
bool IsEveryYear(char flag) { return flag == '@' || flag == '^'; }
bool IsDisplayed(char flag) { return flag == '*' || flag == '@'; }

}  // namespace cli
