// The steps of a save, recorded and failed one by one through the seam; the
// modes the new file has while it is written and after; the temporary files
// killed saves leave, and the check at start-up that the file can be replaced.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "notes/notes.h"
#include "notes/save.h"
#include "support/tempfiles.h"

namespace {

namespace fs = std::filesystem;

const std::string kSep(1, notes::NoteSeparator);
const std::string kOld = "33000*old" + kSep;
const std::string kNew = "33000*new" + kSep;

std::string Octal(mode_t m) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(m));
  return buf;
}

// The kernel's calls, each written down as it is made ("fsync temp"); the
// step named in `fail` fails with `err` instead of being made.
class Recorder : public notes::SaveSystem {
 public:
  std::vector<std::string> steps;
  std::string fail;
  int err = EIO;
  mode_t modeWhileWriting = 07777;  // the temporary file's mode at its first write
  int open = 0;                     // descriptors not yet closed

  int Open(const std::string& path, int flags, mode_t mode) override {
    const bool dir = (flags & O_DIRECTORY) != 0;
    if (Step(dir ? "open dir" : "open temp", dir ? "" : " " + Octal(mode))) return -1;
    const int fd = SaveSystem::Open(path, flags, mode);
    if (fd >= 0) {
      names_[fd] = dir ? "dir" : "temp";
      ++open;
    }
    return fd;
  }
  ssize_t Write(int fd, const char* data, std::size_t size) override {
    if (Step("write " + names_[fd])) return -1;
    struct stat st {};
    if (modeWhileWriting == 07777 && ::fstat(fd, &st) == 0) modeWhileWriting = st.st_mode & 07777;
    return SaveSystem::Write(fd, data, size);
  }
  int Fchown(int fd, uid_t owner, gid_t group) override {
    if (Step("fchown " + names_[fd])) return -1;
    return SaveSystem::Fchown(fd, owner, group);
  }
  int Fchmod(int fd, mode_t mode) override {
    if (Step("fchmod " + names_[fd], " " + Octal(mode))) return -1;
    return SaveSystem::Fchmod(fd, mode);
  }
  int Fsync(int fd) override {
    if (Step("fsync " + names_[fd])) return -1;
    return SaveSystem::Fsync(fd);
  }
  int Close(int fd) override {
    --open;  // released whether or not close reports an error
    if (Step("close " + names_[fd])) {
      SaveSystem::Close(fd);
      return -1;
    }
    return SaveSystem::Close(fd);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (Step("rename temp", " " + fs::path(to).filename().string())) return -1;
    return SaveSystem::Rename(from, to);
  }
  int Unlink(const std::string& path) override {
    if (Step("unlink temp")) return -1;
    return SaveSystem::Unlink(path);
  }

 private:
  bool Step(const std::string& kind, const std::string& detail = "") {
    steps.push_back(kind + detail);
    if (kind != fail) return false;
    errno = err;
    return true;
  }
  std::map<int, std::string> names_;
};

class Save : public ::testing::Test {
 protected:
  void SetUp() override {
    cal_.ProgramDir = dir_.string();
    cal_.NoteTable.push_back("33000*new");
    cal_.NoteIndex.push_back(notes::KeyToDate("33000*new"));
    cal_.NoteCount = 1;
  }
  fs::path CalDat() const { return dir_ / "CAL.DAT"; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  mode_t Mode(const fs::path& p) const {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
  }

  vtest::TempDir tmp_;
  fs::path dir_ = tmp_.path;
  core::Calendar cal_;
};

TEST_F(Save, StepsInOrder) {
  vtest::WriteFile(CalDat(), kOld);
  ::chmod(CalDat().c_str(), 0640);
  Recorder r;
  ASSERT_TRUE(notes::Save(cal_, r).Ok);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"open temp 0600", "write temp", "fchmod temp 0640", "fsync temp",
                                               "close temp", "rename temp CAL.DAT", "open dir", "fsync dir",
                                               "close dir"}));
  EXPECT_EQ(r.open, 0);
  EXPECT_EQ(vtest::ReadFile(CalDat()), kNew);
}

struct Failure {
  const char* step;
  int err;
  int error;      // the run-time error Save reports
  bool replaced;  // the step comes after the rename: the new file is already in place
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.step; }

class StepFails : public Save, public ::testing::WithParamInterface<Failure> {};

