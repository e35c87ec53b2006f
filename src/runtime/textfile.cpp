/*
 * Opens a file read-only and ties its descriptor to the object's lifetime, closing it on
 * destruction.
 */
#include "runtime/textfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/errors.h"

namespace rt {

TextFile::TextFile(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // errno is read straight after open, before another call can overwrite it.
  if (fd_ < 0) Raise(ErrorFromErrno(errno));
}
TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}
std::int64_t TextFile::Length() const { return 0; }
std::string TextFile::Read(std::int64_t) { return {}; }
std::string ReadWholeFile(const std::string&) { return {}; }

}  // namespace rt
