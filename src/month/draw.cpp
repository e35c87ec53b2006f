// DrawMonth: fills the 42 day cells of Form1 for CurMonth of CurYear from the
// holiday and note tables, folds a sixth week into the fifth row, and marks
// today, read from the clock afresh at every drawing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/holidays.h"
#include "month/month.h"
#include "notes/notes.h"
#include "notes/table.h"

namespace {

constexpr int DayFore = rt::Black;
constexpr int HolidayFore = rt::LightBlue;
constexpr int NoteFore = rt::LightCyan;
constexpr int WordsFore = rt::DarkGrey;
constexpr int TodayFore = rt::LightRed;
// The second day of a folded cell, chosen from the keyboard.
constexpr int ChosenFore = rt::BrightWhite;
constexpr int ChosenBack = rt::Black;

// Three blanks before a one-digit day, two before a two-digit one, so that the
// last digit stands in the fifth column of the cell.
std::string Lead(int day) { return day < 10 ? "   " : "  "; }
// A number as printed: the sign place, the digits, one blank, then the line ends.
std::string Number(int n) { return " " + std::to_string(n) + " "; }

struct Drawer {
  Vesta& v;
  forms::TForm1& f;
  bool holdHighlight;  // Redraw::KeepHighlight: backgrounds and focus stay as they are
  // The note words drawn into today's position, read in place from the
  // table, which stays as it is while the month is drawn.
  std::vector<std::string_view> kept;
  // The notes of each day of the shown month (index 1-31), in NoteTable order,
  // so that drawing a cell looks only at its own notes.
  std::array<std::vector<int>, 32> onDay;

  rt::PictureBox& Cell(int t) { return f.Picture1[t]; }
  const std::string& Caption(int day) { return v.HolidayTable[v.CurMonth][day]; }

  // The shown month's notes from the month index (every-year notes take the
  // shown year, whatever their month, as the drawing of each day would leave
  // them), each filed under its day.
  void FileNotes() {
    for (std::uint32_t e : notes::NotesOfMonth(v, v.CurYear, v.CurMonth)) {
      const auto day = static_cast<int>(e % 32);
      if (day >= 1 && day <= v.MonthDays) onDay[static_cast<std::size_t>(day)].push_back(static_cast<int>(e / 32));
    }
  }
  const std::vector<int>& NotesOf(int day) const { return onDay[static_cast<std::size_t>(day)]; }
  void PrintWords(rt::PictureBox& cell, std::string_view record, bool keep) {
    std::vector<std::string_view> words = FirstWords(notes::NoteTextIn(record));
    for (std::string_view w : words) cell.Print(w);
    if (keep) kept = std::move(words);
  }

  // One day in its own cell.
  void Day(int t, int d) {
    rt::PictureBox& cell = Cell(t);
    cell.Cls();
    if (!holdHighlight && v.MousePresent == 0) cell.BackColor = DayBack;
    cell.Print(Lead(d), false);
    cell.ForeColor = Caption(d).empty() ? DayFore : HolidayFore;
    cell.Print(Number(d));
    // Each note would clear the cell again: the last one of the day decides
    // it. Today's position keeps the words of the last note that shows any.
    const std::vector<int>& own = NotesOf(d);
    const bool today = t == v.FirstWeekday + v.TodayDay - 1;
    if (today)
      for (auto it = own.rbegin(); it != own.rend(); ++it)
        if (NoteShowsWords(*it)) {
          kept = FirstWords(notes::NoteTextIn(v.NoteTable[static_cast<std::size_t>(*it)]));
          break;
        }
    if (!own.empty()) {
      const std::string_view record = v.NoteTable[static_cast<std::size_t>(own.back())];
      // Drawn after another note, the lead takes that one's words colour.
      if (own.size() > 1) cell.ForeColor = WordsFore;
      cell.Cls();
      cell.Print(Lead(d), false);
      cell.ForeColor = NoteFore;
      cell.Print(Number(d));
      cell.ForeColor = WordsFore;
      cell.Visible = true;
      if (notes::ShowsWords(notes::NoteFlagOf(record))) PrintWords(cell, record, false);
    }
    cell.Visible = true;
    if (!Caption(d).empty()) cell.Print(Caption(d));
  }

  // The last matching note of a day, 0 for none.
  int LastNoteOf(int day) const { return NotesOf(day).empty() ? 0 : NotesOf(day).back(); }
  bool NoteShowsWords(int note) const { return note != 0 && notes::ShowsWords(notes::NoteFlagOf(v.NoteTable[note])); }

