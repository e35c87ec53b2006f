#include "notes/notes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "notes/location.h"
#include "notes/pieces.h"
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

namespace {

// A day's date by look-up, for tables of a million notes: the serial of each
// year's 1 January, the year of every 256th day, and the month and day of each
// day of a common and of a leap year. Worked out once, from the calendar's own
// arithmetic.
struct YearTable {
  static constexpr int Years = core::MaxYear - core::MinYear + 1;
  static constexpr int Days = core::MaxSerial - core::MinSerial + 1;
  core::DaySerial firstOf[Years + 1];  // [Years]: the day after the last
  std::uint16_t yearAt[Days / 256 + 1];  // years from MinYear
  std::uint8_t month[2][366], day[2][366];  // [leap][day of the year]
  YearTable() {
    for (int y = 0; y < Years; ++y) firstOf[y] = core::DateSerial(core::MinYear + y, 1, 1);
    firstOf[Years] = core::DateSerial(core::MaxYear, 12, 31) + 1;
    for (int b = 0, y = 0; b <= Days / 256; ++b) {
      while (firstOf[y + 1] <= core::MinSerial + b * 256) ++y;
      yearAt[b] = static_cast<std::uint16_t>(y);
    }
    for (int leap = 0; leap < 2; ++leap) {
      const int year = leap ? 2000 : 2001;
      int at = 0;
      for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= core::MonthDays(year, m); ++d, ++at) {
          month[leap][at] = static_cast<std::uint8_t>(m);
          day[leap][at] = static_cast<std::uint8_t>(d);
        }
    }
  }
};

core::NoteDate DateOfSerial(core::DaySerial s) {
  static const YearTable table;
  // 256 days are less than a year: the year of a day is its block's first
  // day's year or the next one.
  int y = table.yearAt[(s - core::MinSerial) / 256];
  y += table.firstOf[y + 1] <= s ? 1 : 0;
  const int leap = table.firstOf[y + 1] - table.firstOf[y] == 366 ? 1 : 0;
  const auto at = static_cast<std::size_t>(s - table.firstOf[y]);
  return core::NoteDate{table.month[leap][at], table.day[leap][at], core::MinYear + y};
}

}  // namespace

core::NoteDate KeyToDate(std::string_view record) {
  // The usual key, five digits, read here at once: a million notes are read
  // at every start.
  if (record.size() >= 5) {
    const auto digit = [record](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(record[i])) - '0'; };
    const unsigned d0 = digit(0), d1 = digit(1), d2 = digit(2), d3 = digit(3), d4 = digit(4);
    if ((d0 < 10) & (d1 < 10) & (d2 < 10) & (d3 < 10) & (d4 < 10)) {
      const auto value = static_cast<core::DaySerial>(d0 * 10000 + d1 * 1000 + d2 * 100 + d3 * 10 + d4);
      return value <= core::MaxSerial ? DateOfSerial(value) : core::NoteDate{};
    }
  }
  core::DaySerial s = 0;
  if (!KeySerial(record, s)) return {};
  return DateOfSerial(s);
}

