// Start-up: the program's directory, the order of the start, the day cells,
// a system date outside the calendar and the lock on CAL.DAT.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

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

}  // namespace
