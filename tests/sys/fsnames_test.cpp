// A path as the user sees it (PC text) back to the names the file system holds.
#include "sys/fsnames.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "support/tempfiles.h"
#include "sys/charset.h"

namespace {

class OutsidePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    std::filesystem::create_directory(dir + "/K\xC3\xB8" "benhavn");  // the PC set has no o-slash
    std::filesystem::create_directory(dir + "/\xFF-latin1");          // not UTF-8
    vtest::WriteFile(dir + "/r\xC3\xA9sum\xC3\xA9.txt", "cv");
    rt::SetOutsideUtf8(true);
  }
  void TearDown() override {
    rt::SetOutsideUtf8(false);
    std::setlocale(LC_CTYPE, "C");
  }
  vtest::TempDir tmp;
  std::string dir = tmp.str();
};

TEST_F(OutsidePathTest, EachNameShownComesBackAsTheFileSystemHoldsIt) {
  const struct {
    std::string shown;
    std::string outside;
  } cases[] = {
      // Converted back, existing or new.
      {dir + "/r\x82sum\x82.txt", dir + "/r\xC3\xA9sum\xC3\xA9.txt"},
      {dir + "/caf\x82-note.txt", dir + "/caf\xC3\xA9-note.txt"},
      // Shown otherwise than it is held: found among its directory's entries.
      {rt::NameFromOutside(dir + "/K\xC3\xB8" "benhavn") + "/NOTES.TXT", dir + "/K\xC3\xB8" "benhavn/NOTES.TXT"},
      {dir + "/\xFF-latin1/NOTES.TXT", dir + "/\xFF-latin1/NOTES.TXT"},
      // Slashes and dots as typed.
      {dir + "//./caf\x82/../x/", dir + "//./caf\xC3\xA9/../x/"},
      {"caf\x82.txt", "caf\xC3\xA9.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(rt::OutsidePath(c.shown), c.outside);
  }
}

TEST_F(OutsidePathTest, WithoutUtf8OutsideThePathIsTakenAsItIs) {
  rt::SetOutsideUtf8(false);
  const std::string typed = dir + "/caf\x82-note.txt";
  EXPECT_EQ(rt::OutsidePath(typed), typed);
}

}  // namespace
