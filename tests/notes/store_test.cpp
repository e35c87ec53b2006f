// Load and Save against real files in a temporary program directory.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "notes/notes.h"
#include "notes/table.h"
#include "support/tempfiles.h"

namespace {

namespace fs = std::filesystem;

const std::string kSep(1, notes::NoteSeparator);

using vtest::ReadFile;
using vtest::WriteFile;

std::vector<std::string> Records(const core::Calendar& c) {
  return std::vector<std::string>(c.NoteTable.begin(), c.NoteTable.end());
}


class Store : public ::testing::Test {
 protected:
  void SetUp() override { cal_.ProgramDir = dir_.string(); }
  fs::path CalDat() const { return dir_ / "CAL.DAT"; }
  // Every name in the program directory: a failed save leaves no temporary file.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  vtest::TempDir tmp_;
  fs::path dir_ = tmp_.path;
  core::Calendar cal_;
};

TEST_F(Store, MissingFileLoadsNoNotes) {
  notes::SetNotes(cal_, {"33000*stale"});
  notes::Load(cal_);
  EXPECT_EQ(cal_.NoteCount, 0);
  EXPECT_EQ(cal_.NoteTable.size(), 0u);
  EXPECT_EQ(cal_.NoteIndex.size(), 0u);
}

TEST_F(Store, EmptyFileAndFileWithoutARecordLoadNoNotes) {
  for (const std::string bytes : {"", "33000*", "330"}) {
    WriteFile(CalDat(), bytes);
    notes::Load(cal_);
    EXPECT_EQ(cal_.NoteCount, 0) << bytes;
  }
}

// A file cut short in its last record keeps that note, and the next save
// writes it closed.
TEST_F(Store, UnclosedLastRecordIsKeptAndSavedClosed) {
  WriteFile(CalDat(), "33000*Dentist" + kSep + "33001@Birthday of A");
  ASSERT_TRUE(notes::Load(cal_).Ok);
  ASSERT_EQ(Records(cal_), (std::vector<std::string>{"33000*Dentist", "33001@Birthday of A"}));
  EXPECT_EQ(cal_.NoteIndex[2], (core::NoteDate{5, 8, 1990}));
  ASSERT_TRUE(notes::Save(cal_).Ok);
  EXPECT_EQ(ReadFile(CalDat()), "33000*Dentist" + kSep + "33001@Birthday of A" + kSep);
}

TEST_F(Store, DirectoryNamedCalDatLoadsNoNotes) {
  fs::create_directory(CalDat());
  notes::Load(cal_);
  EXPECT_EQ(cal_.NoteCount, 0);
}

// Runs `body` in a child process that has given up root's privileges (as
// another user nothing is given up) and that is stopped after 10 seconds, so
// that a load that waits or reads for ever fails instead of hanging the test.
// Returns the child's exit code, or -1 when it did not end by itself.
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(255);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A CAL.DAT that is there but cannot be read: no notes, the reason, and a
// mark that keeps the next save from replacing what was never read.
TEST_F(Store, UnreadableFileLoadsNoNotesAndSaysWhy) {
  const std::string old = "33000*old" + kSep;
  WriteFile(CalDat(), old);
  fs::permissions(CalDat(), fs::perms::none);
  fs::permissions(dir_, fs::perms(0777));
  const int code = InChild([this] {
    core::Calendar c;
    c.ProgramDir = dir_.string();
    const notes::LoadResult r = notes::Load(c);
    if (r.Ok || c.NoteCount != 0 || c.NotesUnread != r.Error) return 254;
    notes::SetNotes(c, {"33000*new"});
    const notes::SaveResult s = notes::Save(c);
    if (s.Ok || s.Error != r.Error) return 253;
    return r.Error;
  });
  fs::permissions(CalDat(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(code, 70);
  EXPECT_EQ(ReadFile(CalDat()), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});
}

struct OddFile {
  const char* name;
  std::function<void(const fs::path&)> make;
};

class NotAFile : public Store, public ::testing::WithParamInterface<OddFile> {};

// A pipe, a device or a directory under the name holds no notes: Load neither
// waits for a writer nor reads for ever, and says that it read nothing.
TEST_P(NotAFile, LoadReturnsAtOnceWithNoNotes) {
  GetParam().make(CalDat());
  fs::permissions(dir_, fs::perms(0777));
  const int code = InChild([this] {
    core::Calendar c;
    c.ProgramDir = dir_.string();
    notes::SetNotes(c, {"33000*stale"});
    const notes::LoadResult r = notes::Load(c);
    if (r.Ok || c.NoteCount != 0 || c.NoteTable.size() != 0 || c.NotesUnread != r.Error) return 254;
    return r.Error;
  });
  EXPECT_EQ(code, 75);
}

INSTANTIATE_TEST_SUITE_P(
    Store, NotAFile,
    ::testing::Values(
        OddFile{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }},
        OddFile{"Zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        OddFile{"Null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
        OddFile{"Directory", [](const fs::path& p) { fs::create_directory(p); }}),
    [](const ::testing::TestParamInfo<OddFile>& i) { return std::string(i.param.name); });

// Files that were read, or are not there, leave no mark.
TEST_F(Store, ReadableOrMissingFileLoadsOk) {
  for (const bool present : {true, false}) {
    if (present) WriteFile(CalDat(), "33000*a" + kSep);
    else fs::remove(CalDat());
    cal_.NotesUnread = 75;
    const notes::LoadResult r = notes::Load(cal_);
    EXPECT_TRUE(r.Ok) << present;
    EXPECT_EQ(r.Error, 0) << present;
    EXPECT_EQ(cal_.NotesUnread, 0) << present;
    EXPECT_EQ(cal_.NoteCount, present ? 1 : 0);
  }
}

// The mark holds while something still carries the name; once the unread file
// has been moved away, the save goes ahead.
TEST_F(Store, SaveDoesNotReplaceAFileThatWasNotRead) {
  const std::string old = "33000*never read" + kSep;
  WriteFile(CalDat(), old);
  cal_.NotesUnread = 70;
  notes::SetNotes(cal_, {"33000*new"});
  const notes::SaveResult refused = notes::Save(cal_);
  EXPECT_FALSE(refused.Ok);
  EXPECT_EQ(refused.Error, 70);
  EXPECT_EQ(ReadFile(CalDat()), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});

  fs::rename(CalDat(), dir_ / "CAL.OLD");
  EXPECT_TRUE(notes::Save(cal_).Ok);
  EXPECT_EQ(ReadFile(CalDat()), "33000*new" + kSep);
  EXPECT_EQ(ReadFile(dir_ / "CAL.OLD"), old);
}

TEST_F(Store, LoadReadsTheWholeFileInBinary) {
  // A long file, with a byte 26 early on: every record is kept.
  std::vector<std::string> records;
  std::string bytes;
  for (int i = 0; i < 1500; ++i) {
    std::string r = notes::NoteKey(33000 + i) + "*note " + std::to_string(i) + " \x1A\r\n-----";
    records.push_back(r);
    bytes += r + kSep;
  }
  ASSERT_GT(bytes.size(), 30000u);
  WriteFile(CalDat(), bytes);
  notes::Load(cal_);
  EXPECT_EQ(Records(cal_), records);
  EXPECT_EQ(cal_.NoteCount, 1500);
  ASSERT_EQ(cal_.NoteIndex.size(), 1500u);
  EXPECT_EQ(cal_.NoteIndex[1], (core::NoteDate{5, 7, 1990}));
  EXPECT_EQ(cal_.NoteIndex[1500], (core::NoteDate{6, 14, 1994}));
}

TEST_F(Store, SaveWritesTheFileByteForByte) {
  notes::SetNotes(cal_, {"33000*Dentist", "33001*", "E3688@first day", "", "34700 a\r\nb"});
  const notes::SaveResult r = notes::Save(cal_);
  EXPECT_TRUE(r.Ok);
  EXPECT_EQ(r.Error, 0);
  EXPECT_EQ(ReadFile(CalDat()), "33000*Dentist" + kSep + "E3688@first day" + kSep + "34700 a\r\nb" + kSep);
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});

  core::Calendar back;
  back.ProgramDir = cal_.ProgramDir;
  notes::Load(back);
  EXPECT_EQ(Records(back), (std::vector<std::string>{"33000*Dentist", "E3688@first day", "34700 a\r\nb"}));
}

