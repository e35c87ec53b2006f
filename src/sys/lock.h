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

  // Takes the lock on `path` (creating the file if need be) without waiting.
  // Unavailable: the file could not be opened or locked for another reason.
  Result Acquire(const std::string& path);
  void Release();

 private:
  int fd_ = -1;
};
