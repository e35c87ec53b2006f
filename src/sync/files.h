// Whole files for the sync: read in binary, and written as vdirsyncer and
// every other reader of a vdir expect, atomically: the new contents go to a
// temporary file in the same directory, reach the disk, and take the name in
// one rename, so that a reader sees the old file or the new one, never half.
#pragma once

#include <string>
#include <string_view>

namespace syncdir {

// 0 or the errno of the failure.
int ReadFile(const std::string& path, std::string& bytes);
// The temporary file is named ".NAME.PID.N.tmp", which no vdir reader takes
// for an event. 0 or the errno of the failure; on failure the old file is as
// it was and no temporary file is left.
int WriteAtomically(const std::string& path, std::string_view bytes);
// Makes the directory's own changes (renames, removals) reach the disk.
int SyncDirectory(const std::string& dir);

}  // namespace syncdir
