#include "files/writetext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "sys/errors.h"

void WriteTextFile(const std::string& name, const std::string& bytes) {
  if (name.empty()) rt::Raise(rt::BadFileName);  // the system would say "not found"
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // Creating, a name that is not there is a directory that is not there.
  if (fd < 0) rt::Raise(errno == ENOENT ? rt::PathNotFound : rt::ErrorFromErrno(errno));
  int err = 0;
  std::size_t done = 0;
  while (done < bytes.size() && err == 0) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      err = errno;
    } else if (n == 0) {
      err = ENOSPC;
    }
  }
  struct stat st {};
  const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    // An incomplete file would pass for the note; a device is left alone.
    if (plain) unlink(name.c_str());
    rt::Raise(rt::ErrorFromErrno(err));
  }
}
