// Text-mode reading (a byte 26 ends the readable text), whole-file reading,
// and replacing a file whole through a new file and a rename.
#include "sys/textfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "sys/errors.h"

namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the directory's real name over the Xs.
    char tmpl[] = "/tmp/vesta_textfile_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps the bytes as given. The stream is a temporary, so it is closed, and the
  // bytes are handed to the system, before the path is returned.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Gives the number of the run-time error that f throws, or 0 if it finishes. Other exceptions
  // pass through and fail the test.
  static int ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const rt::RuntimeError& e) {
      return e.Number();
    }
    return 0;
  }
  fs::path dir_;
};

struct ReadCase {
  std::string bytes;
  std::int64_t n;
  std::string expected;  // when error is 0
  int error;
};

// A read gives all n bytes or fails: "abc" with n = 4 is an error, not a short result. A byte 26
// counts in Length but cannot be read, so "ab\x1a" has length 3, yet 2 is the most a read can get.
TEST_F(TextFileTest, ReadsNCharactersUnlessAByte26OrTheEndComesFirst) {
  const ReadCase cases[] = {
      {"abc", 3, "abc", 0},
      {"abc", 2, "ab", 0},
      {"abc", 0, "", 0},
      {"", 0, "", 0},
      {"abc", 4, "", rt::InputPastEndOfFile},
      {"", 1, "", rt::InputPastEndOfFile},
      {"ab\x1a", 3, "", rt::InputPastEndOfFile},           // an editor's Ctrl-Z at the end
      {"\x1a" "abc", 1, "", rt::InputPastEndOfFile},
      {"ab\x1a" "cd", 2, "ab", 0},                         // the 26 is not among the 2
      {"a\r\nb\x0c\xee", 6, "a\r\nb\x0c\xee", 0},          // other bytes pass as they are
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + " n=" + std::to_string(c.n));
    rt::TextFile f(Write("t.txt", c.bytes));
    EXPECT_EQ(f.Length(), static_cast<std::int64_t>(c.bytes.size()));
    // Stays empty when Read throws, which is why the failing rows expect "".
    std::string got;
    EXPECT_EQ(ErrorOf([&] { got = f.Read(c.n); }), c.error);
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(TextFileTest, ReadsGoOnFromWhereTheLastEndedAndAFailedReadMovesNothing) {
  rt::TextFile f(Write("t.txt", "hello\x1aworld"));
  EXPECT_EQ(f.Read(2), "he");
  // Three readable bytes are left before the 26, so asking for 5 fails. The position stays at 2,
  // and the next read still gets "llo".
  EXPECT_EQ(ErrorOf([&] { f.Read(5); }), rt::InputPastEndOfFile);
  EXPECT_EQ(f.Read(3), "llo");
  // The next byte is the 26, so even one character is too many, although "world" follows it.
  EXPECT_EQ(ErrorOf([&] { f.Read(1); }), rt::InputPastEndOfFile);
}

TEST_F(TextFileTest, OpenFailuresCarryTheErrorForTheCause) {
  EXPECT_EQ(ErrorOf([&] { rt::TextFile f((dir_ / "missing.txt").string()); }), rt::FileNotFound);
  // For reading, a missing directory gives the same error as a missing file; ReplaceFile tells
  // them apart and gives PathNotFound. A plain file used as a directory is PathNotFound in both.
  EXPECT_EQ(ErrorOf([&] { rt::TextFile f((dir_ / "no" / "x.txt").string()); }), rt::FileNotFound);
  EXPECT_EQ(ErrorOf([&] { rt::TextFile f(dir_.string()); }), rt::PathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { rt::TextFile f(Write("plain", "x") + "/below"); }), rt::PathNotFound);
  EXPECT_EQ(ErrorOf([&] { rt::ReadWholeFile((dir_ / "missing.txt").string()); }), rt::FileNotFound);
  if (::geteuid() != 0) {  // root reads anything
    const std::string p = Write("locked.txt", "secret");
    ::chmod(p.c_str(), 0);
    EXPECT_EQ(ErrorOf([&] { rt::TextFile f(p); }), rt::PermissionDenied);
  }
}

TEST_F(TextFileTest, WholeFileIsReadInBinaryBytesAndAllBeyondOneChunk) {
  std::string bytes;
  // Since 7 and 256 share no factor, the pattern runs through all 256 byte values. The first 26
  // comes at index 150 (150 * 7 = 1050 = 4 * 256 + 26), so a read that stopped there, as in text
  // mode, would show.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7) % 256);
  bytes += "\x1a\r\n";
  EXPECT_EQ(rt::ReadWholeFile(Write("big.bin", bytes)), bytes);
  EXPECT_EQ(rt::ReadWholeFile(Write("empty", "")), "");
}

// ---- replacing a file ----

class ReplaceTest : public TextFileTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The names in the test's directory, so that a file left behind shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // Directory entries come in no fixed order, so they are sorted to compare with a list.
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static mode_t ModeOf(const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Drops the file type bits and keeps the permissions with the set-id and sticky bits.
    return st.st_mode & 07777;
  }
};

