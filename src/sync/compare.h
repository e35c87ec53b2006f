// The three-way comparison behind sync-dir: the notes as CAL.DAT holds them
// now, the vdir's events as they are now, and both as of the last sync. Pure:
// it reads nothing and writes nothing, it says what to write.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace syncdir {

// A note as CAL.DAT holds it: key (five characters), flag, text.
using Record = std::string;

// One event of the vdir inside a note, as of the last sync.
struct Member {
  std::string Uid;
  std::string File;  // its file's name in the vdir
  int Lines = 1;     // how many of the note's lines were its text
  Record FileBase;   // the note its file made
};
// One note as of the last sync: the record and the events it shows, in line order.
struct Entry {
  std::string Key;
  int Ord = 0;  // which record with that key: 0 the first, 1 the second ...
  Record NoteBase;
  std::vector<Member> Members;
};
using State = std::vector<Entry>;

// A file of the vdir as it is now.
struct VdirFile {
  std::string Name;
  std::string Uid;                // "" when the file cannot be read
  std::optional<Record> Meaning;  // the note import makes of it; none when it makes none
  std::string Why;                // why it makes none, for the user
};

// What the comparison needs of the iCalendar mapping.
struct Mapping {
  // The UID export gives a note; nth counts the notes with its key and
  // every-year choice, from 1.
  std::function<std::string(const Record&, int nth)> UidFor;
  // The nth that export makes this UID with for a note keyed `key`; 0 when
  // it makes it for none (an event from elsewhere).
  std::function<int(const std::string& uid, const std::string& key)> NoteNth;
  // The note that a file written from this record with this UID makes.
  std::function<Record(const Record&, const std::string& uid)> ReadBack;
};

struct FileWrite {
  std::string Name, Uid;
  Record Note;
};

// Changes made to one side.
struct Tally {
  int Added = 0, Changed = 0, Deleted = 0, Conflicts = 0;
  friend bool operator==(const Tally&, const Tally&) = default;
};

struct Outcome {
  std::vector<Record> Table;  // the notes after the sync, in table order
  bool TableChanged = false;
  std::vector<FileWrite> Writes;
  std::vector<std::string> Deletes;  // names of files to delete
  State Next;
  Tally Notes, Files;
  std::vector<std::string> Told;  // what the user is told, one line each
};

// The line put between VESTA's text and the vdir's when both changed a note.
inline constexpr const char* ConflictLine = "--- also changed elsewhere; that text follows: ---";

// `names` holds every name in the vdir, so that new files take none of them.
Outcome Compare(const std::vector<Record>& table, const std::vector<VdirFile>& files,
                const State& last, const std::set<std::string>& names, const Mapping& m);

// The name of a new file for a UID: "<UID>.ics" where the UID makes a plain
// file name, else one made from the UID's hash; never one of `names`.
std::string FileNameFor(const std::string& uid, const std::set<std::string>& names);

}  // namespace syncdir