TEST_F(Store, SaveWithNoNotesLeavesAnEmptyFile) {
  WriteFile(CalDat(), "33000*old" + kSep);
  EXPECT_TRUE(notes::Save(cal_).Ok);
  EXPECT_TRUE(fs::exists(CalDat()));
  EXPECT_EQ(fs::file_size(CalDat()), 0u);
}

TEST_F(Store, SaveKeepsThePermissionBits) {
  for (fs::perms mode : {fs::perms(0640), fs::perms(0600), fs::perms(0604)}) {
    WriteFile(CalDat(), "33000*old" + kSep);
    fs::permissions(CalDat(), mode);
    notes::SetNotes(cal_, {"33000*new"});
    ASSERT_TRUE(notes::Save(cal_).Ok);
    EXPECT_EQ(fs::status(CalDat()).permissions(), mode);
    EXPECT_EQ(ReadFile(CalDat()), "33000*new" + kSep);
  }
}

TEST_F(Store, NewFileGetsTheUsualPermissions) {
  const mode_t old = ::umask(022);
  notes::SetNotes(cal_, {"33000*new"});
  const bool ok = notes::Save(cal_).Ok;
  ::umask(old);
  ASSERT_TRUE(ok);
  EXPECT_EQ(fs::status(CalDat()).permissions(), fs::perms(0644));
}

