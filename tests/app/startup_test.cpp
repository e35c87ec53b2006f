// Start-up: the program's directory, the order of the start, the day cells,
// a system date outside the calendar, the lock on CAL.DAT and the temporary
// files of killed saves.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "month/month_fixture.h"
#include "app/startup.h"

namespace {

struct DirCase {
  std::string path, dir;
};

void PrintTo(const DirCase& p, std::ostream* os) { *os << p.path; }

class ProgramDir : public testing::TestWithParam<DirCase> {};

TEST_P(ProgramDir, CutBeforeTheLastSeparator) { EXPECT_EQ(ProgramDirOf(GetParam().path), GetParam().dir); }

INSTANTIATE_TEST_SUITE_P(Paths, ProgramDir,
                         testing::Values(DirCase{"/home/ann/cal/vesta", "/home/ann/cal"},
                                         DirCase{"/vesta", ""},
                                         DirCase{"/opt/v e s t a/bin/vesta", "/opt/v e s t a/bin"},
                                         DirCase{"vesta", ""}));

TEST(ProgramPath, IsTheRunningFile) {
  std::filesystem::path p = ProgramPath();
  EXPECT_TRUE(p.is_absolute());
  EXPECT_EQ(p.filename(), "app-startup_test");
  EXPECT_TRUE(std::filesystem::is_regular_file(p));
}

TEST(Startup, NotesFileSitsInTheProgramDirectory) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true, {vtest::Record(2015, 2, 12, '*', "Lunch")});
  EXPECT_EQ(c.v.ProgramDir, c.dir);
  EXPECT_EQ(notes::NotesPath(c.v), c.dir + "/CAL.DAT");
  EXPECT_EQ(c.v.NoteCount, 1);
  EXPECT_EQ(c.CellLines(12)[1], "Lunch     ");
}

TEST(Startup, SharedStateAndScreen) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, false);
  EXPECT_EQ(c.v.CurMonth, 2);
  EXPECT_EQ(c.v.CurYear, 2015);
  EXPECT_EQ(c.v.SelDay, 10);
  EXPECT_EQ(c.v.TodayDay, 10);
  EXPECT_EQ(c.v.MousePresent, 0);
  // The year view is made and drawn only when the Year command opens it.
  EXPECT_FALSE(c.v.Form3.Loaded());
  EXPECT_FALSE(c.v.Form4.Loaded());
  EXPECT_EQ(c.v.NoteCount, 0);
  EXPECT_EQ(c.v.MonthLength[2], 28);
  EXPECT_EQ(c.v.MonthLength[12], 31);
  EXPECT_EQ(c.v.HolidayTable[12][25], "Christmas");
  EXPECT_EQ(c.v.HolidayTable[2][16], "President's\rDay");
  EXPECT_EQ(c.app.FillChar, ' ');
  EXPECT_EQ(c.app.FillBack, 0);
  EXPECT_EQ(c.F().State, rt::WindowState::Maximized);
  EXPECT_TRUE(c.F().IsShown());
  EXPECT_TRUE(c.app.MessageLog.empty());
  EXPECT_FALSE(c.app.Ended());
}

TEST(Startup, MousePresentFollowsTheTerminal) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  EXPECT_EQ(c.v.MousePresent, 1);
  c.screen.Pointer = false;  // asked once only
  c.Key(rt::KeyPageDown);
  EXPECT_EQ(c.v.MousePresent, 1);
}

struct CellPlace {
  int k, left, top;
};

TEST(Startup, FortyTwoDayCellsTileTheFrame) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  forms::TForm1& f = c.F();
  EXPECT_EQ(f.Picture1.Count(), 42);
  for (CellPlace p : {CellPlace{1, 1, 0}, CellPlace{2, 11, 0}, CellPlace{7, 61, 0}, CellPlace{8, 1, 4},
                      CellPlace{18, 31, 8}, CellPlace{35, 61, 16}, CellPlace{36, 1, 20}, CellPlace{42, 61, 20}}) {
    const rt::PictureBox& cell = f.Picture1[p.k];
    EXPECT_EQ(cell.Left, p.left) << p.k;
    EXPECT_EQ(cell.Top, p.top) << p.k;
    EXPECT_EQ(cell.Width, 10) << p.k;
    EXPECT_EQ(cell.Height, 4) << p.k;
    EXPECT_EQ(cell.Index, p.k);
    EXPECT_EQ(cell.Container, &f.Frame1) << p.k;
  }
}

TEST(Startup, DamagedNotesFileDoesNotStopTheStart) {
  vtest::Calendar c;
  vtest::WriteFile(c.CalDatPath(), std::string("garbage") + notes::NoteSeparator + "99999999*x" +
                                       notes::NoteSeparator + notes::NoteSeparator + "tail");
  c.Start({2015, 2, 10}, true);
  EXPECT_EQ(c.v.NoteCount, 3);
  EXPECT_EQ(c.v.CurMonth, 2);
  EXPECT_TRUE(c.F().IsShown());
}