// Whichever step fails, the save says so, the old file is as it was (or, once
// renamed, wholly the new one) and no temporary file stays behind.
TEST_P(StepFails, ReportsAndKeepsTheOldFile) {
  const Failure& f = GetParam();
  vtest::WriteFile(CalDat(), kOld);
  Recorder r;
  r.fail = f.step;
  r.err = f.err;
  const notes::SaveResult result = notes::Save(cal_, r);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Error, f.error);
  EXPECT_EQ(vtest::ReadFile(CalDat()), f.replaced ? kNew : kOld);
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});
  EXPECT_EQ(r.open, 0);
  // Nothing is tried after the step that failed but putting things back.
  const auto at = std::find_if(r.steps.begin(), r.steps.end(),
                               [&](const std::string& s) { return s.starts_with(f.step); });
  ASSERT_NE(at, r.steps.end());
  std::vector<std::string> after(at + 1, r.steps.end());
  after.erase(std::remove_if(after.begin(), after.end(),
                             [](const std::string& s) {
                               return s == "close temp" || s == "unlink temp" || s == "close dir";
                             }),
              after.end());
  EXPECT_EQ(after, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Save, StepFails,
    ::testing::Values(Failure{"open temp", EACCES, 70, false}, Failure{"write temp", ENOSPC, 61, false},
                      Failure{"fchmod temp", EPERM, 70, false}, Failure{"fsync temp", EIO, 57, false},
                      Failure{"close temp", EIO, 57, false}, Failure{"rename temp", EACCES, 70, false},
                      Failure{"open dir", EACCES, 70, true}, Failure{"fsync dir", EIO, 57, true}),
    [](const ::testing::TestParamInfo<Failure>& i) {
      std::string name = i.param.step;
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name;
    });

// A temporary file that cannot be removed after a failure stays, under the
// name that the next start-up clears away; the save still says why it failed.
TEST_F(Save, TemporaryThatCannotBeRemovedIsLeftForTheNextStart) {
  vtest::WriteFile(CalDat(), kOld);
  struct WriteAndUnlinkFail : Recorder {
    ssize_t Write(int, const char*, std::size_t) override {
      errno = ENOSPC;
      return -1;
    }
    int Unlink(const std::string&) override {
      errno = EIO;
      return -1;
    }
  } r;
  const notes::SaveResult result = notes::Save(cal_, r);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Error, 61);
  EXPECT_EQ(vtest::ReadFile(CalDat()), kOld);
  std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(notes::IsSaveTemporary(names[0], "CAL.DAT")) << names[0];
  notes::RemoveStaleTemporaries(CalDat());
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});
}

struct ModeCase {
  const char* name;
  int old;  // -1: no CAL.DAT yet
  mode_t whileWriting, after;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class Modes : public Save, public ::testing::WithParamInterface<ModeCase> {};

// From its first byte the new file is no more open than 0600 or the old
// file's mode; it gets the old file's mode (or the usual one) before the rename.
TEST_P(Modes, PrivateWhileWrittenThenTheFinalMode) {
  const ModeCase& c = GetParam();
  if (c.old >= 0) {
    vtest::WriteFile(CalDat(), kOld);
    ASSERT_EQ(::chmod(CalDat().c_str(), static_cast<mode_t>(c.old)), 0);
  }
  const mode_t mask = ::umask(022);
  Recorder r;
  const bool ok = notes::Save(cal_, r).Ok;
  ::umask(mask);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Octal(r.modeWhileWriting), Octal(c.whileWriting));
  EXPECT_EQ(Octal(Mode(CalDat())), Octal(c.after));
  EXPECT_EQ(vtest::ReadFile(CalDat()), kNew);
}

