#include "notes/save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

#include "notes/location.h"
#include "sys/errors.h"
#include "sys/textfile.h"

namespace notes {
namespace {

// A save's temporary file is "." + the file's name + ".save-" + six of these.
constexpr std::string_view kTempMark = ".save-";
constexpr std::size_t kTempTail = 6;
constexpr std::string_view kTempChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string TemporaryPrefix(const std::string& base) { return "." + base + std::string(kTempMark); }

// Closes its descriptor through the seam on every way out.
struct Descriptor {
  SaveSystem& sys;
  int fd = -1;
  explicit Descriptor(SaveSystem& s) : sys(s) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) sys.Close(fd);
  }
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// A new, empty temporary file beside target, created with `mode`: it holds
// the notes before it has its final mode, so it is never more open than that.
int CreateTemp(SaveSystem& sys, const std::string& target, mode_t mode, Descriptor& file, std::string& tmp) {
  static std::uint64_t counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
      bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<std::uint64_t>(::getpid()) << 40);
    bits += ++counter * 0x9E3779B97F4A7C15ull;
    std::string tail;
    for (std::size_t i = 0; i < kTempTail; ++i, bits /= kTempChars.size()) tail += kTempChars[bits % kTempChars.size()];
    tmp = DirOf(target) + "/" + TemporaryPrefix(BaseOf(target)) + tail;
    file.fd = sys.Open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (file.fd >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

SaveResult Failed(int err) { return SaveResult{false, rt::ErrorFromErrno(err)}; }

}  // namespace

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

int ResolveTarget(std::string path, std::string& target) {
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

int SaveSystem::Open(const std::string& path, int flags, mode_t mode) { return ::open(path.c_str(), flags, mode); }
ssize_t SaveSystem::Write(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int SaveSystem::Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int SaveSystem::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int SaveSystem::Fsync(int fd) { return ::fsync(fd); }
int SaveSystem::Close(int fd) { return ::close(fd); }
int SaveSystem::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int SaveSystem::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

SaveSystem& KernelSaveSystem() {
  static SaveSystem kernel;
  return kernel;
}

SaveResult Save(const core::Calendar& c) { return Save(c, KernelSaveSystem()); }

// The new contents go to a temporary file beside the old one, reach the disk,
// and only then take the old file's name in one rename: at every moment
// CAL.DAT is either the complete old file or the complete new one.
SaveResult Save(const core::Calendar& c, SaveSystem& sys) {
  // Written straight from the table's buffer, without a copy.
  const std::vector<std::string_view> pieces = SavePieces(c);
  if (const int err = MakeDataDirectory(NotesPath(c)); err != 0) return Failed(err);

  std::string target;
  if (const int err = ResolveTarget(NotesPath(c), target); err != 0) return Failed(err);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) return Failed(errno);
  // Notes that Load could not read are still in that file, and nowhere else.
  if (existed && c.NotesUnread != 0) return SaveResult{false, c.NotesUnread};
  // Never rename over a directory or a device that happens to carry the name.
  if (existed && !S_ISREG(old.st_mode)) return SaveResult{false, rt::PathFileAccessError};

  // The old file's mode, even read-only; set-user and set-group bits only on
  // a file of our own. A new file gets the usual mode.
  mode_t mode = 0666 & ~Umask();
  if (existed) {
    mode = old.st_mode & 07777;
    if (old.st_uid != ::geteuid()) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  }

  Descriptor file(sys);
  std::string tmp;
  if (const int err = CreateTemp(sys, target, existed ? (old.st_mode & 0600) : 0600, file, tmp); err != 0) {
    // The directory itself is missing.
    if (err == ENOENT) return SaveResult{false, rt::PathNotFound};
    return Failed(err);
  }
  auto fail = [&](int err) {
    if (file.fd >= 0) sys.Close(file.Release());
    sys.Unlink(tmp);
    return Failed(err);
  };
  if (existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    // Keeping the owner needs the rights to give a file away; without them
    // the new file is simply ours, as a newly created one would be.
    [[maybe_unused]] const int kept = sys.Fchown(file.fd, old.st_uid, old.st_gid);
  }
  const int fd = file.fd;
  const auto write = [&sys, fd](const char* data, std::size_t size) { return sys.Write(fd, data, size); };
  for (std::string_view piece : pieces)
    if (const int err = rt::WriteAll(piece, write); err != 0) return fail(err);
  // After the writing, which would clear the set-user and set-group bits.
  if (sys.Fchmod(file.fd, mode) != 0) return fail(errno);
  if (sys.Fsync(file.fd) != 0) return fail(errno);
  if (sys.Close(file.Release()) != 0) return fail(errno);
  if (sys.Rename(tmp, target) != 0) return fail(errno);
  // Make the rename itself durable. The new file is already in place, so a
  // failure here only says that it may not survive a power cut.
  Descriptor dir(sys);
  dir.fd = sys.Open(DirOf(target), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir.fd < 0) return Failed(errno);
  if (sys.Fsync(dir.fd) != 0 && errno != EINVAL) return Failed(errno);
  return SaveResult{};
}

SaveResult CheckReplaceable(const core::Calendar& c, SaveSystem& sys) {
  std::string target;
  if (const int err = ResolveTarget(NotesPath(c), target); err != 0) return Failed(err);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return SaveResult{false, rt::PathFileAccessError};
  // The save's own first step: a new file beside the old one.
  Descriptor file(sys);
  std::string tmp;
  const int err = CreateTemp(sys, target, 0600, file, tmp);
  if (err == ENOENT) return {};  // no directory yet: the first save makes it or says why
  if (err != 0) return Failed(err);
  sys.Close(file.Release());
  sys.Unlink(tmp);
  return {};
}

bool IsSaveTemporary(const std::string& name, const std::string& base) {
  const std::string prefix = TemporaryPrefix(base);
  if (name.size() != prefix.size() + kTempTail || name.compare(0, prefix.size(), prefix) != 0) return false;
  return name.find_first_not_of(kTempChars, prefix.size()) == std::string::npos;
}

void RemoveStaleTemporaries(const std::string& notesFile) {
  std::string target;
  if (ResolveTarget(notesFile, target) != 0) return;
  const std::string base = BaseOf(target);
  DIR* dir = ::opendir(DirOf(target).c_str());
  if (dir == nullptr) return;
  const int dfd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (!IsSaveTemporary(name, base)) continue;
    struct stat st {};
    if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    ::unlinkat(dfd, name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace notes
