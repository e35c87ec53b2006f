#include "notes/save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "sys/errors.h"

namespace notes {
namespace {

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

int WriteAll(SaveSystem& sys, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = sys.Write(fd, bytes.data(), bytes.size());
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
int CreateTemp(SaveSystem& sys, const std::string& target, Descriptor& file, std::string& tmp) {
  static unsigned counter = 0;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = DirOf(target) + "/." + BaseOf(target) + "." + std::to_string(::getpid()) + "." +
          std::to_string(now % 1000000) + "." + std::to_string(++counter);
    file.fd = sys.Open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

SaveResult Failed(int err) { return SaveResult{false, rt::ErrorFromErrno(err)}; }

}  // namespace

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
  const std::string bytes = SaveToBytes(c);

  std::string target;
  if (const int err = ResolveLinks(NotesPath(c), target); err != 0) return Failed(err);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) return Failed(errno);
  // Notes that Load could not read are still in that file, and nowhere else.
  if (existed && c.NotesUnread != 0) return SaveResult{false, c.NotesUnread};
  // Never rename over a directory or a device that happens to carry the name.
  if (existed && !S_ISREG(old.st_mode)) return SaveResult{false, rt::PathFileAccessError};

  Descriptor file(sys);
  std::string tmp;
  if (const int err = CreateTemp(sys, target, file, tmp); err != 0) {
    // The directory itself is missing.
    if (err == ENOENT) return SaveResult{false, rt::PathNotFound};
    return Failed(err);
  }
  auto fail = [&](int err) {
    sys.Close(file.Release());
    sys.Unlink(tmp);
    return Failed(err);
  };
  if (existed) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      // Keeping the owner needs the rights to give a file away; without them
      // the new file is simply ours, as a newly created one would be.
      [[maybe_unused]] const int kept = sys.Fchown(file.fd, old.st_uid, old.st_gid);
    }
    if (sys.Fchmod(file.fd, old.st_mode & 07777) != 0) return fail(errno);
  }
  if (const int err = WriteAll(sys, file.fd, bytes); err != 0) return fail(err);
  if (sys.Fsync(file.fd) != 0) return fail(errno);
  if (sys.Close(file.Release()) != 0) {
    const int err = errno;
    sys.Unlink(tmp);
    return Failed(err);
  }
  if (sys.Rename(tmp, target) != 0) {
    const int err = errno;
    sys.Unlink(tmp);
    return Failed(err);
  }
  // Make the rename itself durable. The new file is already in place, so a
  // failure here only says that it may not survive a power cut.
  Descriptor dir(sys);
  dir.fd = sys.Open(DirOf(target), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir.fd < 0) return Failed(errno);
  if (sys.Fsync(dir.fd) != 0 && errno != EINVAL) return Failed(errno);
  return SaveResult{};
}

}  // namespace notes
