#include "notes/location.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace notes {
namespace {

std::string DirOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() != '/' ? dir + "/" + name : dir + name;
}

// Judged with the effective ids, the ones a save runs with.
bool CanWriteIn(const std::string& dir) {
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Whether a save can put a new CAL.DAT in place of `file`: it writes a
// temporary file beside the file the links end at and renames it over that
// one, which needs a directory it may write in and, in a sticky directory
// such as /tmp, a file (or directory) of its own. A file that is not there
// yet needs the program's directory writable.
bool SaveCanReplace(const std::string& file, const std::string& programDir) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return errno == ENOENT && CanWriteIn(programDir.empty() ? "/" : programDir);
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(file.c_str(), nullptr), &std::free);
  if (!real) return false;
  const std::string dir = DirOf(real.get());
  struct stat d {};
  if (!CanWriteIn(dir) || ::stat(dir.c_str(), &d) != 0) return false;
  const uid_t me = ::geteuid();
  return (d.st_mode & S_ISVTX) == 0 || me == 0 || st.st_uid == me || d.st_uid == me;
}

// Something is there under the name, even if it cannot be read: that is for
// the load to report, never a reason to look elsewhere.
bool Present(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return {};
}

}  // namespace

std::string DataHomeFile() {
  // XDG base directories are absolute paths; a relative XDG_DATA_HOME is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return Join(xdg, "vesta/CAL.DAT");
  const std::string home = HomeDir();
  return home.empty() ? std::string() : Join(home, ".local/share/vesta/CAL.DAT");
}

Location ChooseLocation(const std::string& fileOption, const std::string& programDir) {
  Location l;
  const std::string beside = Join(programDir, "CAL.DAT");
  const std::string data = DataHomeFile();
  if (!fileOption.empty()) {
    l.File = fileOption;
    l.Rule = "--file";
  } else if (const char* env = std::getenv("VESTA_CAL"); env && *env) {
    l.File = env;
    l.Rule = "VESTA_CAL";
  } else if (data.empty() || SaveCanReplace(beside, programDir)) {
    l.File = beside;
    l.Rule = "beside the program";
  } else {
    l.File = data;
    l.Rule = "the user's data directory";
    // Notes kept beside the program before it was installed out of reach.
    if (!Present(data) && Present(beside)) {
      l.LoadFrom = beside;
      return l;
    }
  }
  l.LoadFrom = l.File;
  return l;
}

int MakeDataDirectory(const std::string& file) {
  const std::string data = DataHomeFile();
  if (data.empty() || file != data) return 0;
  const std::string dir = DirOf(file);
  // From the top down, each missing directory on the way.
  for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    const std::string part = at == std::string::npos ? dir : dir.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (at == std::string::npos) return 0;
  }
}

}  // namespace notes
