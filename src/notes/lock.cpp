#include "notes/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "notes/save.h"

FileLock::~FileLock() { Release(); }

FileLock::Result FileLock::AcquireForNotes(const std::string& notesFile) {
  std::string target;
  if (notes::ResolveTarget(notesFile, target) != 0) target = notesFile;
  const std::string dir = notes::DirOf(target), name = notes::BaseOf(target);
  const Result beside = Acquire(dir + "/." + name + ".lock");
  if (beside != Result::Unavailable) return beside;
  // Named from the directory itself, which every path to the file shares.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return Result::Unavailable;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string place = runtime != nullptr && *runtime == '/' ? runtime : "/tmp";
  return Acquire(place + "/vesta-" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + "-" + name +
                 ".lock");
}

FileLock::Result FileLock::Acquire(const std::string& path) {
  Release();
  // Never through a link: it could lead anywhere, and O_CREAT would create what it names.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(path.c_str(), O_RDONLY | kFlags);  // there already, in a directory we cannot write
  if (fd < 0) return Result::Unavailable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Result::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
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