TEST_F(Store, SaveThroughASymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(dir_ / "data");
  WriteFile(dir_ / "data" / "notes.dat", "33000*old" + kSep);
  fs::create_symlink("data/notes.dat", CalDat());  // relative to the link's directory
  notes::SetNotes(cal_, {"33000*new"});
  ASSERT_TRUE(notes::Save(cal_).Ok);
  EXPECT_TRUE(fs::is_symlink(CalDat()));
  EXPECT_EQ(fs::read_symlink(CalDat()), "data/notes.dat");
  EXPECT_EQ(ReadFile(dir_ / "data" / "notes.dat"), "33000*new" + kSep);
  EXPECT_EQ(Names(), (std::vector<std::string>{"CAL.DAT", "data"}));
}

TEST_F(Store, SaveThroughAChainOfLinksAndADanglingOne) {
  fs::create_symlink(dir_ / "second", CalDat());
  fs::create_symlink("third.dat", dir_ / "second");
  notes::SetNotes(cal_, {"33000*new"});
  ASSERT_TRUE(notes::Save(cal_).Ok);  // third.dat does not exist yet: it is created
  EXPECT_TRUE(fs::is_symlink(CalDat()));
  EXPECT_TRUE(fs::is_symlink(dir_ / "second"));
  EXPECT_EQ(ReadFile(dir_ / "third.dat"), "33000*new" + kSep);
}

TEST_F(Store, LinkLoopFails) {
  fs::create_symlink(dir_ / "loop", CalDat());
  fs::create_symlink(CalDat(), dir_ / "loop");
  notes::SetNotes(cal_, {"33000*new"});
  const notes::SaveResult r = notes::Save(cal_);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, 75);
}

TEST_F(Store, SaveIntoAMissingDirectoryIsPathNotFound) {
  cal_.ProgramDir = (dir_ / "gone").string();
  notes::SetNotes(cal_, {"33000*new"});
  const notes::SaveResult r = notes::Save(cal_);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, 76);
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

TEST_F(Store, SaveUnderARegularFileIsPathNotFound) {
  WriteFile(dir_ / "plain", "x");
  cal_.ProgramDir = (dir_ / "plain").string();
  notes::SetNotes(cal_, {"33000*new"});
  const notes::SaveResult r = notes::Save(cal_);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, 76);
  EXPECT_EQ(ReadFile(dir_ / "plain"), "x");
}

TEST_F(Store, DirectoryNamedCalDatIsNotReplaced) {
  fs::create_directory(CalDat());
  WriteFile(CalDat() / "inside", "kept");
  notes::SetNotes(cal_, {"33000*new"});
  const notes::SaveResult r = notes::Save(cal_);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, 75);
  EXPECT_EQ(ReadFile(CalDat() / "inside"), "kept");
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});
}

// Root may write into any directory, so this case can only be shown to others.
// Root writes into read-only directories, so as root the save runs in a child
// that has given up its privileges.
notes::SaveResult SaveUnprivileged(const core::Calendar& cal) {
  if (::geteuid() != 0) return notes::Save(cal);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
    const notes::SaveResult r = notes::Save(cal);
    ::_exit(r.Ok ? 0 : r.Error);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return {false, -1};
  const int code = WEXITSTATUS(status);
  return code == 0 ? notes::SaveResult{true, 0} : notes::SaveResult{false, code};
}

TEST_F(Store, ReadOnlyDirectoryIsPermissionDeniedAndKeepsTheOldFile) {
  WriteFile(CalDat(), "33000*old" + kSep);
  fs::permissions(dir_, fs::perms(0555));
  notes::SetNotes(cal_, {"33000*new"});
  const notes::SaveResult r = SaveUnprivileged(cal_);
  fs::permissions(dir_, fs::perms(0755));
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, 70);
  EXPECT_EQ(ReadFile(CalDat()), "33000*old" + kSep);
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});
}

// A file-size limit makes the write fail part way, as a full disk does, for
// root too.
TEST_F(Store, FailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
  const std::string old = "33000*old" + kSep;
  WriteFile(CalDat(), old);
  std::vector<std::string> records;
  for (int i = 0; i < 200; ++i) records.push_back("33000*" + std::string(100, 'x'));
  notes::SetNotes(cal_, records);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const notes::SaveResult r = notes::Save(cal_);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, 61);
  EXPECT_EQ(ReadFile(CalDat()), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"CAL.DAT"});
}

TEST_F(Store, ManyRecordsSurviveSaveAndLoad) {
  std::vector<std::string> records;
  for (int i = 0; i < 3000; ++i) {
    records.push_back(notes::NoteKey(core::MinSerial + i * 39) + (i % 2 ? "@" : "*") + "text " +
                      std::to_string(i));
  }
  notes::SetNotes(cal_, records);
  ASSERT_TRUE(notes::Save(cal_).Ok);
  core::Calendar back;
  back.ProgramDir = cal_.ProgramDir;
  notes::Load(back);
  EXPECT_EQ(Records(back), records);
  EXPECT_EQ(back.NoteCount, 3000);
  EXPECT_EQ(back.NoteIndex.size(), 3000u);
}

}  // namespace