// Links are followed, so a link to a file counts as a file. A name below a plain file is Missing,
// not an error.
TEST_F(ReplaceTest, WhatANameStandsFor) {
  const std::string file = Write("plain.txt", "x");
  fs::create_symlink(file, Path("link"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = Path("sock");
  // sun_path is a small fixed array, and the copy below does not check its size. One byte must
  // stay free for the closing zero, which the zeroed addr supplies.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
  // Binding is what creates the socket's name in the file system; nothing has to listen on it.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const struct {
    std::string name;
    rt::NameKind kind;
  } cases[] = {
      {file, rt::NameKind::File},           {Path("link"), rt::NameKind::File},
      {Path("missing"), rt::NameKind::Missing}, {file + "/below", rt::NameKind::Missing},
      {dir_.string(), rt::NameKind::Directory}, {Path("fifo"), rt::NameKind::Pipe},
      {sockPath, rt::NameKind::Socket},     {"/dev/null", rt::NameKind::Device},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rt::KindOfName(c.name), c.kind);
  }
  ::close(sock);
}

TEST_F(ReplaceTest, ANewFileGetsTheBytesAndTheModeOfANewFile) {
  // With the mask fixed, a new file's mode does not depend on who runs the test: 0666 without 022
  // is 0644. The mask belongs to the whole process, so it is put back.
  const mode_t mask = ::umask(022);
  rt::ReplaceFile(Path("NOTES.TXT"), std::string("caf\x82 \xEE\r\n", 8));
  ::umask(mask);
  EXPECT_EQ(Read(Path("NOTES.TXT")), std::string("caf\x82 \xEE\r\n", 8));
  EXPECT_EQ(ModeOf(Path("NOTES.TXT")), 0644u);
  EXPECT_EQ(Names(), std::vector<std::string>{"NOTES.TXT"});
}

TEST_F(ReplaceTest, AnExistingFileIsReplacedWholeAndKeepsItsPermissions) {
  const std::string p = Write("NOTES.TXT", "an older and much longer text");
  // Differs from the 0644 a new file would get under the common mask 022, so a mode that was not
  // carried over shows.
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  struct stat before {};
  ::stat(p.c_str(), &before);
  rt::ReplaceFile(p, "short\r\n");
  EXPECT_EQ(Read(p), "short\r\n");
  EXPECT_EQ(ModeOf(p), 0640u);
  struct stat after {};
  ::stat(p.c_str(), &after);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the name
  EXPECT_EQ(Names(), std::vector<std::string>{"NOTES.TXT"});
}

// A link keeps pointing where it did; the file it points to is replaced.
TEST_F(ReplaceTest, ALinkIsFollowedToTheFileItNames) {
  fs::create_directory(dir_ / "real");
  const std::string target = Write("real/notes.txt", "old");
  fs::create_symlink(target, Path("link"));
  rt::ReplaceFile(Path("link"), "new");
  // A rename onto the link itself would leave a plain file under this name and the old text in the
  // target.
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link", "real"}));
}

// Nothing but a file is written to, and no name is opened to find out: a
// pipe without a reader would block the open for good.
TEST_F(ReplaceTest, ANameThatIsNoFileIsRefusedBeforeAnythingIsWritten) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", Path("null"));
  fs::create_directory(dir_ / "sub");
  const struct {
    std::string name;
    int error;
  } cases[] = {
      {Path("fifo"), rt::PathFileAccessError},
      {Path("null"), rt::PathFileAccessError},
      {Path("sub"), rt::PathFileAccessError},
      {Path("missing/NOTES.TXT"), rt::PathNotFound},
      {Write("plain", "x") + "/NOTES.TXT", rt::PathNotFound},
      {"", rt::BadFileName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { rt::ReplaceFile(c.name, "note\r\n"); }), c.error);
  }
  // "plain" was made while the table was being built; any other extra name would be a new file
  // left behind by a refused call.
  EXPECT_EQ(Names(), (std::vector<std::string>{"fifo", "null", "plain", "sub"}));
  EXPECT_TRUE(fs::is_symlink(Path("null")));
  EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
}

// A full disk: the size limit makes writes past a few bytes fail as they
// would on a disk with no room left. The old file stays as it was, and the
// new one goes.
TEST_F(ReplaceTest, AFailedWriteLeavesTheOldFileAsItWasAndRemovesTheNewOne) {
  const std::string p = Write("NOTES.TXT", "an older text");
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  // Lowers the soft limit and leaves the hard one, so the process may raise it again without
  // privileges.
  small.rlim_cur = 16;  // the first write goes part way, the next one fails
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with EFBIG, which ErrorFromErrno maps to 61, the same number as a full disk.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The error is kept and checked later, so that the limit and the signal handler are back before
  // a check can write output or leave the test.
  const int err = ErrorOf([&] { rt::ReplaceFile(p, std::string(200, 'a')); });
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(err, rt::DiskFull);
  EXPECT_EQ(Read(p), "an older text");
  EXPECT_EQ(Names(), std::vector<std::string>{"NOTES.TXT"});
}

TEST_F(ReplaceTest, ADirectoryThatCannotBeWrittenRefusesAndTheOldFileStays) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  const std::string p = Write("NOTES.TXT", "old");
  // The directory can still be listed and entered, but no name can be added or removed. The old
  // file itself stays writable, so writing into it in place would not be refused.
  ASSERT_EQ(::chmod(dir_.c_str(), 0500), 0);
  // The result waits until the directory is writable again, since TearDown has to remove the
  // entries in it.
  const int err = ErrorOf([&] { rt::ReplaceFile(p, "new"); });
  ::chmod(dir_.c_str(), 0700);
  EXPECT_EQ(err, rt::PermissionDenied);
  EXPECT_EQ(Read(p), "old");
}

}  // namespace
