// The agenda against the month view drawn for the same days: on random note
// tables, a day has notes in the agenda exactly when its number is drawn in
// the note colour, and the last of them is the one whose words the cell shows.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/holidays.h"
#include "month/month.h"
#include "month/month_fixture.h"

namespace {

struct Day {
  bool caption = false;
  std::vector<std::string> notes;  // first lines, "[hidden] " for a hidden note
};

// The agenda's blocks by day of the month.
std::map<int, Day> Blocks(const std::string& out, int month) {
  std::map<int, Day> days;
  std::istringstream in(out);
  std::string line;
  int day = 0;
  const std::string name = core::Format(core::DateSerial(2000, month, 1), "MMMM");
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] != ' ') {
      // "Weekday Month d, yyyy"
      const std::size_t at = line.find(name + " ");
      day = std::stoi(line.substr(at + name.size() + 1));
      days[day];
    } else if (line.compare(0, 4, "    ") != 0) {
      days[day].notes.push_back(line.substr(2));
    }
  }
  return days;
}

class AgendaAndMonth : public ::testing::TestWithParam<unsigned> {};

TEST_P(AgendaAndMonth, ShowTheSameNotesOnTheSameDays) {
  std::mt19937 rng(GetParam());
  const int year = std::uniform_int_distribution<int>(1900, 2070)(rng);
  const int month = std::uniform_int_distribution<int>(1, 12)(rng);
  const char* vocabulary[] = {"Dentist", "Lunch", "Call", "Gym", "Pay", "Visit", "Tax", "Bake"};
  std::vector<std::string> records;
  const int count = std::uniform_int_distribution<int>(10, 80)(rng);
  for (int i = 0; i < count; ++i) {
    const bool here = std::uniform_int_distribution<int>(0, 9)(rng) < 6;
    const int y = here ? year : std::uniform_int_distribution<int>(1800, 2070)(rng);
    const int m = here || std::uniform_int_distribution<int>(0, 1)(rng) ? month : std::uniform_int_distribution<int>(1, 12)(rng);
    const int d = std::uniform_int_distribution<int>(1, core::MonthDays(y, m))(rng);
    const char flag = "*@ ^"[std::uniform_int_distribution<int>(0, 3)(rng)];
    std::string text = vocabulary[std::uniform_int_distribution<int>(0, 7)(rng)];
    text += " " + std::to_string(i);
    records.push_back(vtest::Record(y, m, d, flag, text));
  }

  // The month view, on a day of another month so that no cell is today's.
  vtest::Calendar c;
  c.Start({year == 2070 ? 1999 : 2071, 6, 15}, false, records);
  c.v.CurYear = year;
  c.v.CurMonth = month;
  core::SetMovableHolidays(c.v);
  DrawMonth(c.v);
  c.app.Pump();

  std::ostringstream out, err;
  std::istringstream in;
  cli::Io io{out, err, in};
  io.Clock = core::FixedClock({2071, 6, 15});
  char from[16];
  std::snprintf(from, sizeof from, "%04d-%02d-01", year, month);
  ASSERT_EQ(cli::Run("", {"agenda", "--from", from, "--days", std::to_string(c.v.MonthDays)}, c.dir, io), 0)
      << err.str();
  std::map<int, Day> agenda = Blocks(out.str(), month);

  // The first four rows of cells hold one day each.
  for (int d = 1; c.DayCell(d) <= 28; ++d) {
    const int k = c.DayCell(d);
    auto it = agenda.find(d);
    const bool holiday = !c.v.HolidayTable[month][d].empty();
    // A holiday's caption is the block's first line.
    if (holiday && it != agenda.end() && !it->second.notes.empty()) it->second.notes.erase(it->second.notes.begin());
    const bool notes = it != agenda.end() && !it->second.notes.empty();
    const char colour = c.CellFg(k)[0][4];
    SCOPED_TRACE(std::string(from) + " day " + std::to_string(d));
    EXPECT_EQ(colour, notes ? 'B' : holiday ? '9' : '0');
    EXPECT_EQ(it != agenda.end(), notes || holiday);
    const std::string words = c.CellLines(k)[1].substr(0, c.CellLines(k)[1].find_last_not_of(' ') + 1);
    if (notes && it->second.notes.back().compare(0, 9, "[hidden] ") != 0) {
      const std::string& last = it->second.notes.back();
      EXPECT_EQ(words, last.substr(0, last.find(' ')));
    } else if (notes) {
      // A hidden last note shows no words: the caption, if any, follows the number.
      EXPECT_EQ(words, holiday ? c.v.HolidayTable[month][d].substr(0, c.v.HolidayTable[month][d].find('\r')).substr(0, 10) : "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AgendaAndMonth, ::testing::Range(1u, 41u));

}  // namespace
