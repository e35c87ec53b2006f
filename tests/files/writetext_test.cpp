// Writing the Notepad's text to a file: replacing, failures, a full disk.
#include "files/writetext.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "sys/errors.h"
#include "support/tempfiles.h"

namespace {

class WriteTextTest : public ::testing::Test {
 protected:
  // The run-time error number the write fails with; 0 when it succeeds.
  static int ErrorOf(const std::string& name, const std::string& bytes) {
    try {
      WriteTextFile(name, bytes);
    } catch (const rt::RuntimeError& e) {
      return e.Number();
    }
    return 0;
  }

  vtest::TempDir tmp;
  std::string dir = tmp.str();
};

TEST_F(WriteTextTest, WritesTheBytesAsTheyAreAndReplacesALongerFile) {
  const std::string name = dir + "/NOTES.TXT";
  const std::string bytes = std::string("caf\x82 \xEE\x1a\r\n", 9);  // PC bytes pass untouched
  EXPECT_EQ(ErrorOf(name, bytes), 0);
  EXPECT_EQ(vtest::ReadFile(name), bytes);
  EXPECT_EQ(ErrorOf(name, "ok\r\n"), 0);
  EXPECT_EQ(vtest::ReadFile(name), "ok\r\n");
}

TEST_F(WriteTextTest, ANameThatCannotBeCreatedFailsWithItsNumber) {
  const struct {
    std::string Name;
    int Number;
  } cases[] = {
      {"", rt::BadFileName},
      {dir, rt::PathFileAccessError},
      {dir + "/missing/NOTES.TXT", rt::PathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ErrorOf(c.Name, "x\r\n"), c.Number);
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
}

TEST_F(WriteTextTest, AWriteThatRunsOutOfRoomRemovesThePartialFile) {
  const std::string name = dir + "/NOTES.TXT";
  std::ofstream(name) << "an older text";
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 16;  // the first write goes part way, the next one fails
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int err = ErrorOf(name, std::string(200, 'a'));
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(err, rt::DiskFull);
  EXPECT_FALSE(std::filesystem::exists(name));
}

// A device that fails the write stays: only a plain file is removed. The name
// is a link in the test's own directory, so a fault removes only the link.
TEST_F(WriteTextTest, AFailingDeviceIsNotRemoved) {
  struct stat st {};
  if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/full";
  const std::string link = dir + "/full";
  std::filesystem::create_symlink("/dev/full", link);
  EXPECT_EQ(ErrorOf(link, "x\r\n"), rt::DiskFull);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
