// Saving CAL.DAT. Every system call that writes goes through SaveSystem, a
// small seam: the program uses the kernel's calls, a test records their order
// or makes any one of them fail.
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

// Save (notes.h) through `sys`.
SaveResult Save(const core::Calendar& c, SaveSystem& sys);

}  // namespace notes
