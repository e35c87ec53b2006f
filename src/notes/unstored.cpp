/*
 * Puts a note's day and text into a new file, trying the places in turn until one takes the whole
 * of it. The bytes and the file name are made once, before the loop, so each place is offered the
 * same file. After a failed write the partial file is unlinked before the next place is tried.
 */
#include "notes/unstored.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "sys/cp437.h"

namespace notes {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Only the note's owner may read it, as CAL.DAT is usually kept; a name
// taken already (a second end in the same second) is never written over.
bool WriteNew(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool whole = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close comes first in this test, so the descriptor is released even after a failed write, and
  // an error from close itself also counts as failure.
  if (::close(fd) != 0 || !whole) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string UnstoredName(const std::string& dataName, std::time_t when) {
  std::tm t{};
  ::localtime_r(&when, &t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
  return dataName + ".unstored-" + stamp + ".txt";
}

std::string WriteUnstored(const std::vector<std::string>& places, const std::string& dataName,
                          const std::string& day, const std::string& text, std::time_t when) {
  const std::string bytes = rt::Cp437TextToUtf8(day) + "\r\n" + rt::Cp437TextToUtf8(text);
  const std::string name = UnstoredName(dataName, when);
  for (const std::string& place : places) {
    if (place.empty()) continue;
    // "/a" and "/a/" both give "/a/" + name; back() needs a character, hence the skip of empty
    // places above.
    const std::string path = place.back() == '/' ? place + name : place + "/" + name;
    if (WriteNew(path, bytes)) return path;
  }
  return {};
}

}  // namespace notes
