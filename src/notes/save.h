// Saving CAL.DAT. Every system call that writes goes through SaveSystem, a
// small seam: the program uses the kernel's calls, a test records their order
// or makes any one of them fail.
//
// A save writes the table to a new temporary file beside the file it
// replaces, "." + its name + ".save-" + six letters or digits, created with
// mode 0600 (or the old file's mode where that is stricter); the new file
// gets its final mode, reaches the disk and only then takes the old one's name.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "core/calendar.h"
#include "notes/notes.h"

namespace notes {

class SaveSystem {
 public:
  virtual ~SaveSystem() = default;
  // Each returns what the system call returns and leaves errno as it does.
  virtual int Open(const std::string& path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const char* data, std::size_t size);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path);
};

// The kernel's calls.
SaveSystem& KernelSaveSystem();

// Save (notes.h) through `sys`. The replaced file's mode is kept, read-only
// included; its set-user and set-group bits only when it belongs to us.
SaveResult Save(const core::Calendar& c, SaveSystem& sys);

// Whether a save could replace the notes file now, found out by creating
// and removing a temporary file as a save would. Ok when its directory does
// not exist yet.
SaveResult CheckReplaceable(const core::Calendar& c, SaveSystem& sys = KernelSaveSystem());

// The file a save of `path` replaces: the path itself, or where its chain of
// symbolic links ends (replacing the link would cut it off from the file it
// shares). Returns 0 or the errno of the failure.
int ResolveTarget(std::string path, std::string& target);

// Whether `name` is a save's temporary file for a notes file named `base`.
bool IsSaveTemporary(const std::string& name, const std::string& base);
// Removes the temporary files that killed saves left beside the file that
// `notesFile` resolves to: regular files of ours whose names match exactly.
// Only while holding the notes file's lock, so that no save is under way.
void RemoveStaleTemporaries(const std::string& notesFile);

// "/a/b/c" -> "/a/b" ("/" for "/c", "." without a separator) and -> "c".
std::string DirOf(const std::string& path);
std::string BaseOf(const std::string& path);

}  // namespace notes