// A CAL.DAT that is there but cannot be read is said at once and kept at Quit.
TEST(Startup, UnreadableNotesFileIsToldAndKeptAtQuit) {
  vtest::Calendar c;
  std::filesystem::create_directory(c.CalDatPath());  // unreadable as a file, even for root
  c.Start({2015, 2, 10}, true);
  EXPECT_EQ(c.app.MessageLog,
            std::vector<std::string>{"Path/File access error.  CAL.DAT could not be read, so VESTA will "
                                     "not replace it when you quit."});
  EXPECT_EQ(c.v.NoteCount, 0);
  EXPECT_TRUE(std::filesystem::is_directory(c.CalDatPath()));
}

struct OutsideCase {
  core::CivilDate today;
  int month, year;
};

void PrintTo(const OutsideCase& p, std::ostream* os) { *os << p.today.Year; }

class Outside : public testing::TestWithParam<OutsideCase> {};

TEST_P(Outside, SystemDateOutsideStartsOnTheNearestMonth) {
  const OutsideCase& p = GetParam();
  vtest::Calendar c;
  c.Start(p.today, false);
  EXPECT_EQ(c.v.CurMonth, p.month);
  EXPECT_EQ(c.v.CurYear, p.year);
  EXPECT_EQ(c.app.MessageLog,
            std::vector<std::string>{"This calendar functions from January 1, 1753 through December 31, 2078."});
  EXPECT_EQ(c.v.TodayCell, 0);
  // No today: the highlight waits on cell 18, as in any month but today's.
  EXPECT_EQ(c.HighlightedCells(), std::vector<int>{18});
  EXPECT_EQ(c.FocusedCell(), 18);
  for (int r = vtest::GridTop; r < vtest::GridTop + 20; ++r)
    EXPECT_EQ(c.Fg(r).find('C'), std::string::npos) << r;
  EXPECT_FALSE(c.app.Ended());
}

INSTANTIATE_TEST_SUITE_P(Dates, Outside,
                         testing::Values(OutsideCase{{2100, 5, 5}, 12, 2078}, OutsideCase{{1700, 3, 9}, 1, 1753}));

TEST(Lock, SecondStartOnTheSameFileRefuses) {
  vtest::Calendar first;
  first.Start({2015, 2, 10}, true, {vtest::Record(2015, 2, 12, '*', "Mine")});
  auto stamp = std::filesystem::last_write_time(first.CalDatPath());

  {
    vtest::Calendar second(first.dir);
    second.Start({2015, 2, 10}, true);
    EXPECT_TRUE(second.app.Ended());
    EXPECT_EQ(second.app.MessageLog, std::vector<std::string>{"CAL.DAT is in use by another VESTA."});
    EXPECT_EQ(second.v.NoteCount, 0);
  }
  EXPECT_EQ(vtest::ReadFile(first.CalDatPath()), vtest::CalDat({vtest::Record(2015, 2, 12, '*', "Mine")}));
  EXPECT_EQ(std::filesystem::last_write_time(first.CalDatPath()), stamp);

  // The first one still saves.
  first.Key(rt::KeyEscape);
  EXPECT_TRUE(first.app.Ended());
}

TEST(Lock, ReleasedWhenTheProgramGoes) {
  vtest::TempDir dir;
  for (int run = 0; run < 2; ++run) {
    vtest::Calendar c(dir.str());
    c.Start({2015, 2, 10}, true);
    EXPECT_TRUE(c.app.MessageLog.empty()) << run;
    EXPECT_FALSE(c.app.Ended()) << run;
  }
}

// The shell started from the month view must not inherit the lock.
TEST(Lock, NotInheritedByPrograms) {
  vtest::Calendar c;
  c.Start({2015, 2, 10}, true);
  std::string lockFile = c.dir + "/.CAL.DAT.lock";
  int found = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    std::filesystem::path target = std::filesystem::read_symlink(e.path(), ec);
    if (ec || target != lockFile) continue;
    int fd = std::stoi(e.path().filename().string());
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ++found;
  }
  EXPECT_EQ(found, 1);
}

