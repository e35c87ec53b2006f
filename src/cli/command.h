// What every subcommand shares: its words, where its notes are, how it says
// that something went wrong, and the notes file opened and saved under the
// same rules as the interactive program.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "core/calendar.h"
#include "notes/location.h"
#include "notes/lock.h"

namespace cli {

struct Command {
  std::string Name;                // "agenda"
  std::vector<std::string> Args;   // the words after the name
  std::string FileOption;
  std::string ProgramDir;
  Io& io;
};

int Agenda(Command& cmd);
int Search(Command& cmd);
int Add(Command& cmd);
int Import(Command& cmd);
int Export(Command& cmd);
// A subcommand from a layer above this one (sync-dir), added by app/ before
// the first Run.
void AddSubcommand(const char* name, int (*run)(Command&));
// The UIDs that a directory sync has given notes, by key and by place among
// the notes with that key (0 the first): export gives a note the same one, so
// that it stays one event everywhere. Read for the notes file by whatever
// app/ sets (sync-dir's state); none until then.
using SyncedUids = std::map<std::pair<std::string, int>, std::string>;
void SetSyncedUids(SyncedUids (*read)(const std::string& notesFile));
SyncedUids ReadSyncedUids(const std::string& notesFile);

// "vesta NAME: what; see vesta NAME --help" on standard error; returns 2.
int Usage(Command& cmd, const std::string& what);
// "vesta NAME: what" on standard error; returns 1.
int Fail(Command& cmd, const std::string& what);

// A subcommand's words: options (--name, --name VALUE or --name=VALUE) and
// the other words in order. "--" ends the options; "-" and words with one
// dash are plain words.
struct Words {
  std::vector<std::string> Plain;
  std::set<std::string> Flags;
  std::map<std::string, std::string> Values;
  std::string Error;  // an unknown option, or one without its value
};
Words ReadWords(const std::vector<std::string>& args, std::initializer_list<const char*> flags,
                std::initializer_list<const char*> valued);

// Prints the help text and returns true when the words ask for --help.
bool AskedForHelp(Command& cmd, const char* help);

// A date on the command line, YYYY-MM-DD, inside 1753-2078; false with the
// reason in `error`.
bool ParseDate(const std::string& text, core::DaySerial& day, std::string& error);
// YYYY-MM-DD of a serial.
std::string IsoDate(core::DaySerial day);
// "Monday May 7, 1990".
std::string LongDate(core::DaySerial day);

// The notes file chosen by the data location rule, in a calendar.
struct Store {
  core::Calendar Cal;
  notes::Location Where;
  FileLock Lock;
};

// Chooses the file and loads its notes; a subcommand that writes first takes
// the instance lock, refused while an interactive VESTA holds it. Returns 0,
// or the exit status of a failure it has reported.
int OpenNotes(Command& cmd, Store& s, bool forWriting);
// Saves as Quit does; returns 0 or the exit status of a reported failure.
int SaveNotes(Command& cmd, Store& s);

// The note flag for the Notepad's two choices, and back.
char FlagFor(bool everyYear, bool display);
bool IsEveryYear(char flag);
bool IsDisplayed(char flag);

}  // namespace cli
