// The built program on a real terminal: started under tmux from a temporary
// directory with a CAL.DAT, it shows today's month with the note, steps a
// month with PgDn and ends on Esc with the notes file written back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/dates.h"
#include "month/month_fixture.h"
#include "program/startup.h"

namespace {

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char ch : text) {
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  return lines;
}

// The screen column of a byte position in a captured (UTF-8) row.
int ColumnOf(const std::string& row, std::size_t pos) {
  int col = 0;
  for (std::size_t i = 0; i < pos && i < row.size(); ++i)
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++col;
  return col;
}

// The title row as the program centres it (trailing blanks are not captured).
std::string TitleRow(int year, int month) {
  std::string title = core::Format(core::DateSerial(year, month, 1), "MMMM  yyyy");
  int half = static_cast<int>(title.size()) / 2;
  if (title.size() % 2 == 1 && half % 2 == 1) half += 1;  // halves go to the even neighbour
  return std::string(static_cast<std::size_t>(36 - half), ' ') + title;
}

class Terminal : public testing::Test {
 protected:
  void SetUp() override {
    binary = std::filesystem::path(ProgramPath()).parent_path().parent_path().parent_path() / "src" / "vesta";
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "the program is not built: " << binary;
    if (Output("command -v tmux").empty()) GTEST_SKIP() << "no tmux";
    socket = "vesta-e2e-" + std::to_string(::getpid());
  }
  void TearDown() override {
    if (!socket.empty()) Output(Tmux("kill-server") + " 2>/dev/null");
  }
  std::string Tmux(const std::string& args) const { return "tmux -L " + socket + " " + args; }
  std::vector<std::string> Capture() const { return SplitLines(Output(Tmux("capture-pane -p") + " 2>/dev/null")); }
  bool Running() const { return std::system((Tmux("has-session") + " 2>/dev/null").c_str()) == 0; }
  // Waits up to five seconds for the screen's first row to read `row0`.
  bool WaitForTitle(const std::string& row0) const {
    for (int i = 0; i < 100; ++i) {
      std::vector<std::string> rows = Capture();
      if (!rows.empty() && rows[0] == row0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::filesystem::path binary;
  std::string socket;
};

TEST_F(Terminal, ShowsTheMonthStepsAndQuitsKeepingTheNotes) {
  vtest::TempDir dir;
  std::filesystem::copy_file(binary, dir.path / "vesta");
  core::CivilDate today = core::SystemClock()();
  std::string bytes = vtest::CalDat({vtest::Record(today.Year, today.Month, today.Day, '*', "Dentist 10am")});
  vtest::WriteFile(dir.path / "CAL.DAT", bytes);

  ASSERT_EQ(std::system(Tmux("new-session -d -x 80 -y 25 'cd " + dir.str() + " && ./vesta'").c_str()), 0);
  ASSERT_TRUE(WaitForTitle(TitleRow(today.Year, today.Month))) << Output(Tmux("capture-pane -p"));
  std::vector<std::string> rows = Capture();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1], "      Sun      Mon       Tue       Wed       Thur      Fri       Sat");
  int firstWeekday = core::Weekday(core::DateSerial(today.Year, today.Month, 1));
  int cell = firstWeekday + today.Day - 1;
  if (cell > 35) cell -= 7;  // a folded day
  int row = vtest::CellRow(cell) + 1, col = vtest::CellCol(cell);
  ASSERT_GT(rows.size(), static_cast<std::size_t>(row));
  const std::string& line = rows[static_cast<std::size_t>(row)];
  std::size_t at = line.find("Dentist");
  ASSERT_NE(at, std::string::npos) << line;
  EXPECT_EQ(ColumnOf(line, at), col);

  Output(Tmux("send-keys NPage"));
  int month = today.Month == 12 ? 1 : today.Month + 1;
  int year = today.Month == 12 ? today.Year + 1 : today.Year;
  EXPECT_TRUE(WaitForTitle(TitleRow(year, month))) << Output(Tmux("capture-pane -p"));

  Output(Tmux("send-keys Escape"));
  for (int i = 0; i < 100 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(Running());
  EXPECT_EQ(vtest::ReadFile(dir.path / "CAL.DAT"), bytes);
}

}  // namespace
