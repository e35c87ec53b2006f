#include "sys/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sys/errors.h"

namespace rt {

namespace {

int OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Raise(ErrorFromErrno(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    Raise(ErrorFromErrno(err));
  }
  return fd;
}

// Reads up to n bytes; fewer only at the end of the file.
std::string ReadUpTo(int fd, std::int64_t n) {
  std::string out;
  out.resize(static_cast<std::size_t>(n));
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t r = ::read(fd, out.data() + got, out.size() - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      Raise(ErrorFromErrno(errno));
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  return out;
}

}  // namespace

TextFile::TextFile(const std::string& path) : fd_(OpenForReading(path)) {}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t TextFile::Length() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Raise(ErrorFromErrno(errno));
  return static_cast<std::int64_t>(st.st_size);
}

std::string TextFile::Read(std::int64_t n) {
  if (n < 0) Raise(IllegalFunctionCall);
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  std::string s = ReadUpTo(fd_, n);
  // In text mode a byte 26 ends the readable text: reading across it, or
  // past the end, reads nothing and leaves the position where it was.
  if (static_cast<std::int64_t>(s.size()) < n || std::memchr(s.data(), 26, s.size()) != nullptr) {
    if (at >= 0) ::lseek(fd_, at, SEEK_SET);
    Raise(InputPastEndOfFile);
  }
  return s;
}

std::string ReadWholeFile(const std::string& path) {
  const int fd = OpenForReading(path);
  try {
    std::string all;
    for (;;) {
      std::string chunk = ReadUpTo(fd, 1 << 16);
      if (chunk.empty()) break;
      all += chunk;
    }
    ::close(fd);
    return all;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace rt