// A second start on the file really written is refused, whatever path leads
// to it: the lock lives beside the file itself, named from its name.
TEST(Lock, HeldOnTheFileTheLinksLeadTo) {
  vtest::TempDir shared;
  const std::filesystem::path file = shared.path / "notes.dat";
  vtest::WriteFile(file, vtest::CalDat({vtest::Record(2015, 2, 12, '*', "Ours")}));
  struct Way {
    const char* name;
    std::function<void(vtest::Calendar&)> aim;
  };
  const Way ways[] = {
      {"a link in each program directory",
       [&](vtest::Calendar& c) { std::filesystem::create_symlink(file, c.CalDatPath()); }},
      {"a relative link", [&](vtest::Calendar& c) {
         std::filesystem::create_symlink(std::filesystem::relative(file, std::filesystem::path(c.dir)), c.CalDatPath());
       }},
      {"the file named outright", [&](vtest::Calendar& c) { c.v.NotesFile = file.string(); }},
  };
  for (const Way& second : ways) {
    vtest::Calendar first;
    std::filesystem::create_symlink(file, first.CalDatPath());
    first.Start({2015, 2, 10}, true);
    ASSERT_FALSE(first.app.Ended()) << second.name;
    EXPECT_TRUE(std::filesystem::is_regular_file(shared.path / ".notes.dat.lock")) << second.name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(first.dir) / ".CAL.DAT.lock")) << second.name;

    vtest::Calendar other;
    second.aim(other);
    other.Start({2015, 2, 10}, true);
    EXPECT_TRUE(other.app.Ended()) << second.name;
    EXPECT_EQ(other.app.MessageLog, std::vector<std::string>{"CAL.DAT is in use by another VESTA."}) << second.name;
  }
}

// A lock file that is a symbolic link is never followed: what it names is
// not created or touched, and the lock goes to the runtime directory.
TEST(Lock, LinkedLockFileIsNotFollowed) {
  vtest::TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
  vtest::Calendar first;
  const std::filesystem::path victim = std::filesystem::path(first.dir) / "victim";
  std::filesystem::create_symlink(victim, std::filesystem::path(first.dir) / ".CAL.DAT.lock");
  first.Start({2015, 2, 10}, true);
  EXPECT_FALSE(first.app.Ended());
  EXPECT_EQ(first.app.MessageLog, std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(victim));
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::path(first.dir) / ".CAL.DAT.lock"));

  struct stat dir {};
  ASSERT_EQ(::stat(std::filesystem::path(first.dir).c_str(), &dir), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(runtime.path / ("vesta-" + std::to_string(dir.st_dev) + "-" +
                                                             std::to_string(dir.st_ino) + "-CAL.DAT.lock")));
  // And it still keeps a second VESTA out.
  vtest::Calendar second(first.dir);
  second.v.clock = core::FixedClock({2015, 2, 10});
  Startup(second.v, first.dir);
  EXPECT_TRUE(second.app.Ended());
  EXPECT_EQ(second.app.MessageLog, std::vector<std::string>{"CAL.DAT is in use by another VESTA."});
  unsetenv("XDG_RUNTIME_DIR");
}

// Where the file's directory cannot be written, the lock is in
// $XDG_RUNTIME_DIR, else /tmp, named from that directory's device and inode
// and the file's name; a second lock on the same file is refused there too.
TEST(Lock, UnwritableDirectoryLocksInTheRuntimeDirectory) {
  vtest::TempDir top;
  const std::filesystem::path data = top.path / "data", runtime = top.path / "run";
  std::filesystem::create_directory(data);
  std::filesystem::create_directory(runtime);
  vtest::WriteFile(data / "CAL.DAT", "");
  std::filesystem::permissions(top.path, std::filesystem::perms(0755));
  std::filesystem::permissions(data, std::filesystem::perms(0555));
  std::filesystem::permissions(runtime, std::filesystem::perms(0777));
  struct stat dir {};
  ASSERT_EQ(::stat(data.c_str(), &dir), 0);
  const std::string name = "vesta-" + std::to_string(dir.st_dev) + "-" + std::to_string(dir.st_ino) + "-CAL.DAT.lock";
  for (const bool runtimeSet : {true, false}) {
    const std::filesystem::path place = runtimeSet ? runtime : std::filesystem::path("/tmp");
    if (runtimeSet) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(255);
      FileLock a, b;
      if (a.AcquireForNotes((data / "CAL.DAT").string()) != FileLock::Result::Held) ::_exit(1);
      if (!std::filesystem::is_regular_file(place / name)) ::_exit(2);
      if (b.AcquireForNotes((data / "CAL.DAT").string()) != FileLock::Result::InUse) ::_exit(3);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << place << " " << status;
    std::filesystem::remove(place / name);
  }
  std::filesystem::permissions(data, std::filesystem::perms(0755));
  unsetenv("XDG_RUNTIME_DIR");
}

