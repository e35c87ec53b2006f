// What the file-system lists show, worked out apart from drawing: the mount
// points a user would pick, the directory tree, and the files matching a
// pattern.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Mount points in mount-table text (the /proc/self/mounts format), leaving
// out virtual file systems; "/" first, then in table order, each once.
// isDir filters out mount points that are not directories (bind-mounted
// files); none: keep all.
std::vector<std::string> UserMountPoints(std::string_view mountsText,
                                         const std::function<bool(const std::string&)>& isDir = {});
bool IsVirtualMount(std::string_view type, std::string_view mountPoint);

// "/a/b" + "c" -> "/a/b/c"; "/" + "c" -> "/c".
std::string JoinPath(const std::string& dir, const std::string& name);
// The path made absolute and plain (no ".", "..", repeated or trailing "/").
std::string NormalPath(const std::string& path);
// The components of a plain absolute path: "/a/b" -> {"a", "b"}.
std::vector<std::string> PathParts(const std::string& path);
// The nearest existing directory at or above a path, made plain and absolute.
std::string NearestDirectory(const std::string& path);

// The path on the file system for a path as the user sees it (PC text, each
// name shown as NameFromOutside shows it): each name converted back, or,
// when that one does not exist, the entry of its directory that shows as it
// does (a name that is not UTF-8, or has characters the PC set lacks).
// Slashes, "." and ".." stay as typed; without UTF-8 outside, the path as it is.
std::string OutsidePath(const std::string& shown);

// Names sorted as the lists show them: letters without regard to case, then bytes.
bool NameLess(const std::string& a, const std::string& b);
// Non-hidden subdirectories, sorted; an unreadable directory has none.
std::vector<std::string> SubDirectories(const std::string& dir);
// A file pattern with * and ?, letters matched without regard to case; "*.*"
// matches every name, with a dot or without.
bool MatchesPattern(std::string_view name, std::string_view pattern);
// Regular, non-hidden files of dir matching pattern, sorted.
std::vector<std::string> MatchingFiles(const std::string& dir, std::string_view pattern);

}  // namespace rt