bool KeySerial(std::string_view record, core::DaySerial& serial) {
  const std::string_view key = record.substr(0, 5);
  int value = 0;
  if (key.size() == 5 && IsDigit(key[0]) && IsDigit(key[1]) && IsDigit(key[2]) && IsDigit(key[3]) &&
      IsDigit(key[4])) {
    // The usual key, read at once.
    value = (((key[0] - '0') * 10 + (key[1] - '0')) * 10 + (key[2] - '0')) * 100 + (key[3] - '0') * 10 +
            (key[4] - '0');
  } else if (IsLetterKey(key)) {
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
  if (value < core::MinSerial || value > core::MaxSerial) return false;
  serial = value;
  return true;
}

std::string_view NoteTextIn(std::string_view record) {
  return record.size() > 6 ? record.substr(6) : std::string_view();
}

std::string NoteTextOf(std::string_view record) { return std::string(NoteTextIn(record)); }

std::string NotesPath(const core::Calendar& c) {
  if (!c.NotesFile.empty()) return c.NotesFile;
  if (!c.ProgramDir.empty() && c.ProgramDir.back() == '/') return c.ProgramDir + "CAL.DAT";
  return c.ProgramDir + "/CAL.DAT";
}

void LoadFromBytes(core::Calendar& c, std::string_view bytes) {
  core::NoteRecords::Bytes copy = core::NoteRecords::NewBytes(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(copy.data.get(), bytes.data(), bytes.size());
  copy.used = bytes.size();
  SetNotesFromBytes(c, std::move(copy));
}

namespace {

// Load's reading: the bytes of CAL.DAT go to `set`.
template <class Set>
LoadResult LoadThrough(core::Calendar& c, const Set& set) {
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
  // Read straight into the table's own buffer, never filled first; one byte
  // more than the file, to see its end in the same read (and to close a last
  // record that lacks its closing byte).
  core::NoteRecords::Bytes bytes = core::NoteRecords::NewBytes(static_cast<std::size_t>(st.st_size) + 1);
  // A large file is read in pieces side by side; the reads below then go on
  // from the end of the first piece that came short (the file shrank), or
  // find the end.
  const auto size = static_cast<std::size_t>(st.st_size);
  if (const std::size_t pieces = PiecesFor(size, std::size_t{1} << 20); pieces > 1) {
    std::vector<std::size_t> got(pieces, 0);
    std::vector<int> failed(pieces, 0);
    RunPieces(pieces, [&](std::size_t k) {
      const std::size_t from = size / pieces * k, to = k + 1 == pieces ? size : size / pieces * (k + 1);
      while (from + got[k] < to) {
        const ssize_t n = ::pread(file.fd, bytes.data.get() + from + got[k], to - from - got[k],
                                  static_cast<off_t>(from + got[k]));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed[k] = errno;
        if (n <= 0) break;
        got[k] += static_cast<std::size_t>(n);
      }
    });
    for (std::size_t k = 0; k < pieces; ++k) {
      if (failed[k] != 0) return unread(rt::ErrorFromErrno(failed[k]));
      bytes.used += got[k];
      if (got[k] < (k + 1 == pieces ? size - size / pieces * k : size / pieces)) break;
    }
    if (::lseek(file.fd, static_cast<off_t>(bytes.used), SEEK_SET) < 0) return unread(rt::ErrorFromErrno(errno));
  }
  for (;;) {
    const std::size_t room = bytes.capacity - 1 - bytes.used;
    // Full as the stat said: a read into a small buffer finds the end, or
    // that the file grew since.
    char more[4096];
    char* const into = room > 0 ? bytes.data.get() + bytes.used : more;
    const ssize_t n = ::read(file.fd, into, room > 0 ? room : sizeof more);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unread(rt::ErrorFromErrno(errno));
    if (n == 0) break;
    if (room == 0) {
      core::NoteRecords::Bytes grown = core::NoteRecords::NewBytes(bytes.capacity + 65536);
      std::memcpy(grown.data.get(), bytes.data.get(), bytes.used);
      std::memcpy(grown.data.get() + bytes.used, more, static_cast<std::size_t>(n));
      grown.used = bytes.used;
      bytes = std::move(grown);
    }
    bytes.used += static_cast<std::size_t>(n);
  }
  set(std::move(bytes));
  return {};
}

}  // namespace

LoadResult Load(core::Calendar& c) {
  return LoadThrough(c, [&c](core::NoteRecords::Bytes bytes) { SetNotesFromBytes(c, std::move(bytes)); });
}

LoadResult LoadForFirstDrawing(core::Calendar& c, int year, int month) {
  return LoadThrough(c, [&](core::NoteRecords::Bytes bytes) {
    // A small table is indexed in less time than a look for one month's notes saves.
    if (bytes.used < (std::size_t{1} << 20)) return SetNotesFromBytes(c, std::move(bytes));
    SetMonthFromBytes(c, std::move(bytes), year, month);
  });
}

namespace {

// The pieces of a table's bytes that wait to be indexed: the records there
// are the table's, in order (the last one closed when it was read).
std::vector<std::string_view> PiecesOfBytes(const core::NoteRecords::Bytes& bytes) {
  std::vector<std::string_view> pieces;
  const char* const data = bytes.data.get();
  for (std::size_t start = 0; start < bytes.used;) {
    const void* hit = std::memchr(data + start, NoteSeparator, bytes.used - start);
    if (hit == nullptr) break;  // bytes after the last record, too few for one
    const auto end = static_cast<std::size_t>(static_cast<const char*>(hit) - data) + 1;
    if (end - start > 7) {  // more than a key and a flag
      if (!pieces.empty() && pieces.back().data() + pieces.back().size() == data + start) {
        pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + (end - start));
      } else {
        pieces.emplace_back(data + start, end - start);
      }
    }
    start = end;
  }
  return pieces;
}

}  // namespace

std::vector<std::string_view> SavePieces(const core::Calendar& c) {
  // Never a save of part of the table.
  if (c.NotesLater) return PiecesOfBytes(*c.NotesLater);
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(c.NoteCount, 0)), c.NoteTable.size());
  const char* const data = c.NoteTable.Data();
  // Each record is followed by its closing byte in the buffer: records that
  // follow one another there make one piece. A large table is looked at in
  // parts side by side, whose pieces are then joined where they meet.
  const std::size_t parts = PiecesFor(count, std::size_t{1} << 17);
  std::vector<std::vector<std::string_view>> found(parts);
  RunPieces(parts, [&](std::size_t k) {
    std::vector<std::string_view>& pieces = found[k];
    for (std::size_t i = count / parts * k + 1, last = k + 1 == parts ? count : count / parts * (k + 1); i <= last; ++i) {
      const std::size_t length = c.NoteTable.LengthOf(i);
      if (length <= 6) continue;  // a key and a flag without text
      const char* const at = data + c.NoteTable.OffsetOf(i);
      if (!pieces.empty() && pieces.back().data() + pieces.back().size() == at) {
        pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + length + 1);
      } else {
        pieces.emplace_back(at, length + 1);
      }
    }
  });
  std::vector<std::string_view> pieces = std::move(found[0]);
  for (std::size_t k = 1; k < parts; ++k) {
    for (std::string_view p : found[k]) {
      if (!pieces.empty() && pieces.back().data() + pieces.back().size() == p.data()) {
        pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + p.size());
      } else {
        pieces.push_back(p);
      }
    }
  }
  return pieces;
}

std::string SaveToBytes(const core::Calendar& c) {
  std::string bytes;
  const std::vector<std::string_view> pieces = SavePieces(c);
  std::size_t total = 0;
  for (std::string_view p : pieces) total += p.size();
  bytes.reserve(total);
  for (std::string_view p : pieces) bytes += p;
  return bytes;
}

}  // namespace notes
