// Rescue files: their places in order, the first that takes the file, their
// name and contents, when one is needed, and the files start-up lists.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "notes/notes.h"
#include "notes/rescue.h"
#include "support/tempfiles.h"

namespace {

namespace fs = std::filesystem;

const std::string kSep(1, notes::NoteSeparator);

// Sets an environment variable for the life of the object (unset: nullopt).
class Env {
 public:
  Env(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~Env() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Rescue : public ::testing::Test {
 protected:
  Rescue() {
    for (const char* d : {"notes", "data", "home"}) fs::create_directory(root_ / d);
  }
  std::string Notes() const { return (root_ / "notes" / "CAL.DAT").string(); }
  std::string Data() const { return (root_ / "data").string(); }
  std::string Home() const { return (root_ / "home").string(); }

  vtest::TempDir tmp_;
  fs::path root_ = tmp_.path;
  Env home_{"HOME", Home()};
  Env data_{"XDG_DATA_HOME", Data()};
};

TEST_F(Rescue, PlacesInOrder) {
  EXPECT_EQ(notes::RescuePlaces(Notes()),
            (std::vector<std::string>{(root_ / "notes").string(), Data() + "/vesta", Home()}));
  {
    Env unset("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(notes::RescuePlaces(Notes())[1], Home() + "/.local/share/vesta");
  }
  {
    Env relative("XDG_DATA_HOME", "data");  // not absolute: to be ignored
    EXPECT_EQ(notes::RescuePlaces(Notes())[1], Home() + "/.local/share/vesta");
  }
  // A place is tried once.
  EXPECT_EQ(notes::RescuePlaces(Home() + "/CAL.DAT"), (std::vector<std::string>{Home(), Data() + "/vesta"}));
}

TEST_F(Rescue, NameFromTheNotesFileAndTheLocalTime) {
  Env tz("TZ", "UTC");
  tzset();
  EXPECT_EQ(notes::RescueName(Notes(), 1735787045), "CAL.DAT.rescue-20250102-030405");
  EXPECT_EQ(notes::RescueName("/x/diary.dat", 1735787045 + 86399), "diary.dat.rescue-20250103-030404");
  {
    Env later("TZ", "EST5");
    tzset();
    EXPECT_EQ(notes::RescueName(Notes(), 1735787045), "CAL.DAT.rescue-20250101-220405");
  }
  tzset();
}

// Each case in a child that has given up root's privileges, so that a
// directory's permissions count; the child's answer is the place it used.
int FirstPlaceTaking(const std::function<std::string()>& write, const std::vector<std::string>& places) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(255);
    const std::string path = write();
    for (std::size_t i = 0; i < places.size(); ++i)
      if (path.rfind(places[i] + "/", 0) == 0) ::_exit(static_cast<int>(i + 1));
    ::_exit(path.empty() ? 0 : 254);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Rescue, FirstWritablePlaceTakesTheFile) {
  struct Case {
    mode_t notes, data, home;
    int place;  // 1-3 as in RescuePlaces, 0: none
  };
  const Case table[] = {{0777, 0777, 0777, 1}, {0555, 0777, 0777, 2}, {0555, 0555, 0777, 3}, {0555, 0555, 0555, 0}};
  const std::vector<std::string> places = {(root_ / "notes").string(), Data() + "/vesta", Home()};
  fs::permissions(root_, fs::perms(0755));
  for (const Case& c : table) {
    fs::remove_all(root_ / "data" / "vesta");
    ::chmod((root_ / "notes").c_str(), c.notes);
    ::chmod(Data().c_str(), c.data);
    ::chmod(Home().c_str(), c.home);
    const int place = FirstPlaceTaking(
        [&] { return notes::WriteInRescuePlace(Notes(), "CAL.DAT.rescue-20250102-030405", "33000*kept" + kSep); },
        places);
    EXPECT_EQ(place, c.place) << c.notes << " " << c.data << " " << c.home;
    if (place <= 0) continue;
    const fs::path file = fs::path(places[static_cast<std::size_t>(place - 1)]) / "CAL.DAT.rescue-20250102-030405";
    EXPECT_EQ(vtest::ReadFile(file), "33000*kept" + kSep);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    // The vesta directory is made, private, where it was missing.
    if (place == 2) EXPECT_EQ(fs::status(places[1]).permissions(), fs::perms(0700));
    fs::remove(file);
  }
  for (const char* d : {"notes", "data", "home"}) ::chmod((root_ / d).c_str(), 0755);
}

TEST_F(Rescue, OnlyNotesTheFileDoesNotHold) {
  Env tz("TZ", "UTC");
  tzset();
  core::Calendar c;
  c.NotesFile = Notes();
  c.NoteTable.push_back("33000*typed");
  c.NoteIndex.push_back(notes::KeyToDate("33000*typed"));
  c.NoteCount = 1;

  // CAL.DAT holds just that: nothing to rescue.
  vtest::WriteFile(Notes(), "33000*typed" + kSep);
  EXPECT_FALSE(notes::Rescue(c, 1735787045).Needed);
  // It holds something else, or is not there: the table goes to a rescue file.
  for (const bool present : {true, false}) {
    if (present) vtest::WriteFile(Notes(), "33000*old" + kSep);
    else fs::remove(Notes());
    const notes::RescueResult r = notes::Rescue(c, 1735787045 + (present ? 0 : 1));
    EXPECT_TRUE(r.Needed);
    EXPECT_EQ(r.Path, (root_ / "notes").string() + (present ? "/CAL.DAT.rescue-20250102-030405"
                                                            : "/CAL.DAT.rescue-20250102-030406"));
    EXPECT_EQ(vtest::ReadFile(r.Path), "33000*typed" + kSep);
  }
  // An empty table holds no notes to lose.
  core::Calendar none;
  none.NotesFile = Notes();
  EXPECT_FALSE(notes::Rescue(none, 1735787045).Needed);
  tzset();
}

TEST_F(Rescue, LeftoverFilesInEveryPlace) {
  fs::create_directories(root_ / "data" / "vesta");
  const std::vector<std::string> leftovers = {
      "notes/CAL.DAT.rescue-20250102-030405", "notes/CAL.DAT.unstored-20250102-030405.txt",
      "notes/CAL.DAT.unstored-x.txt", "data/vesta/CAL.DAT.rescue-20240101-000000",
      "home/CAL.DAT.rescue-20230101-235959"};
  const std::vector<std::string> others = {
      "notes/CAL.DAT", "notes/.CAL.DAT.lock", "notes/.CAL.DAT.save-abc123", "notes/CAL.DAT.rescue-2025",
      "notes/CAL.DAT.rescue-20250102-0304051", "notes/CAL.DAT.rescue-2025010a-030405", "notes/CAL.DAT.unstored-1.doc",
      "notes/OTHER.DAT.rescue-20250102-030405", "data/CAL.DAT.rescue-20250102-030405", "home/notes.txt"};
  for (const std::string& f : leftovers) vtest::WriteFile(root_ / f, "x");
  for (const std::string& f : others) vtest::WriteFile(root_ / f, "x");
  fs::create_directory(root_ / "home" / "CAL.DAT.rescue-20250102-030405");           // a directory
  fs::create_symlink(root_ / "notes" / "CAL.DAT", root_ / "home" / "CAL.DAT.unstored-l.txt");  // a link
  std::vector<std::string> want;
  for (const std::string& f : leftovers) want.push_back((root_ / f).string());
  EXPECT_EQ(notes::LeftoverFiles(Notes()), want);

  // A notes file of another name: its own leftovers, and those under CAL.DAT.
  vtest::WriteFile(root_ / "notes" / "diary.dat.rescue-20250102-030405", "x");
  const std::vector<std::string> other = notes::LeftoverFiles((root_ / "notes" / "diary.dat").string());
  ASSERT_EQ(other.size(), want.size() + 1);
  EXPECT_EQ(other[3], (root_ / "notes" / "diary.dat.rescue-20250102-030405").string());
}

}  // namespace
