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

std::string DirOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

// The file a save replaces: the path itself, or where its chain of symbolic
// links ends (replacing the link would cut it off from the file it shares).
// Returns 0 or the errno of the failure.
int ResolveLinks(std::string path, std::string& target) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      target = path;  // not there yet: it is created where the path points
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      return 0;
    }
    std::vector<char> buf(256);
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
      if (n < 0) return errno;
      if (static_cast<std::size_t>(n) < buf.size()) {
        std::string link(buf.data(), static_cast<std::size_t>(n));
        path = !link.empty() && link[0] == '/' ? link : DirOf(path) + "/" + link;
        break;
      }
      buf.resize(buf.size() * 2);
    }
  }
  return ELOOP;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Creates a new, empty temporary file beside target.
int CreateTemp(const std::string& target, FileHandle& file, std::string& tmp) {
  static unsigned counter = 0;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = DirOf(target) + "/." + BaseOf(target) + "." + std::to_string(::getpid()) + "." +
          std::to_string(now % 1000000) + "." + std::to_string(++counter);
    file.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

SaveResult Failed(int err) { return SaveResult{false, rt::ErrorFromErrno(err)}; }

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

// The new contents go to a temporary file beside the old one, reach the disk,
// and only then take the old file's name in one rename: at every moment
// CAL.DAT is either the complete old file or the complete new one.
SaveResult Save(const core::Calendar& c) {
  const std::string bytes = SaveToBytes(c);
  if (const int err = MakeDataDirectory(NotesPath(c)); err != 0) return Failed(err);

  std::string target;
  if (const int err = ResolveLinks(NotesPath(c), target); err != 0) return Failed(err);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) return Failed(errno);
  // Notes that Load could not read are still in that file, and nowhere else.
  if (existed && c.NotesUnread != 0) return SaveResult{false, c.NotesUnread};
  // Never rename over a directory or a device that happens to carry the name.
  if (existed && !S_ISREG(old.st_mode)) return SaveResult{false, rt::PathFileAccessError};

  FileHandle file;
  std::string tmp;
  if (const int err = CreateTemp(target, file, tmp); err != 0) {
    // The directory itself is missing.
    if (err == ENOENT) return SaveResult{false, rt::PathNotFound};
    return Failed(err);
  }
  auto fail = [&](int err) {
    ::close(file.Release());
    ::unlink(tmp.c_str());
    return Failed(err);
  };
  if (existed) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      // Keeping the owner needs the rights to give a file away; without them
      // the new file is simply ours, as a newly created one would be.
      [[maybe_unused]] const int kept = ::fchown(file.fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(file.fd, old.st_mode & 07777) != 0) return fail(errno);
  }
  if (const int err = WriteAll(file.fd, bytes); err != 0) return fail(err);
  if (::fsync(file.fd) != 0) return fail(errno);
  if (::close(file.Release()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return Failed(err);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return Failed(err);
  }
  // Make the rename itself durable. The new file is already in place, so a
  // failure here only says that it may not survive a power cut.
  FileHandle dir;
  dir.fd = ::open(DirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd < 0) return Failed(errno);
  if (::fsync(dir.fd) != 0 && errno != EINVAL) return Failed(errno);
  return SaveResult{};
}

}  // namespace notes
