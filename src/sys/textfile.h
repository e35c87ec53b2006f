// Files for the program: reading in text mode as the PC run time did it (a
// byte 26 among the characters read makes the read fail), whole-file binary
// reading for the notes store, and replacing a file whole without ever
// leaving it half written. Failures throw RuntimeError with the number for
// the errno.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace rt {

class TextFile {
 public:
  // Opens for reading; throws RuntimeError on failure.
  explicit TextFile(const std::string& path);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  std::int64_t Length() const;
  // Reads n characters; error 62 when the file ends first or a byte 26 lies among them.
  std::string Read(std::int64_t n);

 private:
  int fd_ = -1;
};

// Writes all the bytes through `write` (called as write(data, size) and
// answering as write(2) does), going on after a signal and after a short
// write; returns 0, or the errno of the failure (ENOSPC when nothing more
// could be written).
template <class Write>
int WriteAll(std::string_view bytes, Write&& write) {
  while (!bytes.empty()) {
    const ssize_t n = write(bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The whole file, in binary. Throws RuntimeError on failure.
std::string ReadWholeFile(const std::string& path);

// What a name stands for, links followed; Missing also when it cannot be
// looked up (the writing that follows tells why).
enum class NameKind { Missing, File, Directory, Pipe, Device, Socket };
NameKind KindOfName(const std::string& path);

// Writes the bytes to a new file beside `path` (beside the file a link
// points to) and renames it over that name, so that at every moment the name
// holds the whole old file or the whole new one; a replaced file keeps its
// permissions. Anything but a missing name or a regular file is refused
// before a thing is written (PathFileAccessError), a missing directory is
// PathNotFound, and on any failure the new file is removed.
void ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace rt
