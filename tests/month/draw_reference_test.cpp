// DrawMonth against a plain drawing that tests every note against every day,
// step by step: on many random note tables both must leave the same screen
// (text and colours), the same cells shown and highlighted, the same focus and
// the same NoteIndex.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/holidays.h"
#include "month/month.h"
#include "month_fixture.h"
#include "notes/notes.h"
#include "notes/table.h"

namespace {

// The grid drawn the slow, literal way. Each day looks at the whole note table;
// every-year notes take the shown year while the days are drawn.
void ReferenceDrawMonth(Vesta& v, bool keep) {
  forms::TForm1& f = *v.Form1;
  auto cell = [&](int t) -> rt::PictureBox& { return f.Picture1[t]; };
  auto caption = [&](int d) -> const std::string& { return v.HolidayTable[v.CurMonth][d]; };
  auto lead = [](int d) { return std::string(d < 10 ? 3 : 2, ' '); };
  auto number = [](int d) { return " " + std::to_string(d) + " "; };
  auto flagOf = [&](int n) { return notes::NoteFlagOf(v.NoteTable[n]); };
  auto everyYear = [](char flag) { return flag == '^' || flag == '@'; };
  auto showsWords = [](char flag) { return flag == '*' || flag == '@'; };
  auto matches = [&](int n, int d) {
    return v.NoteIndex[n].Year == v.CurYear && v.NoteIndex[n].Month == v.CurMonth && v.NoteIndex[n].Day == d;
  };
  std::vector<std::string_view> kept;

  if (v.CurMonth == 1) core::SetMovableHolidays(v);
  PrintMonthTitle(v);
  v.FirstWeekday = core::Weekday(core::DateSerial(v.CurYear, v.CurMonth, 1));
  v.MonthDays = v.MonthLength[v.CurMonth];
  f.Show();
  if (v.CurMonth == 2) v.MonthDays = core::IsLeapYear(v.CurYear) ? 29 : 28;

  // The pair (r - 6, r + 1) in one fifth-row cell; both days are tested,
  // the last match of each wins. The words are the first day's note's when
  // it shows words, else the second's.
  auto fold = [&](int fc, int r, bool today) {
    rt::PictureBox& c = cell(fc);
    c.Cls();
    c.ForeColor = caption(r - 6).empty() ? rt::Black : rt::LightBlue;
    int note = 0, second = 0;
    for (int n = 1; n <= v.NoteCount; ++n) {
      if (matches(n, r + 1)) second = n;
      if (!matches(n, r - 6)) continue;
      c.ForeColor = rt::LightCyan;
      note = n;
    }
    if (today) c.ForeColor = rt::LightRed;
    c.Print(" " + std::to_string(r - 6), false);
    c.ForeColor = rt::Black;
    c.Print("/", false);
    c.ForeColor = today ? rt::LightRed : second != 0 ? rt::LightCyan : caption(r + 1).empty() ? rt::Black : rt::LightBlue;
    c.Print(std::to_string(r + 1));
    if (!caption(r + 1).empty()) {
      c.ForeColor = rt::LightBlue;
      c.Print(caption(r + 1));
    }
    if (note == 0 || !showsWords(flagOf(note))) note = second;
    if (note != 0 && showsWords(flagOf(note))) {
      c.ForeColor = rt::DarkGrey;
      for (std::string_view w : FirstWords(notes::NoteTextIn(v.NoteTable[note]))) c.Print(w);
    }
    c.ForeColor = rt::Black;
  };

  std::vector<std::pair<int, int>> folds;  // cell, r
  int hideFrom = 0;
  int d = 0;
  for (int t = 1;; ++t) {
    if (t == 36) {
      int fc = 29;
      for (int r = d; r <= v.MonthDays - 1; ++r, ++fc) {
        fold(fc, r, false);
        folds.emplace_back(fc, r);
      }
      hideFrom = fc + 7;
      break;
    }
    if (t < v.FirstWeekday) {
      cell(t).Visible = false;
      continue;
    }
    ++d;
    if (d > v.MonthDays) {
      hideFrom = t;
      break;
    }
    rt::PictureBox& c = cell(t);
    c.Cls();
    if (!keep && v.MousePresent == 0) c.BackColor = rt::LightGrey;
    c.Print(lead(d), false);
    c.ForeColor = caption(d).empty() ? rt::Black : rt::LightBlue;
    c.Print(number(d));
    for (int n = 1; n <= v.NoteCount; ++n) {
      if (everyYear(flagOf(n))) v.NoteIndex[n].Year = static_cast<std::int16_t>(v.CurYear);
      if (!matches(n, d)) continue;
      c.Cls();
      c.Print(lead(d), false);
      c.ForeColor = rt::LightCyan;
      c.Print(number(d));
      c.ForeColor = rt::DarkGrey;
      c.Visible = true;
      if (!showsWords(flagOf(n))) continue;
      std::vector<std::string_view> words = FirstWords(notes::NoteTextIn(v.NoteTable[n]));
      for (std::string_view w : words) c.Print(w);
      if (t == v.FirstWeekday + v.TodayDay - 1) kept = words;
    }
    c.Visible = true;
    if (!caption(d).empty()) c.Print(caption(d));
  }
  for (int t = hideFrom; t <= 42; ++t) cell(t).Visible = false;

  if (!TodayInShownMonth(v)) return;
  auto highlight = [&](int t) {
    if (keep) return;
    cell(t).SetFocus();
    if (v.MousePresent == 0) cell(t).BackColor = rt::BrightWhite;
  };
  // Today on a folded day marks its folded cell.
  for (auto [fc, r] : folds) {
    if (v.TodayDay != r - 6 && v.TodayDay != r + 1) continue;
    v.TodayCell = fc;
    fold(fc, r, true);
    highlight(fc);
    return;
  }
  v.TodayCell = v.FirstWeekday + v.TodayDay - 1;
  rt::PictureBox& c = cell(v.TodayCell);
  c.Cls();
  c.ForeColor = rt::LightRed;
  highlight(v.TodayCell);
  c.Print(lead(v.TodayDay), false);
  c.Print(number(v.TodayDay));
  if (!caption(v.TodayDay).empty()) c.Print(caption(v.TodayDay));
  if (!kept.empty() && !kept[0].empty())
    for (std::string_view w : kept) c.Print(w);
}

struct Month {
  int year, month;
};

// 1999-2001 hold months that fold one pair (January 1999, December 2000) and
// two (January 2000, December 2001), a 30-day fold (April 2000, September
// 2001), a leap February and ordinary ones.
constexpr int FirstYear = 1999, LastYear = 2001;

int Days(int year, int month) {
  static const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && core::IsLeapYear(year) ? 29 : length[month - 1];
}

std::string RandomText(std::mt19937& rng) {
  static const char* const words[] = {"Dentist", "10am", "Call", "mom", "", "Pay", "rent", "x", "Lunch\r\nwith", "Bob"};
  switch (rng() % 6) {
    case 0: return "";
    case 1: return std::string(40 + rng() % 30, static_cast<char>('a' + rng() % 26));  // no blank at all
    default: {
      std::string text;
      const unsigned count = 1 + rng() % 6;
      for (unsigned i = 0; i < count; ++i) {
        if (i > 0) text += rng() % 4 == 0 ? "  " : " ";
        text += words[rng() % std::size(words)];
      }
      return text;
    }
  }
}

// Notes crowd the months drawn, and fold days in particular, so that days
// often hold several; the rest lie anywhere in 1998-2002, every-year ones
// among them. Some records end right after the key or the flag.
std::vector<std::string> RandomTable(std::mt19937& rng, const std::vector<Month>& drawn) {
  static const char flags[] = {'*', ' ', '@', '^'};
  std::vector<std::string> table;
  const unsigned count = rng() % 120;
  for (unsigned i = 0; i < count; ++i) {
    std::string key;
    if (!table.empty() && rng() % 5 == 0) {
      key = table[rng() % table.size()].substr(0, 5);  // another note on a day already taken
    } else {
      Month m = rng() % 3 != 0 ? drawn[rng() % drawn.size()]
                               : Month{1998 + static_cast<int>(rng() % 5), 1 + static_cast<int>(rng() % 12)};
      static const int foldDays[] = {23, 24, 30, 31};
      int day = rng() % 8 == 0 ? foldDays[rng() % 4] : 1 + static_cast<int>(rng() % 31);
      day = std::min(day, Days(m.year, m.month));
      key = notes::NoteKey(core::DateSerial(m.year, m.month, day));
    }
    switch (rng() % 20) {
      case 0: table.push_back(key); break;
      case 1: table.push_back(key + flags[rng() % 4]); break;
      default: table.push_back(key + flags[rng() % 4] + RandomText(rng));
    }
  }
  return table;
}


struct Case {
  const char* name;
  core::CivilDate today;
  bool mouse;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DrawReference : public ::testing::TestWithParam<Case> {};

TEST_P(DrawReference, RandomNoteTablesDrawAsTheyDoStepByStep) {
  const Case& p = GetParam();
  vtest::Calendar fast, slow;
  fast.Start(p.today, p.mouse);
  slow.Start(p.today, p.mouse);
  std::mt19937 rng(static_cast<unsigned>(p.today.Year * 400 + p.today.Month * 32 + p.today.Day + p.mouse));

  for (int table = 0; table < 40; ++table) {
    // Today's month and a handful of others, some drawn twice in a row.
    std::vector<Month> drawn = {{p.today.Year, p.today.Month}};
    for (int i = 0; i < 7; ++i)
      drawn.push_back({FirstYear + static_cast<int>(rng() % (LastYear - FirstYear + 1)), 1 + static_cast<int>(rng() % 12)});
    const std::vector<std::string> records = RandomTable(rng, drawn);
    notes::SetNotes(fast.v, records);
    notes::SetNotes(slow.v, records);
    std::shuffle(drawn.begin(), drawn.end(), rng);

    for (const Month& m : drawn) {
      // Half of the draws keep a highlight the caller has put on a day cell.
      const int hold = static_cast<int>(rng() % 2);
      const int spot = 8 + static_cast<int>(rng() % 20);
      const std::string where = std::string(p.name) + ", table " + std::to_string(table) + ", " +
                                std::to_string(m.month) + "/" + std::to_string(m.year) + ", hold " +
                                std::to_string(hold);
      for (vtest::Calendar* c : {&fast, &slow}) {
        Vesta& v = c->v;
        v.CurYear = m.year;
        v.CurMonth = m.month;
        core::SetMovableHolidays(v);
        if (hold == 1) {
          v.Form1->Picture1[spot].BackColor = rt::BrightWhite;
          v.Form1->Picture1[spot].SetFocus();
        }
      }
      DrawMonth(fast.v, hold == 1 ? Redraw::KeepHighlight : Redraw::Full);
      ReferenceDrawMonth(slow.v, hold == 1);
      for (vtest::Calendar* c : {&fast, &slow}) c->app.Refresh();

      ASSERT_EQ(fast.Dump(), slow.Dump()) << where;
      ASSERT_EQ(fast.v.NoteIndex.size(), slow.v.NoteIndex.size());
      for (int n = 1; n <= slow.v.NoteCount; ++n)
        ASSERT_EQ(fast.v.NoteIndex[n], slow.v.NoteIndex[n]) << where << ", note " << n << ": " << records[n - 1];
      ASSERT_EQ(fast.v.FirstWeekday, slow.v.FirstWeekday) << where;
      ASSERT_EQ(fast.v.MonthDays, slow.v.MonthDays) << where;
      ASSERT_EQ(fast.v.TodayCell, slow.v.TodayCell) << where;
      ASSERT_EQ(fast.FocusedCell(), slow.FocusedCell()) << where;
      for (int k = 1; k <= 42; ++k) {
        ASSERT_EQ(fast.F().Picture1[k].Visible, slow.F().Picture1[k].Visible) << where << ", cell " << k;
        ASSERT_EQ(fast.F().Picture1[k].BackColor, slow.F().Picture1[k].BackColor) << where << ", cell " << k;
      }
    }
  }
}

// Today on an ordinary day, on each day of a folded pair, and in a month that
// does not fold; with and without a mouse.
INSTANTIATE_TEST_SUITE_P(
    Todays, DrawReference,
    ::testing::Values(Case{"ordinary day, keyboard", {1999, 10, 12}, false},
                      Case{"ordinary day, mouse", {2001, 2, 14}, true},
                      Case{"first of a folded pair", {2000, 4, 23}, false},
                      Case{"second of a folded pair", {2000, 1, 31}, false},
                      Case{"second of a folded pair, mouse", {2001, 12, 30}, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Today" + std::to_string(info.index); });

}  // namespace