// Start-up, holding the lock, removes the temporary files that killed saves
// left; a start refused by the lock leaves those of the running VESTA alone.
TEST(Startup, RemovesTheTemporaryFilesOfKilledSaves) {
  vtest::Calendar first;
  const std::filesystem::path partial = std::filesystem::path(first.dir) / ".CAL.DAT.save-Ab12Cd";
  vtest::WriteFile(partial, "33000*half a sa");
  vtest::WriteFile(std::filesystem::path(first.dir) / ".CAL.DAT.save-Ab12C", "not ours");
  first.Start({2015, 2, 10}, true, {vtest::Record(2015, 2, 12, '*', "Lunch")});
  EXPECT_FALSE(std::filesystem::exists(partial));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(first.dir) / ".CAL.DAT.save-Ab12C"));
  EXPECT_EQ(first.v.NoteCount, 1);

  vtest::WriteFile(partial, "33000*a save under way");
  vtest::Calendar second(first.dir);
  second.v.clock = core::FixedClock({2015, 2, 10});
  Startup(second.v, first.dir);
  EXPECT_TRUE(second.app.Ended());
  EXPECT_EQ(vtest::ReadFile(partial), "33000*a save under way");
}

// The first frame goes out before start-up looks through the file system for
// rescue files and stale temporaries; what it finds is said, and removed,
// before the first key is read.
TEST(Startup, ShowsTheMonthBeforeTheHousekeeping) {
  vtest::Calendar c;
  const std::filesystem::path rescue = std::filesystem::path(c.dir) / "CAL.DAT.rescue-20250102-030405";
  const std::filesystem::path partial = std::filesystem::path(c.dir) / ".CAL.DAT.save-Ab12Cd";
  vtest::WriteFile(rescue, "x");
  vtest::WriteFile(partial, "33000*half a sa");
  c.screen.Pointer = true;
  c.v.clock = core::FixedClock({2015, 2, 10});
  Startup(c.v, c.dir);
  EXPECT_EQ(c.screen.Presents, 0);
  EXPECT_TRUE(c.app.MessageLog.empty());
  ASSERT_TRUE(c.app.AfterFirstFrame);

  int presents = -1;
  std::string title;
  bool partialThere = false;
  c.app.AfterFirstFrame = [&, work = c.app.AfterFirstFrame] {
    presents = c.screen.Presents;
    title = c.screen.Row(0);
    partialThere = std::filesystem::exists(partial);
    work();
  };
  c.screen.Key(rt::KeyRight);
  c.app.Pump();
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(title, std::string(29, ' ') + "February  2015" + std::string(37, ' '));
  EXPECT_TRUE(partialThere);
  EXPECT_FALSE(std::filesystem::exists(partial));
  EXPECT_EQ(c.app.MessageLog, std::vector<std::string>{"Notes that could not be stored in CAL.DAT are kept in these "
                                                       "files until you remove them:\n" + rescue.string()});
  // The key went to the box, which was open when it was read.
  EXPECT_EQ(c.v.SelDay, 10);
  EXPECT_FALSE(c.app.AfterFirstFrame);
}

// A large CAL.DAT: the first frame is drawn from the shown month's notes
// alone, as the whole table would draw it, and the whole table is in place
// before the first key is read, so that the key opens the day's own note.
TEST(Startup, ALargeTableIsWholeBeforeTheFirstKey) {
  const char sep = notes::NoteSeparator;
  const std::string shown = notes::NoteKey(core::DateSerial(2015, 2, 10)) + "*Dentist at nine" + sep +
                            notes::NoteKey(core::DateSerial(1990, 2, 14)) + "@Anniversary" + sep;
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += notes::NoteKey(core::DateSerial(2014, 1, 1) + i) + "*" + std::string(30000, 'x') + sep;
  bytes += shown;

  vtest::Calendar c;
  vtest::WriteFile(c.CalDatPath(), bytes);
  c.screen.Pointer = false;
  c.v.clock = core::FixedClock({2015, 2, 10});
  Startup(c.v, c.dir);
  std::vector<std::string> first;
  int count = -1;
  c.app.AfterFirstFrame = [&, work = c.app.AfterFirstFrame] {
    for (int r = 0; r < 25; ++r) first.push_back(c.screen.Row(r));
    count = c.v.NoteCount;
    work();
  };
  ASSERT_TRUE(c.v.NotesLater);
  c.screen.Key(rt::KeyReturn);
  c.app.Pump();
  EXPECT_EQ(count, 2);
  EXPECT_EQ(c.v.NoteCount, 42);
  EXPECT_FALSE(c.v.NotesLater);
  EXPECT_EQ(c.v.Form2->Caption, "Tuesday February 10, 2015");
  EXPECT_EQ(c.v.NotepadRecord, 41);
  EXPECT_EQ(c.v.NoteTable[41], shown.substr(0, shown.find(sep)));

  // The same month from a table of its two notes alone.
  vtest::Calendar small;
  vtest::WriteFile(small.CalDatPath(), shown);
  small.Start({2015, 2, 10}, false);
  small.app.Pump();
  std::vector<std::string> whole;
  for (int r = 0; r < 25; ++r) whole.push_back(small.screen.Row(r));
  EXPECT_EQ(first, whole);
  EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](const std::string& row) { return row.find("Dentist") != std::string::npos; }));
}

}  // namespace
