// The file that keeps a note the Notepad had not stored when the program was
// made to end: its name, its bytes, and the first place that takes it.
#include "notes/unstored.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "support/tempfiles.h"

namespace {

namespace fs = std::filesystem;

// 1 March 2026, 09:05:07 in UTC.
constexpr std::time_t When = 1772355907;

class Unstored : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = ::getenv("TZ");
    savedTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    if (hadTz_) ::setenv("TZ", savedTz_.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  vtest::TempDir first, second;

 private:
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST_F(Unstored, NamedAfterTheNotesFileAndTheTimeOfWriting) {
  EXPECT_EQ(notes::UnstoredName("CAL.DAT", When), "CAL.DAT.unstored-20260301-090507.txt");
  EXPECT_EQ(notes::UnstoredName("diary.dat", 0), "diary.dat.unstored-19700101-000000.txt");
}

// UTF-8 with the note's own CR LF line breaks, the day on the first line;
// readable by its owner only.
TEST_F(Unstored, TheDayThenTheTextInUtf8) {
  const std::string path = notes::WriteUnstored({first.str()}, "CAL.DAT", "Thursday March 12, 2026",
                                                "Caf\x82\r\n\x9C" "5 \x01", When);
  ASSERT_EQ(path, first.str() + "/CAL.DAT.unstored-20260301-090507.txt");
  EXPECT_EQ(vtest::ReadFile(path), "Thursday March 12, 2026\r\nCaf\xC3\xA9\r\n\xC2\xA3" "5 \xE2\x98\xBA");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A place that is missing, is no directory, or already holds a file of that
// name is passed over; the file there stays as it was.
TEST_F(Unstored, TheFirstPlaceThatTakesIt) {
  const std::string name = notes::UnstoredName("CAL.DAT", When);
  vtest::WriteFile(first.path / "plain-file", "x");
  vtest::WriteFile(first.path / name, "an older one");
  const std::string path =
      notes::WriteUnstored({"", (first.path / "missing").string(), (first.path / "plain-file").string(), first.str(),
                            second.str() + "/", first.str()},
                           "CAL.DAT", "Day", "Text", When);
  EXPECT_EQ(path, second.str() + "/" + name);
  EXPECT_EQ(vtest::ReadFile(path), "Day\r\nText");
  EXPECT_EQ(vtest::ReadFile(first.path / name), "an older one");
}

TEST_F(Unstored, NoPlaceTakesIt) {
  EXPECT_EQ(notes::WriteUnstored({}, "CAL.DAT", "Day", "Text", When), "");
  EXPECT_EQ(notes::WriteUnstored({(first.path / "missing").string()}, "CAL.DAT", "Day", "Text", When), "");
  EXPECT_TRUE(fs::is_empty(first.path));
}

}  // namespace
