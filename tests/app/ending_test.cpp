// No way out of the program leaves notes unwritten: a CAL.DAT that cannot be
// replaced is said at start-up, the last failed Quit writes a rescue file and
// says where, an end request writes the notes even while the shell runs, and
// every start-up lists the files of notes left outside CAL.DAT.
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/startup.h"
#include "month/month_fixture.h"
#include "notepad/desk.h"

namespace {

namespace fs = std::filesystem;

constexpr int ButtonCol = 75, QuitRow = 22, ShellRow = 16;
const std::string kOld = vtest::CalDat({vtest::Record(2015, 2, 3, '*', "Old")});
const std::string kBoth =
    vtest::CalDat({vtest::Record(2015, 2, 3, '*', "Old"), vtest::Record(2015, 2, 12, '*', "Kept")});

// The user stores a note for 12 February as on the Notepad.
void StoreNote(vtest::Calendar& c) {
  c.ClickCell(c.DayCell(12));
  c.screen.Type("Kept");
  c.app.Pump();
  const rt::Control& ok = c.v.Form2->Command5;
  auto [row, col] = testdesk::Desk::ScreenPos(ok);
  c.Click(row + ok.Height / 2, col + ok.Width / 2);
}

// Runs `body` in a child that has given up root's privileges (as another user
// nothing is given up), so that permissions count; returns what it returns.
std::string Unprivileged(const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "<no pipe>";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    ::alarm(30);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(255);
    const std::string said = body();
    if (::write(out[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) ::_exit(254);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string said;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) said += "<child failed>";
  return said;
}

// A rescue file's time in a text, as "<time>".
std::string WithoutTimes(const std::string& text) {
  return std::regex_replace(text, std::regex("rescue-[0-9]{8}-[0-9]{6}"), "rescue-<time>");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct Stuck {
  const char* name;
  bool linked;      // CAL.DAT is a link into a directory that cannot be written; else the program directory cannot be
  bool dataPlace;   // $XDG_DATA_HOME can be written
  bool home;        // $HOME can be written
  std::string where;  // where the rescue file goes, under the child's directory; "" nowhere
};

void PrintTo(const Stuck& s, std::ostream* os) { *os << s.name; }

class CannotReplace : public ::testing::TestWithParam<Stuck> {};

// Start-up says at once that CAL.DAT cannot be replaced; the first Quit
// reports the failure and goes on; the second writes the notes to the first
// rescue place that takes them, in CAL.DAT's own format, says where and ends.
// Where no place takes them, it says so and the program keeps running.
TEST_P(CannotReplace, StartWarnsAndTheLastQuitWritesARescueFile) {
  const Stuck& s = GetParam();
  const std::string report = Unprivileged([&s] {
    vtest::TempDir mine;
    const fs::path locked = mine.path / "locked", data = mine.path / "data", home = mine.path / "home";
    for (const fs::path& d : {locked, data, home}) fs::create_directory(d);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", mine.path.c_str(), 1);
    std::string said;
    {
      vtest::Calendar c;
      const fs::path file = s.linked ? locked / "CAL.DAT" : c.CalDatPath();
      vtest::WriteFile(file, kOld);
      if (s.linked) fs::create_symlink(file, c.CalDatPath());
      fs::permissions(s.linked ? locked : fs::path(c.dir), fs::perms(0555));
      if (!s.dataPlace) fs::permissions(data, fs::perms(0555));
      if (!s.home) fs::permissions(home, fs::perms(0555));

      c.Start({2015, 2, 10}, true);
      StoreNote(c);
      c.Click(QuitRow, ButtonCol);
      said += c.app.Ended() ? "ended after one Quit\n" : "";
      c.Click(QuitRow, ButtonCol);
      for (const std::string& m : c.app.MessageLog) said += m + "\n";
      said += c.app.Ended() ? "ended\n" : "running\n";
      said += vtest::ReadFile(file) == kOld ? "CAL.DAT as it was\n" : "CAL.DAT changed\n";
      // Every rescue file there is, and what it holds.
      for (const fs::path& place : {fs::path(c.dir), data / "vesta", home}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(place, ec)) {
          const std::string name = e.path().filename();
          if (name.rfind("CAL.DAT.rescue-", 0) != 0) continue;
          said += e.path().string() +
                  (vtest::ReadFile(e.path()) == kBoth ? " holds both notes\n" : " holds other bytes\n");
        }
      }
      said = Replaced(Replaced(said, c.dir, "<program>"), mine.str(), "<mine>");
      fs::permissions(fs::path(c.dir), fs::perms(0755));
    }
    for (const fs::path& d : {locked, data, home}) fs::permissions(d, fs::perms(0755));
    return WithoutTimes(said);
  });
  std::string want =
      "Permission denied.  VESTA cannot replace CAL.DAT; when you quit, your notes go to a rescue file.\n"
      "Permission denied\n";
  if (s.where.empty()) {
    want += "Permission denied.  Your notes could not be saved anywhere, so VESTA keeps running.\n"
            "running\n"
            "CAL.DAT as it was\n";
  } else {
    want += "Permission denied.  Your notes are saved in " + s.where + "/CAL.DAT.rescue-<time> instead.\n"
            "ended\n"
            "CAL.DAT as it was\n" +
            s.where + "/CAL.DAT.rescue-<time> holds both notes\n";
  }
  EXPECT_EQ(report, want);
}

INSTANTIATE_TEST_SUITE_P(
    Ending, CannotReplace,
    ::testing::Values(Stuck{"LinkIntoALockedDirectory", true, true, true, "<program>"},
                      Stuck{"LockedProgramDirectory", false, true, true, "<mine>/data/vesta"},
                      Stuck{"OnlyHomeTakesIt", false, false, true, "<mine>/home"},
                      Stuck{"NowhereTakesIt", false, false, false, ""}),
    [](const ::testing::TestParamInfo<Stuck>& i) { return std::string(i.param.name); });

// The terminal goes away, or the process is asked to end, where CAL.DAT cannot
// be replaced: the notes go to a rescue file all the same, without a word.
TEST(Ending, HangupWritesARescueFileWhenCalDatCannotBeReplaced) {
  const std::string report = Unprivileged([] {
    vtest::TempDir mine;
    setenv("XDG_DATA_HOME", (mine.path / "data").c_str(), 1);
    setenv("HOME", mine.path.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", mine.path.c_str(), 1);
    std::string said;
    {
      vtest::Calendar c;
      vtest::WriteFile(c.CalDatPath(), kOld);
      fs::permissions(fs::path(c.dir), fs::perms(0555));
      c.Start({2015, 2, 10}, true);
      StoreNote(c);
      c.app.MessageLog.clear();
      c.screen.Hangup();
      c.app.Pump();
      said += c.app.Ended() ? "ended\n" : "running\n";
      said += std::to_string(c.app.MessageLog.size()) + " messages\n";
      for (const auto& e : fs::directory_iterator(mine.path / "data" / "vesta"))
        said += e.path().filename().string() + (vtest::ReadFile(e.path()) == kBoth ? " holds both notes\n" : "\n");
      fs::permissions(fs::path(c.dir), fs::perms(0755));
    }
    return WithoutTimes(said);
  });
  EXPECT_EQ(report, "ended\n0 messages\nCAL.DAT.rescue-<time> holds both notes\n");
}

// Asked to end while the shell runs: the notes reach CAL.DAT at once, and the
// program ends when the shell returns.
TEST(Ending, EndRequestDuringTheShellSavesAtOnce) {
  vtest::Calendar c;
  vtest::WriteFile(c.CalDatPath(), kOld);
  c.Start({2015, 2, 10}, true);
  StoreNote(c);
  std::string whileRunning;
  c.shell.Hook = [&] {
    ASSERT_TRUE(c.shell.EndRequested);
    c.shell.EndRequested();
    whileRunning = vtest::ReadFile(c.CalDatPath());
  };
  c.Click(ShellRow, ButtonCol);
  EXPECT_EQ(c.shell.Runs, 1);
  EXPECT_EQ(whileRunning, kBoth);
  EXPECT_TRUE(c.app.Ended());
  EXPECT_EQ(vtest::ReadFile(c.CalDatPath()), kBoth);
}

// Every start-up names, in one message, the rescue and unstored-notes files
// in the rescue places, until they are removed.
TEST(StartupReports, LeftoverFilesAreListedUntilRemoved) {
  vtest::TempDir places;
  const fs::path data = places.path / "data", home = places.path / "home";
  fs::create_directories(data / "vesta");
  fs::create_directory(home);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  std::vector<fs::path> files;
  {
    vtest::Calendar c;
    files = {fs::path(c.dir) / "CAL.DAT.rescue-20250102-030405", fs::path(c.dir) / "CAL.DAT.unstored-20250102-030405.txt",
             data / "vesta" / "CAL.DAT.rescue-20240101-000000", home / "CAL.DAT.unstored-20230101-235959.txt"};
    for (const fs::path& f : files) vtest::WriteFile(f, "x");
    c.Start({2015, 2, 10}, true);
    std::string want = "Notes that could not be stored in CAL.DAT are kept in these files until you remove them:";
    for (const fs::path& f : files) want += "\n" + f.string();
    EXPECT_EQ(c.app.MessageLog, std::vector<std::string>{want});
    EXPECT_FALSE(c.app.Ended());
  }
  // Many: as many as the box shows, and how many more.
  for (const fs::path& f : files) fs::remove(f);
  std::string many = "Notes that could not be stored in CAL.DAT are kept in these files until you remove them:";
  for (int i = 0; i < 10; ++i) {
    const fs::path f = home / ("CAL.DAT.rescue-2025010" + std::to_string(i) + "-000000");
    vtest::WriteFile(f, "x");
    if (i < 8) many += "\n" + f.string();
  }
  many += "\nand 2 more.";
  {
    vtest::Calendar c;
    c.Start({2015, 2, 10}, true);
    EXPECT_EQ(c.app.MessageLog, std::vector<std::string>{many});
  }
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", (places.path / "none").c_str(), 1);
  {
    vtest::Calendar c;
    c.Start({2015, 2, 10}, true);
    EXPECT_EQ(c.app.MessageLog, std::vector<std::string>{});
  }
}

}  // namespace
