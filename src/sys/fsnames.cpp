/*
 * Works out the contents of file-system lists and the paths behind them. Mount-table text is split
 * into fields, unescaped and filtered down to places a user would pick. Directory lists share one
 * reader, which skips hidden names, asks a caller's test about each entry and sorts the result.
 * Paths are cleaned up as text, and only then checked against the disk. Failures are not reported:
 * an unreadable directory gives an empty list, and a missing path falls back to a parent.
 */
#include "sys/fsnames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "sys/charset.h"

namespace rt {

namespace {

// The slash check keeps to whole components: "/proc/sys" is under "/proc", "/process" is not. dir
// must come without a trailing slash.
bool Under(std::string_view path, std::string_view dir) {
  return path == dir || (path.size() > dir.size() && path.substr(0, dir.size()) == dir && path[dir.size()] == '/');
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Mount-table fields escape blanks and such as \040.
std::string Unescape(std::string_view f) {
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    // All three digits must be there; otherwise the backslash is copied as an ordinary character.
    if (f[i] == '\\' && i + 3 < f.size() && IsOctal(f[i + 1]) && IsOctal(f[i + 2]) && IsOctal(f[i + 3])) {
      // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a space.
      out += static_cast<char>((f[i + 1] - '0') * 64 + (f[i + 2] - '0') * 8 + (f[i + 3] - '0'));
      i += 3;
    } else {
      out += f[i];
    }
  }
  return out;
}

// The cast matters because tolower is undefined for negative values, which bytes above 127 have
// where char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool Glob(std::string_view n, std::string_view p) {
  // Iterative match with one back-track point for the last star.
  std::size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == '?' || Lower(p[j]) == Lower(n[i]))) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == '*') {
      star = j++;
      // The star first stands for nothing; mark is where the name resumes if that fails.
      mark = i;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more character. With "ab.txt" and "*.txt" it takes
      // "a", then "b", after which ".txt" matches to the end.
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == '*') ++j;
  return j == p.size();
}

enum class Kind { Other, File, Dir };

Kind KindOf(const std::string& dir, const dirent* e) {
  if (e->d_type == DT_REG) return Kind::File;
  if (e->d_type == DT_DIR) return Kind::Dir;
  if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return Kind::Other;
  // Links and file systems that report no type need a stat. It follows links, so a link to a
  // directory counts as one and a dangling link is Other.
  struct stat st {};
  if (::stat(JoinPath(dir, e->d_name).c_str(), &st) != 0) return Kind::Other;
  if (S_ISREG(st.st_mode)) return Kind::File;
  if (S_ISDIR(st.st_mode)) return Kind::Dir;
  return Kind::Other;
}

template <class Keep>
std::vector<std::string> Entries(const std::string& dir, Keep keep) {
  std::vector<std::string> out;
  // The directory is closed on every way out, also when keep throws; a null handle is not passed
  // to closedir.
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return out;
  while (const dirent* e = ::readdir(d.get())) {
    if (e->d_name[0] == '.') continue;  // hidden, and "." and ".."
    if (keep(e)) out.emplace_back(e->d_name);
  }
  std::sort(out.begin(), out.end(), NameLess);
  return out;
}

}  // namespace

bool IsVirtualMount(std::string_view type, std::string_view mountPoint) {
  // The size must equal the number of names: a spare slot would be an empty string and match an
  // empty type.
  static constexpr std::array<std::string_view, 26> kVirtual = {
      "proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs", "mqueue", "debugfs", "tracefs",
      "securityfs", "pstore", "bpf", "configfs", "fusectl", "hugetlbfs", "autofs", "binfmt_misc",
      "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "ramfs", "nfsd", "fuse.gvfsd-fuse",
      "fuse.portal", "squashfs"};
  if (std::find(kVirtual.begin(), kVirtual.end(), type) != kVirtual.end()) return true;
  // The kernel's own trees hold nothing a user picks.
  if (Under(mountPoint, "/proc") || Under(mountPoint, "/sys") || Under(mountPoint, "/dev")) return true;
  // A tmpfs elsewhere, such as on /tmp, stays in the list, and so does an overlay that is the root
  // itself.
  if (type == "tmpfs" && Under(mountPoint, "/run")) return true;
  if (type == "overlay" && mountPoint != "/") return true;
  return false;
}