INSTANTIATE_TEST_SUITE_P(Save, Modes,
                         ::testing::Values(ModeCase{"New", -1, 0600, 0644}, ModeCase{"Shared", 0644, 0600, 0644},
                                           ModeCase{"Group", 0640, 0600, 0640}, ModeCase{"Private", 0600, 0600, 0600},
                                           ModeCase{"ReadOnly", 0444, 0400, 0444},
                                           ModeCase{"OwnerReadOnly", 0400, 0400, 0400}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

// Runs `body` in a child that has given up root's privileges (as another user
// nothing is given up); the child's exit code.
int Unprivileged(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(255);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Set-user and set-group bits stay on a file of the user's own: the writing,
// which clears them, comes before the final mode.
TEST_F(Save, SetIdBitsKeptOnTheUsersOwnFile) {
  fs::permissions(dir_, fs::perms(0777));
  const int code = Unprivileged([this] {
    vtest::WriteFile(CalDat(), kOld);
    if (::chmod(CalDat().c_str(), 06750) != 0) return 254;
    if (!notes::Save(cal_).Ok) return 253;
    return vtest::ReadFile(CalDat()) == kNew ? static_cast<int>(Mode(CalDat()) >> 6) : 252;
  });
  EXPECT_EQ(code, 06750 >> 6);
}

// On a file that is someone else's they go, as the owner is given back.
TEST_F(Save, SetIdBitsDroppedOnSomeoneElsesFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to someone else";
  vtest::WriteFile(CalDat(), kOld);
  ASSERT_EQ(::chown(CalDat().c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(CalDat().c_str(), 06750), 0);
  ASSERT_TRUE(notes::Save(cal_).Ok);
  struct stat st {};
  ASSERT_EQ(::stat(CalDat().c_str(), &st), 0);
  EXPECT_EQ(Octal(st.st_mode & 07777), "0750");
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(vtest::ReadFile(CalDat()), kNew);
}

TEST_F(Save, TemporaryNamesHaveOneExactPattern) {
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case table[] = {
      {".CAL.DAT.save-a1B2c3", true},     {".CAL.DAT.save-ZZZZZZ", true},
      {".CAL.DAT.save-a1B2c", false},     {".CAL.DAT.save-a1B2c34", false},
      {".CAL.DAT.save-a1B2c-", false},    {"CAL.DAT.save-a1B2c3", false},
      {".CAL.DAT.lock", false},           {".CAL.DAT.12345.678901.1", false},
      {"CAL.DAT", false},                 {"CAL.DAT.rescue-20250102-030405", false},
      {"CAL.DAT.unstored-20250102-030405.txt", false},
      {".NOTES.save-a1B2c3", false},
  };
  for (const Case& c : table) EXPECT_EQ(notes::IsSaveTemporary(c.name, "CAL.DAT"), c.temporary) << c.name;
  EXPECT_TRUE(notes::IsSaveTemporary(".NOTES.save-a1B2c3", "NOTES"));

  // The names the save itself uses.
  vtest::WriteFile(CalDat(), kOld);
  struct Naming : Recorder {
    std::vector<std::string> made;
    int Open(const std::string& path, int flags, mode_t mode) override {
      if ((flags & O_DIRECTORY) == 0) made.push_back(fs::path(path).filename());
      return Recorder::Open(path, flags, mode);
    }
  } r;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(notes::Save(cal_, r).Ok);
  ASSERT_EQ(r.made.size(), 20u);
  for (const std::string& name : r.made) EXPECT_TRUE(notes::IsSaveTemporary(name, "CAL.DAT")) << name;
}

// Only regular files of ours under exactly that name go; the lock, rescue and
// unstored-notes files, CAL.DAT and anything else stay.
TEST_F(Save, StaleTemporariesRemovedAndNothingElse) {
  fs::create_directory(dir_ / "data");
  const fs::path data = dir_ / "data";
  vtest::WriteFile(data / "notes.dat", kOld);
  fs::create_symlink(data / "notes.dat", CalDat());
  const std::vector<std::string> kept = {
      "notes.dat", ".notes.dat.lock", "notes.dat.rescue-20250102-030405", "notes.dat.unstored-20250102-030405.txt",
      ".notes.dat.save-abc12", ".notes.dat.save-abc1234", ".notes.dat.sync", ".CAL.DAT.save-abc123"};
  for (const std::string& name : kept)
    if (!fs::exists(data / name)) vtest::WriteFile(data / name, "x");
  fs::create_directory(data / ".notes.dat.save-Dir123");
  fs::create_symlink(data / "notes.dat", data / ".notes.dat.save-Link12");
  vtest::WriteFile(data / ".notes.dat.save-abc123", "partial");
  vtest::WriteFile(data / ".notes.dat.save-XYZ789", "partial");
  const bool root = ::geteuid() == 0;
  if (root) {
    vtest::WriteFile(data / ".notes.dat.save-Other1", "someone else's");
    ASSERT_EQ(::chown((data / ".notes.dat.save-Other1").c_str(), 65534, 65534), 0);
  }

  notes::RemoveStaleTemporaries(CalDat().string());  // through the link, beside the file it leads to

  std::vector<std::string> want = kept;
  want.insert(want.end(), {".notes.dat.save-Dir123", ".notes.dat.save-Link12"});
  if (root) want.push_back(".notes.dat.save-Other1");
  std::sort(want.begin(), want.end());
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, want);
  EXPECT_EQ(vtest::ReadFile(data / "notes.dat"), kOld);
}

TEST_F(Save, CheckReplaceableTriesTheFirstStep) {
  vtest::WriteFile(CalDat(), kOld);
  Recorder ok;
  EXPECT_TRUE(notes::CheckReplaceable(cal_, ok).Ok);
  EXPECT_EQ(ok.steps, (std::vector<std::string>{"open temp 0600", "close temp", "unlink temp"}));

  Recorder denied;
  denied.fail = "open temp";
  denied.err = EACCES;
  const notes::SaveResult r = notes::CheckReplaceable(cal_, denied);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, 70);
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});
  EXPECT_EQ(vtest::ReadFile(CalDat()), kOld);
}

TEST_F(Save, CheckReplaceableOnTheFileSystem) {
  // A directory under the name is never replaced.
  fs::create_directory(CalDat());
  EXPECT_EQ(notes::CheckReplaceable(cal_).Error, 75);
  fs::remove(CalDat());
  // No directory yet: the save makes it or says why.
  core::Calendar elsewhere;
  elsewhere.NotesFile = (dir_ / "later" / "CAL.DAT").string();
  EXPECT_TRUE(notes::CheckReplaceable(elsewhere).Ok);
  // A directory the user cannot write.
  vtest::WriteFile(CalDat(), kOld);
  fs::permissions(dir_, fs::perms(0555));
  const int code = Unprivileged([this] {
    const notes::SaveResult r = notes::CheckReplaceable(cal_);
    return r.Ok ? 0 : r.Error;
  });
  fs::permissions(dir_, fs::perms(0700));
  EXPECT_EQ(code, 70);
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});
}

}  // namespace
