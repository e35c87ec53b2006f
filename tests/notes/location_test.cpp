// Where the notes live, for the cases root can see (root may write anywhere,
// so the user's data directory is reached here only through a program
// directory that is not there; tests/e2e/location_test.cpp runs the program
// as an unprivileged user), and the data directory made at the first save.
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "notes/location.h"
#include "notes/notes.h"
#include "notes/table.h"
#include "support/tempfiles.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears environment variables for one test and puts them back.
class Env {
 public:
  void Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~Env() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first, it->second->c_str(), 1);
      else ::unsetenv(it->first);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class Where : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("VESTA_CAL", std::nullopt);
    env_.Set("XDG_DATA_HOME", std::nullopt);
    env_.Set("HOME", home_);
  }
  Env env_;
  vtest::TempDir tmp_;
  std::string home_ = tmp_.str() + "/home";
  std::string missing_ = tmp_.str() + "/no-such-dir";
};

struct RuleCase {
  const char* name;
  std::string file;                        // --file
  std::optional<std::string> vestaCal;     // VESTA_CAL
  bool programDirThere;
  std::string expectFile, expectRule;      // "$P" stands for the program directory, "$T" for the temporary one
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class Rule : public Where, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(Rule, FirstThatApplies) {
  const RuleCase& c = GetParam();
  const std::string programDir = c.programDirThere ? tmp_.str() : missing_;
  auto expand = [&](std::string s) {
    for (std::size_t at; (at = s.find("$P")) != std::string::npos;) s.replace(at, 2, programDir);
    for (std::size_t at; (at = s.find("$T")) != std::string::npos;) s.replace(at, 2, tmp_.str());
    return s;
  };
  env_.Set("VESTA_CAL", c.vestaCal ? std::optional<std::string>(expand(*c.vestaCal)) : std::nullopt);
  const notes::Location l = notes::ChooseLocation(expand(c.file), programDir);
  EXPECT_EQ(l.File, expand(c.expectFile));
  EXPECT_EQ(l.Rule, c.expectRule);
  EXPECT_EQ(l.LoadFrom, l.File);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rule,
    ::testing::Values(
        RuleCase{"FileOptionFirst", "$T/mine.dat", "$T/env.dat", true, "$T/mine.dat", "--file"},
        RuleCase{"ThenVestaCal", "", "$T/env.dat", true, "$T/env.dat", "VESTA_CAL"},
        RuleCase{"EmptyVestaCalIsNone", "", "", true, "$P/CAL.DAT", "beside the program"},
        RuleCase{"ThenBesideTheProgram", "", std::nullopt, true, "$P/CAL.DAT", "beside the program"},
        RuleCase{"ElseTheDataDirectory", "", std::nullopt, false, "$T/home/.local/share/vesta/CAL.DAT",
                 "the user's data directory"},
        RuleCase{"FileOptionEvenWhenNothingIsThere", "$T/x/y.dat", std::nullopt, false, "$T/x/y.dat", "--file"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DataCase {
  const char* name;
  std::optional<std::string> xdg, home;
  std::string expect;  // "$T" for the temporary directory
};
void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class DataHome : public Where, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataHome, FromTheEnvironment) {
  const DataCase& c = GetParam();
  auto expand = [&](std::string s) { return s.find("$T") == 0 ? tmp_.str() + s.substr(2) : s; };
  env_.Set("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(expand(*c.xdg)) : std::nullopt);
  env_.Set("HOME", c.home ? std::optional<std::string>(expand(*c.home)) : std::nullopt);
  const std::string expect = expand(c.expect);
  EXPECT_EQ(notes::DataHomeFile(), expect);
  EXPECT_EQ(notes::ChooseLocation("", missing_).File, expect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataHome,
    ::testing::Values(DataCase{"XdgDataHome", "$T/xdg", "$T/h", "$T/xdg/vesta/CAL.DAT"},
                      DataCase{"XdgDataHomeWithSlash", "$T/xdg/", "$T/h", "$T/xdg/vesta/CAL.DAT"},
                      DataCase{"RelativeXdgIsIgnored", "xdg", "$T/h", "$T/h/.local/share/vesta/CAL.DAT"},
                      DataCase{"EmptyXdgIsIgnored", "", "$T/h", "$T/h/.local/share/vesta/CAL.DAT"},
                      DataCase{"HomeDirectory", std::nullopt, "$T/h", "$T/h/.local/share/vesta/CAL.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without HOME the account's home directory is used.
TEST_F(Where, NoHomeVariableUsesTheAccount) {
  env_.Set("HOME", std::nullopt);
  const std::string file = notes::DataHomeFile();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.front(), '/');
  EXPECT_EQ(file.substr(file.size() - 27), "/.local/share/vesta/CAL.DAT");
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The data directory is made at the first save, each missing part for the
// user alone; directories already there keep their modes.
TEST_F(Where, FirstSaveMakesTheDataDirectoryForTheUserAlone) {
  const mode_t mask = ::umask(022);
  fs::create_directories(home_);
  fs::permissions(home_, fs::perms(0755));
  core::Calendar c;
  c.NotesFile = notes::ChooseLocation("", missing_).File;
  ASSERT_EQ(c.NotesFile, home_ + "/.local/share/vesta/CAL.DAT");
  notes::Load(c);  // nothing there yet, and nothing is made
  EXPECT_FALSE(fs::exists(home_ + "/.local"));
  c.NoteTable.push_back("33000*Dentist");
  c.NoteIndex.push_back(notes::KeyToDate("33000*Dentist"));
  c.NoteCount = 1;
  const notes::SaveResult r = notes::Save(c);
  ::umask(mask);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(vtest::ReadFile(c.NotesFile), std::string("33000*Dentist") + notes::NoteSeparator);
  for (const char* dir : {"/.local", "/.local/share", "/.local/share/vesta"})
    EXPECT_EQ(ModeOf(home_ + dir), 0700u) << dir;
  EXPECT_EQ(ModeOf(home_), 0755u);
}

// A file named outright is saved where it is named, or not at all: its
// directory is never made.
TEST_F(Where, NamedFileInAMissingDirectoryIsNotMade) {
  core::Calendar c;
  c.NotesFile = notes::ChooseLocation(tmp_.str() + "/nowhere/CAL.DAT", missing_).File;
  const notes::SaveResult r = notes::Save(c);
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(fs::exists(tmp_.str() + "/nowhere"));
}

// Notes left beside the program load from there; the save writes the new
// file and leaves the old one as it was.
TEST_F(Where, NotesLoadFromTheOldFileAndSaveToTheNew) {
  const std::string old = tmp_.str() + "/CAL.DAT";
  const std::string bytes = std::string("33000*Old note") + notes::NoteSeparator;
  vtest::WriteFile(old, bytes);
  const auto stamp = fs::last_write_time(old);
  core::Calendar c;
  c.NotesFile = tmp_.str() + "/new/CAL.DAT";
  c.NotesLoadFrom = old;
  fs::create_directory(tmp_.str() + "/new");
  ASSERT_TRUE(notes::Load(c).Ok);
  ASSERT_EQ(c.NoteCount, 1);
  EXPECT_EQ(c.NoteTable[1], "33000*Old note");
  notes::ReplaceNote(c, 1, "33000*Changed");
  ASSERT_TRUE(notes::Save(c).Ok);
  EXPECT_EQ(vtest::ReadFile(c.NotesFile), std::string("33000*Changed") + notes::NoteSeparator);
  EXPECT_EQ(vtest::ReadFile(old), bytes);
  EXPECT_EQ(fs::last_write_time(old), stamp);
}

}  // namespace