std::vector<std::string> UserMountPoints(std::string_view text,
                                         const std::function<bool(const std::string&)>& isDir) {
  // Root is there even for an empty table, and the table's own root line is then dropped as a
  // duplicate.
  std::vector<std::string> out{"/"};
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline needs its own case: npos + 1 wraps to 0, and the loop would
    // read the same text forever.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    std::array<std::string_view, 3> f;
    std::size_t n = 0;
    while (n < f.size()) {
      const std::size_t b = line.find_first_not_of(" \t");
      if (b == std::string_view::npos) break;
      line = line.substr(b);
      const std::size_t e = line.find_first_of(" \t");
      f[n++] = line.substr(0, e);
      line = e == std::string_view::npos ? std::string_view{} : line.substr(e);
    }
    if (n < 3) continue;
    // Unescaped before the tests, so that duplicates, isDir and the result all use the real name.
    const std::string point = Unescape(f[1]);
    if (point.empty() || point[0] != '/' || IsVirtualMount(f[2], point)) continue;
    if (std::find(out.begin(), out.end(), point) != out.end()) continue;
    if (isDir && !isDir(point)) continue;
    out.push_back(point);
  }
  return out;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    const std::size_t j = path.find('/', i);
    const std::size_t end = j == std::string::npos ? path.size() : j;
    if (end > i) parts.push_back(path.substr(i, end - i));
    i = end;
  }
  return parts;
}

std::string NormalPath(const std::string& path) {
  std::string abs = path;
  if (abs.empty() || abs[0] != '/') {
    std::string cwd = "/";
    // With a null buffer getcwd allocates the result, which must be freed here. If it fails, the
    // path is taken from "/".
    if (char* c = ::getcwd(nullptr, 0)) {
      cwd = c;
      ::free(c);
    }
    abs = JoinPath(cwd, path);
  }
  std::vector<std::string> kept;
  for (std::string& p : PathParts(abs)) {
    if (p == ".") continue;
    if (p == "..") {
      // Worked out on the text alone: ".." after a link removes the link's name, not a level of
      // its target. At the root it has no effect.
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(p));
  }
  std::string out;
  for (const std::string& p : kept) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string NearestDirectory(const std::string& path) {
  std::string p = NormalPath(path);
  for (;;) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return p;
    // Ends the climb even if the root cannot be examined; "/a/b" is tried as "/a/b", "/a" and "/".
    if (p == "/") return p;
    const std::size_t slash = p.rfind('/');
    p = slash == 0 ? "/" : p.substr(0, slash);
  }
}

std::string OutsidePath(const std::string& shown) {
  if (!OutsideIsUtf8()) return shown;
  std::string out;  // the path so far, on the file system
  std::size_t i = 0;
  for (;;) {
    const std::size_t slash = shown.find('/', i);
    const std::string name = shown.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
    std::string raw = NameToOutside(name);
    const std::string dir = out.empty() ? "." : out;
    struct stat st {};
    // An absolute path starts with an empty name, which is skipped. lstat lets a dangling link
    // count as existing, so its name is kept.
    if (!name.empty() && ::lstat(JoinPath(dir, raw).c_str(), &st) != 0) {
      std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
      while (d) {
        const dirent* e = ::readdir(d.get());
        if (e == nullptr) break;
        // The first entry that shows the same way wins. With none, the converted name stays, so a
        // path to a file yet to be created still works.
        if (NameFromOutside(e->d_name) == name) {
          raw = e->d_name;
          break;
        }
      }
    }
    out += raw;
    if (slash == std::string::npos) return out;
    out += '/';
    i = slash + 1;
  }
}

bool NameLess(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Names equal but for case are ordered by bytes, "README" before "readme", so the order does not
  // depend on how the directory was read.
  return a < b;
}

std::vector<std::string> SubDirectories(const std::string& dir) {
  return Entries(dir, [&](const dirent* e) { return KindOf(dir, e) == Kind::Dir; });
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Glob would insist on a dot for "*.*" and accept only an empty name for an empty pattern.
  if (pattern == "*.*" || pattern == "*" || pattern.empty()) return true;
  return Glob(name, pattern);
}

std::vector<std::string> MatchingFiles(const std::string& dir, std::string_view pattern) {
  return Entries(dir, [&](const dirent* e) {
    // The name is tested first, which spares a possible stat for names that do not match.
    return MatchesPattern(e->d_name, pattern) && KindOf(dir, e) == Kind::File;
  });
}

}  // namespace rt
