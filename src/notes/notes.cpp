#include "notes/notes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "notes/location.h"
#include "notes/table.h"
#include "sys/errors.h"

namespace notes {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Keys of days before 13 August 1872 (serials below -9999) would need six
// characters in decimal; their ten-thousands become a letter, A = -1xxxx ...
// E = -5xxxx, so that the key stays five characters.
bool IsLetterKey(std::string_view key) {
  if (key.size() != 5 || key[0] < 'A' || key[0] > 'E') return false;
  for (std::size_t i = 1; i < 5; ++i) {
    if (!IsDigit(key[i])) return false;
  }
  return true;
}

// Closes its descriptor on every way out.
struct FileHandle {
  int fd = -1;
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

}  // namespace

std::string NoteKey(core::DaySerial s) {
  if (s < core::MinSerial || s > core::MaxSerial) rt::Raise(rt::IllegalFunctionCall);
  char buf[16];
  if (s >= 0) {
    std::snprintf(buf, sizeof buf, "%05d", s);
  } else if (s >= -9999) {
    std::snprintf(buf, sizeof buf, "-%04d", -s);
  } else {
    std::snprintf(buf, sizeof buf, "%c%04d", 'A' + (-s / 10000 - 1), -s % 10000);
  }
  return buf;
}

core::NoteDate KeyToDate(std::string_view record) {
  const std::string_view key = record.substr(0, 5);
  int value = 0;
  if (IsLetterKey(key)) {
    value = key[0] - 'A' + 1;
    for (std::size_t i = 1; i < 5; ++i) value = value * 10 + (key[i] - '0');
    value = -value;
  } else {
    // Keys written as plain decimal, shorter ones included: an optional
    // minus sign and digits, up to the first other character.
    std::size_t i = 0;
    const bool negative = !key.empty() && key[0] == '-';
    if (negative) ++i;
    for (; i < key.size() && IsDigit(key[i]); ++i) value = value * 10 + (key[i] - '0');
    if (negative) value = -value;
  }
  if (value < core::MinSerial || value > core::MaxSerial) return {};
  const core::CivilDate d = core::DateOf(value);
  return core::NoteDate{d.Month, d.Day, d.Year};
}

char NoteFlagOf(const std::string& record) { return record.size() >= 6 ? record[5] : '\0'; }

std::string NoteTextOf(const std::string& record) {
  return record.size() > 6 ? record.substr(6) : std::string();
}

std::string NotesPath(const core::Calendar& c) {
  if (!c.NotesFile.empty()) return c.NotesFile;
  if (!c.ProgramDir.empty() && c.ProgramDir.back() == '/') return c.ProgramDir + "CAL.DAT";
  return c.ProgramDir + "/CAL.DAT";
}

void LoadFromBytes(core::Calendar& c, std::string_view bytes) {
  std::vector<std::string> records;
  std::size_t start = 0;
  for (;;) {
    const std::size_t p = bytes.find(NoteSeparator, start);
    if (p == std::string_view::npos) break;
    records.emplace_back(bytes.substr(start, p - start));
    start = p + 1;
  }
  // A file cut short, or edited by hand, may lack the last record's closing
  // byte: a key, a flag and some text are still a note (the next save closes
  // it); a shorter tail is no record.
  if (bytes.size() - start > 6) records.emplace_back(bytes.substr(start));
  SetNotes(c, std::move(records));
}

LoadResult Load(core::Calendar& c) {
  c.NotesUnread = 0;
  auto unread = [&c](int number) {
    LoadFromBytes(c, {});
    c.NotesUnread = number;
    return LoadResult{false, number};
  };
  const std::string path = c.NotesLoadFrom.empty() ? NotesPath(c) : c.NotesLoadFrom;
  // Only a regular file holds notes. A pipe would block the open until some
  // writer came, and a device such as /dev/zero would never reach its end.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      LoadFromBytes(c, {});  // not there yet: the first Quit creates it
      return {};
    }
    return unread(rt::ErrorFromErrno(errno));
  }
  if (!S_ISREG(st.st_mode)) return unread(rt::PathFileAccessError);

  FileHandle file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.fd < 0) return unread(rt::ErrorFromErrno(errno));
  // The name may have changed hands since the stat.
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return unread(rt::PathFileAccessError);

  // The whole file, in binary, in as few reads as it takes: a byte 26 is
  // text like any other.
  std::string bytes;
  std::size_t want = static_cast<std::size_t>(st.st_size) + 1;
  std::size_t have = 0;
  for (;;) {
    if (bytes.size() < have + want) bytes.resize(have + want);
    const ssize_t n = ::read(file.fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unread(rt::ErrorFromErrno(errno));
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
    want = 65536;  // the file grew since the stat
  }
  bytes.resize(have);
  LoadFromBytes(c, bytes);
  return {};
}

std::string SaveToBytes(const core::Calendar& c) {
  std::string bytes;
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(c.NoteCount, 0)),
                                     c.NoteTable.size());
  std::size_t total = 0;
  for (std::size_t i = 1; i <= count; ++i) total += c.NoteTable[i].size() + 1;
  bytes.reserve(total);
  for (std::size_t i = 1; i <= count; ++i) {
    const std::string& record = c.NoteTable[i];
    if (record.size() <= 6) continue;  // a key and a flag without text
    bytes += record;
    bytes += NoteSeparator;
  }
  return bytes;
}

}  // namespace notes
