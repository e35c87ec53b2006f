// An advisory lock on a file, held for as long as the object lives. The kernel
// drops it when the process ends, so a crash never leaves it behind, and it is
// not handed on to programs started from here.
#pragma once

#include <string>

class FileLock {
 public:
  enum class Result { Held, InUse, Unavailable };

  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock of the notes file `notesFile` without waiting. It is the
  // lock of the file really written, wherever the path to it comes from:
  // ".NAME.lock" beside the file that the path's symbolic links lead to
  // (NAME that file's name: its inode changes at every save). Where that
  // directory cannot be written, or that lock file is a symbolic link, it is
  // "vesta-DEV-INODE-NAME.lock" in $XDG_RUNTIME_DIR, else /tmp, DEV and
  // INODE those of the directory.
  Result AcquireForNotes(const std::string& notesFile);
  // Takes the lock on `path` (creating the file if need be, never through a
  // symbolic link) without waiting. Unavailable: the file could not be
  // opened or locked for another reason.
  Result Acquire(const std::string& path);
  void Release();

 private:
  int fd_ = -1;
};
