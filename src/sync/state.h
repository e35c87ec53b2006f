// The sync state: a small text file beside the notes file (CAL.DAT.sync for
// CAL.DAT) that remembers, for each vdir the notes were synced with, every
// note and event as of that sync. CAL.DAT itself never holds any of it.
//
//   VESTA sync state 1
//   vdir<TAB>/full/path/of/the/vdir
//   note<TAB>KEY<TAB>ORD<TAB>RECORD
//   event<TAB>UID<TAB>FILE<TAB>LINES<TAB>RECORD      (the note's events, in line order)
//
// Fields have a backslash, tab, CR, LF and other control bytes escaped
// (\\ \t \r \n \xHH); other bytes are the notes' own PC bytes.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "sync/compare.h"

namespace syncdir {

// By the vdir's full path.
using StateFile = std::map<std::string, State>;

std::string StatePath(const std::string& notesFile);

std::string StateToText(const StateFile& s);
// False, with the line and what is wrong in `error`, for a file this is not.
bool StateFromText(const std::string& text, StateFile& s, std::string& error);

// A missing file is an empty state. 0 or the errno of the failure; a file
// that is no state gives EINVAL and says why in `error`.
int ReadState(const std::string& path, StateFile& s, std::string& error);

// The UID a note's event has in the state of any vdir, or "" when the note
// was never synced: what export gives the note, so that it stays one event.
// A note of several events has the first one's.
std::string StateUid(const StateFile& s, const std::string& key, int ord);
// Every note's in the state beside the notes file; none when it has none.
std::map<std::pair<std::string, int>, std::string> StateUids(const std::string& notesFile);

}  // namespace syncdir
