#include "sys/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

NameKind KindOfName(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return NameKind::Missing;
  if (S_ISREG(st.st_mode)) return NameKind::File;
  if (S_ISDIR(st.st_mode)) return NameKind::Directory;
  if (S_ISFIFO(st.st_mode)) return NameKind::Pipe;
  if (S_ISSOCK(st.st_mode)) return NameKind::Socket;
  return NameKind::Device;
}

namespace {

// The name a replacement goes to: an existing name with its links and
// directories resolved, else the name as given.
std::string RealTarget(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf) != nullptr) return buf;
  return path;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new, empty file beside target, with the mode a new file gets.
int CreateBeside(const std::string& target, std::string& tmp) {
  static unsigned counter = 0;
  const std::string dir = DirectoryOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = dir + "/." + base + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".new";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) Raise(BadFileName);  // the system would say "not found"
  const std::string target = RealTarget(path);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) Raise(PathFileAccessError);

  std::string tmp;
  const int fd = CreateBeside(target, tmp);
  if (fd < 0) Raise(errno == ENOENT ? PathNotFound : ErrorFromErrno(errno));
  int err = 0;
  if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  if (err == 0) err = WriteAll(bytes, [fd](const char* data, std::size_t size) { return ::write(fd, data, size); });
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    Raise(ErrorFromErrno(err));
  }
  // The rename itself to the disk; the new file is in place already, so a
  // directory that cannot be synced changes nothing for the user.
  const int dir = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace rt
