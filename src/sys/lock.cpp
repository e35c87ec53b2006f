/*
 * Keeps a flock lock through an open descriptor; fd_ is -1 while nothing is held.
 */
#include "sys/lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::~FileLock() { Release(); }

FileLock::Result FileLock::Acquire(const std::string& path) {
  // An earlier lock is given up even if the new attempt then fails.
  Release();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only directory
  if (fd < 0) return Result::Unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may change errno.
    int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Result::InUse : Result::Unavailable;
  }
  fd_ = fd;
  return Result::Held;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}
