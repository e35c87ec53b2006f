/*
 * Puts the notes table in a new file when the notes file does not hold the same bytes, and finds
 * such files again later. Rescue compares the table with the file on disk, names the copy by the
 * time given and hands it to WriteInRescuePlace, which tries the directories of RescuePlaces in
 * turn until one takes it. LeftoverFiles searches the same directories, so a change to that list
 * moves both the writing and the finding. The names RescueName makes must keep the shape
 * IsLeftover accepts.
 */
#include "notes/rescue.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "notes/notes.h"
#include "notes/save.h"

namespace notes {
namespace {

std::string Home() {
  // An unset, empty or relative HOME falls through to the password database, so the result is an
  // absolute path or empty.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr && *pw->pw_dir == '/')
    return pw->pw_dir;
  return {};
}

// $XDG_DATA_HOME/vesta; a relative XDG_DATA_HOME is to be ignored.
std::string DataPlace() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
    return std::string(data) + "/vesta";
  const std::string home = Home();
  return home.empty() ? std::string() : home + "/.local/share/vesta";
}

// mkdir -p, each new directory private.
void MakeDirectories(const std::string& dir) {
  // Starting at 1 skips the root: "/a/b" makes "/a", then "/a/b". A failure is not reported here;
  // the caller's WriteNew then fails in that directory and the next place is tried.
  for (std::size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

bool WriteNew(const std::string& path, std::string_view bytes) {
  // O_EXCL makes an existing file of this name a failure, so an earlier rescue is never
  // overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  // A partly written file is removed, so that it is not later listed as a rescue.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

// The whole of a regular file; nothing for anything else.
bool ReadRegular(const std::string& path, std::string& bytes) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer before fstat could turn it down.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// NAME.rescue-YYYYMMDD-HHMMSS or NAME.unstored-*.txt.
bool IsLeftover(std::string_view file, const std::string& name) {
  if (file.size() <= name.size() || file.compare(0, name.size(), name) != 0) return false;
  file.remove_prefix(name.size());
  constexpr std::string_view rescue = ".rescue-", unstored = ".unstored-", txt = ".txt";
  if (file.starts_with(rescue)) {
    file.remove_prefix(rescue.size());
    // "20240131-235959" is 8 digits, a hyphen and 6 digits, 15 in all; the length is tested first,
    // so file[8] exists.
    return file.size() == 15 && AllDigits(file.substr(0, 8)) && file[8] == '-' && AllDigits(file.substr(9));
  }
  return file.starts_with(unstored) && file.size() >= unstored.size() + txt.size() && file.ends_with(txt);
}

}  // namespace

std::vector<std::string> RescuePlaces(const std::string& notesFile) {
  std::vector<std::string> places;
  for (const std::string& p : {DirOf(notesFile), DataPlace(), Home()}) {
    // A notes file kept in the home directory would otherwise have that place tried and listed
    // twice.
    if (!p.empty() && std::find(places.begin(), places.end(), p) == places.end()) places.push_back(p);
  }
  return places;
}

std::string WriteInRescuePlace(const std::string& notesFile, const std::string& name, std::string_view bytes) {
  const std::string data = DataPlace();
  for (const std::string& place : RescuePlaces(notesFile)) {
    // Only the data directory is made on demand; the other places must exist already.
    if (place == data) MakeDirectories(place);
    const std::string path = place + "/" + name;
    if (!WriteNew(path, bytes)) continue;
    // The new name, too, should survive a power cut; the file is written either way.
    if (const int dir = ::open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return path;
  }
  return {};
}

std::string RescueName(const std::string& notesFile, std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return BaseOf(notesFile) + ".rescue-" + stamp;
}

RescueResult Rescue(const core::Calendar& c, std::time_t when) {
  const std::string bytes = SaveToBytes(c);
  std::string held;
  // A notes file that cannot be read counts as different, so the table is still written out.
  if (bytes.empty() || (ReadRegular(NotesPath(c), held) && held == bytes)) return {};
  return RescueResult{true, WriteInRescuePlace(NotesPath(c), RescueName(NotesPath(c), when), bytes)};
}

std::vector<std::string> LeftoverFiles(const std::string& notesFile) {
  // Under the notes file's name, and under CAL.DAT's, which other parts of
  // the program use whatever the notes file is called.
  std::vector<std::string> names = {BaseOf(notesFile)};
  if (names[0] != "CAL.DAT") names.push_back("CAL.DAT");
  std::vector<std::string> found;
  for (const std::string& place : RescuePlaces(notesFile)) {
    DIR* dir = ::opendir(place.c_str());
    if (dir == nullptr) continue;
    std::vector<std::string> here;
    while (const dirent* e = ::readdir(dir)) {
      const std::string file = e->d_name;
      if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return IsLeftover(file, n); })) continue;
      struct stat st {};
      // Not following links keeps a symbolic link with a matching name out of the list.
      if (::fstatat(::dirfd(dir), file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        here.push_back(place + "/" + file);
    }
    ::closedir(dir);
    // readdir gives no useful order; with the year first in the stamp, rescues of one name sort
    // oldest first.
    std::sort(here.begin(), here.end());
    found.insert(found.end(), here.begin(), here.end());
  }
  return found;
}

}  // namespace notes