  // The pair of days (r - 6, r + 1) in the fifth-row cell f, each number in
  // its own day's colour. The words are the first day's when its note shows
  // them, else the second day's. As today, both numbers are drawn in today's
  // colour and all else stays as the fold draws it.
  void Fold(int fc, int r, bool today) {
    int first = r - 6, second = r + 1;
    int firstNote = LastNoteOf(first), secondNote = LastNoteOf(second);
    rt::PictureBox& cell = Cell(fc);
    cell.Cls();
    cell.ForeColor = firstNote != 0 ? NoteFore : Caption(first).empty() ? DayFore : HolidayFore;
    if (today) cell.ForeColor = TodayFore;
    cell.Print(" " + std::to_string(first), false);
    bool chosen = fc == v.SecondDayCell;
    if (chosen) {
      cell.ForeColor = ChosenFore;
      cell.Output.TextBack = ChosenBack;
    } else {
      cell.ForeColor = DayFore;
    }
    cell.Print("/", false);
    if (!chosen)
      cell.ForeColor = today             ? TodayFore
                       : secondNote != 0 ? NoteFore
                       : Caption(second).empty() ? DayFore
                                                 : HolidayFore;
    cell.Print(std::to_string(second));
    cell.Output.TextBack = rt::Surface::NoBack;
    if (!Caption(second).empty()) {
      cell.ForeColor = HolidayFore;
      cell.Print(Caption(second));
    }
    int words = NoteShowsWords(firstNote) ? firstNote : NoteShowsWords(secondNote) ? secondNote : 0;
    if (words != 0) {
      cell.ForeColor = WordsFore;
      PrintWords(cell, v.NoteTable[words], false);
    }
    cell.ForeColor = DayFore;
  }

  void Highlight(int t) {
    if (holdHighlight) return;
    Cell(t).SetFocus();
    if (v.MousePresent == 0) Cell(t).BackColor = HighlightBack;
  }

  void Run() {
    // A program left running past midnight marks the new day.
    v.Today = ReadToday(v);
    if (v.Today.Day != 0) v.TodayDay = v.Today.Day;
    // Movable holidays belong to the year of the January drawn.
    if (v.CurMonth == 1) core::SetMovableHolidays(v);
    PrintMonthTitle(v);

    core::DaySerial first = core::DateSerial(v.CurYear, v.CurMonth, 1);
    v.FirstWeekday = core::Weekday(first);
    v.MonthDays = core::MonthDays(v.CurYear, v.CurMonth);
    // A redraw that keeps the highlight does not bring the month view over a
    // form the user is working in either.
    if (!holdHighlight || !f.IsShown()) f.Show();
    // The second day chosen from the keyboard stays chosen only while its
    // cell keeps the focus and the highlight.
    if (!holdHighlight || v.MousePresent != 0 || SecondDayOf(v, v.SecondDayCell) == 0 ||
        f.ActiveControl != &Cell(v.SecondDayCell))
      v.SecondDayCell = 0;
    FileNotes();

    // Cells in order; a day that would need the sixth row folds into the fifth.
    struct Pair { int cell, r; };
    std::vector<Pair> folds;
    int firstHidden = 0;
    int d = 0;
    for (int t = 1;; ++t) {
      if (t == 36) {
        int fc = 29;
        for (int r = d; r <= v.MonthDays - 1; ++r, ++fc) {
          Fold(fc, r, false);
          folds.push_back({fc, r});
        }
        firstHidden = fc + 7;
        break;
      }
      if (t < v.FirstWeekday) {
        Cell(t).Visible = false;
        continue;
      }
      ++d;
      if (d > v.MonthDays) {
        firstHidden = t;
        break;
      }
      Day(t, d);
    }
    for (int t = firstHidden; t <= 42; ++t) Cell(t).Visible = false;

    if (TodayInShownMonth(v)) {
      for (const Pair& p : folds) {
        if (v.TodayDay != p.r - 6 && v.TodayDay != p.r + 1) continue;
        v.TodayCell = p.cell;
        Fold(p.cell, p.r, true);
        Highlight(p.cell);
        return;
      }
      v.TodayCell = v.FirstWeekday + v.TodayDay - 1;
      rt::PictureBox& cell = Cell(v.TodayCell);
      cell.Cls();
      cell.ForeColor = TodayFore;
      Highlight(v.TodayCell);
      cell.Print(Lead(v.TodayDay), false);
      cell.Print(Number(v.TodayDay));
      if (!Caption(v.TodayDay).empty()) cell.Print(Caption(v.TodayDay));
      if (!kept.empty() && !kept[0].empty())
        for (std::string_view w : kept) cell.Print(w);
    }
  }
};

}  // namespace

// Day, month and year from one reading, so that a drawing across midnight
// cannot mix two days.
core::CivilDate ReadToday(const Vesta& v) {
  core::CivilDate today = v.clock();
  if (today.Year < core::MinYear || today.Year > core::MaxYear) return {};
  return today;
}

bool TodayInShownMonth(const Vesta& v) {
  return v.Today.Month == v.CurMonth && v.Today.Year == v.CurYear;
}

// A fifth-row cell holds a second day when the day seven on from its own
// is still in the month.
int SecondDayOf(const Vesta& v, int cell) {
  if (cell < 29 || cell > 35) return 0;
  int second = cell + 7 - v.FirstWeekday + 1;
  return second <= v.MonthDays ? second : 0;
}

void RedrawContent(Vesta& v) { DrawMonth(v, Redraw::KeepHighlight); }

void DrawMonth(Vesta& v, Redraw how) {
  Drawer{v, *v.Form1, how == Redraw::KeepHighlight, {}, {}}.Run();
}
