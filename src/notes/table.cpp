#include "notes/table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "core/dates.h"
#include "notes/notes.h"

namespace notes {
namespace {

// A list entry: slot * 32 + day, so that a list in slot order needs no look
// at the rows to file its notes by day.
using Slots = std::vector<std::uint32_t>;
std::uint32_t Entry(const core::Calendar& c, int slot) {
  return static_cast<std::uint32_t>(slot) * 32 + static_cast<std::uint32_t>(c.NoteIndex[static_cast<std::size_t>(slot)].Day);
}

int MonthKey(const core::NoteDate& d) { return d.Year * 16 + d.Month; }
// Rows with a date in the calendar's years (every key that gives one).
bool Dated(const core::NoteDate& d) { return d.Month != 0 && d.Year >= core::MinYear && d.Year <= core::MaxYear; }

// The list a slot belongs in, created when `make`; nullptr when there is none.
Slots* ListOf(core::Calendar& c, int slot, bool make) {
  core::NoteDayIndex& x = c.NoteDays;
  const core::NoteDate& d = c.NoteIndex[static_cast<std::size_t>(slot)];
  if (EveryYear(NoteFlagOf(c.NoteTable[static_cast<std::size_t>(slot)]))) return &x.EveryYear[d.Month];
  if (!Dated(d)) return nullptr;
  const int key = MonthKey(d);
  auto it = std::lower_bound(x.Dated.begin(), x.Dated.end(), key,
                             [](const std::pair<int, Slots>& e, int k) { return e.first < k; });
  if (it == x.Dated.end() || it->first != key) {
    if (!make) return nullptr;
    it = x.Dated.insert(it, {key, {}});
  }
  return &it->second;
}

void Insert(core::Calendar& c, int slot) {
  if (Slots* s = ListOf(c, slot, true)) {
    const std::uint32_t e = Entry(c, slot);
    s->insert(std::lower_bound(s->begin(), s->end(), e), e);
  }
  // A row from its key may hold another year than the other every-year rows.
  if (EveryYear(NoteFlagOf(c.NoteTable[static_cast<std::size_t>(slot)]))) c.NoteDays.RowsYear = 0;
}

void Erase(core::Calendar& c, int slot) {
  if (Slots* s = ListOf(c, slot, false)) {
    const std::uint32_t e = Entry(c, slot);
    auto it = std::lower_bound(s->begin(), s->end(), e);
    if (it != s->end() && *it == e) s->erase(it);
  }
}

// Rows from keys and the month lists, for the whole table: one pass over the
// records for the rows and the size of each list, one over the rows to fill
// the lists, each allocated once, at its size, in slot order without sorting.
void Reindex(core::Calendar& c) {
  const std::size_t n = c.NoteTable.size();
  c.NoteDays = {};
  c.NoteIndex.clear();
  c.NoteCount = static_cast<int>(n);
  if (n == 0) return;
  c.NoteIndex.resize(n);
  constexpr int years = core::MaxYear - core::MinYear + 1;
  auto monthOf = [](const core::NoteDate& d) {
    return static_cast<std::size_t>((d.Year - core::MinYear) * 12 + d.Month - 1);
  };
  // Bit i: the flag of slot i says every year.
  std::vector<std::uint64_t> everyYear(n / 64 + 1);
  std::vector<std::uint32_t> perMonth(static_cast<std::size_t>(years) * 12);
  std::uint32_t perEveryYear[13] = {};
  for (std::size_t i = 1; i <= n; ++i) {
    const std::string_view record = c.NoteTable[i];
    const core::NoteDate d = KeyToDate(record);
    c.NoteIndex[i] = d;
    if (EveryYear(NoteFlagOf(record))) {
      everyYear[i / 64] |= std::uint64_t{1} << (i % 64);
      ++perEveryYear[d.Month];
    } else if (Dated(d)) {
      ++perMonth[monthOf(d)];
    }
  }
  for (int m = 0; m <= 12; ++m) c.NoteDays.EveryYear[m].reserve(perEveryYear[m]);
  std::vector<Slots*> lists(perMonth.size(), nullptr);
  std::size_t used = 0;
  for (std::uint32_t k : perMonth) used += k != 0;
  c.NoteDays.Dated.reserve(used);
  for (std::size_t k = 0; k < perMonth.size(); ++k) {
    if (perMonth[k] == 0) continue;
    const int year = core::MinYear + static_cast<int>(k / 12), month = static_cast<int>(k % 12) + 1;
    c.NoteDays.Dated.emplace_back(year * 16 + month, Slots{});
    c.NoteDays.Dated.back().second.reserve(perMonth[k]);
    lists[k] = &c.NoteDays.Dated.back().second;  // reserved above: the list does not move
  }
  for (std::size_t i = 1; i <= n; ++i) {
    const core::NoteDate& d = c.NoteIndex[i];
    const std::uint32_t e = static_cast<std::uint32_t>(i) * 32 + static_cast<std::uint32_t>(d.Day);
    if (everyYear[i / 64] >> (i % 64) & 1)
      c.NoteDays.EveryYear[d.Month].push_back(e);
    else if (Dated(d))
      lists[monthOf(d)]->push_back(e);
  }
}

}  // namespace

void SetNotes(core::Calendar& c, std::vector<std::string> records) {
  core::NoteRecords table;
  table.reserve(records.size());
  for (const std::string& r : records) table.push_back(r);
  SetNotes(c, std::move(table));
}

void SetNoteRecords(core::Calendar& c, core::NoteRecords records) {
  c.NoteTable = std::move(records);
  Reindex(c);
}

int AddNote(core::Calendar& c, std::string record) {
  c.NoteIndex.push_back(KeyToDate(record));
  c.NoteTable.push_back(record);
  ++c.NoteCount;
  Insert(c, c.NoteCount);
  return c.NoteCount;
}

void ReplaceNote(core::Calendar& c, int i, std::string record) {
  const auto slot = static_cast<std::size_t>(i);
  Erase(c, i);
  c.NoteIndex[slot] = KeyToDate(record);
  c.NoteTable.replace(slot, record);
  Insert(c, i);
}

void RemoveNote(core::Calendar& c, int i) {
  const auto slot = static_cast<std::size_t>(i);
  c.NoteTable.erase(slot);
  c.NoteIndex.erase(slot);
  --c.NoteCount;
  for (std::size_t j = slot; j <= static_cast<std::size_t>(c.NoteCount); ++j)
    c.NoteIndex[j] = KeyToDate(c.NoteTable[j]);
  // Every later slot moved: the lists are made again, the rows kept as they are now.
  rt::Vector1<core::NoteDate> rows = std::move(c.NoteIndex);
  Reindex(c);
  c.NoteIndex = std::move(rows);
}

int FindNote(const core::Calendar& c, std::string_view key) {
  for (int i = 1; i <= c.NoteCount; ++i)
    if (c.NoteTable[static_cast<std::size_t>(i)].substr(0, key.size()) == key) return i;
  return 0;
}

std::vector<std::uint32_t> NotesOfMonth(core::Calendar& c, int year, int month) {
  core::NoteDayIndex& x = c.NoteDays;
  const auto count = static_cast<std::uint32_t>(std::max(c.NoteCount, 0));
  if (x.RowsYear != year) {
    for (Slots& s : x.EveryYear)
      for (std::uint32_t e : s)
        if (e / 32 <= count) c.NoteIndex[e / 32].Year = year;
    x.RowsYear = year;
  }
  std::vector<std::uint32_t> out;
  if (month < 1 || month > 12) return out;
  const Slots& every = x.EveryYear[month];
  static const Slots none;
  const int key = year * 16 + month;
  auto it = std::lower_bound(x.Dated.begin(), x.Dated.end(), key,
                             [](const std::pair<int, Slots>& e, int k) { return e.first < k; });
  const Slots& dated = it != x.Dated.end() && it->first == key ? it->second : none;
  out.reserve(every.size() + dated.size());
  std::merge(every.begin(), every.end(), dated.begin(), dated.end(), std::back_inserter(out));
  // Slots of a table filled past this code (tests build rows by hand) are not drawn.
  std::erase_if(out, [count](std::uint32_t e) { return e / 32 < 1 || e / 32 > count; });
  return out;
}

}  // namespace notes
