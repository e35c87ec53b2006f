#include "notes/table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "core/dates.h"
#include "notes/notes.h"
#include "notes/pieces.h"
#include "sys/errors.h"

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

// The lists, numbered: each month of the calendar's years, then the
// every-year lists of months 0 to 12; kNone for a row in none.
constexpr std::size_t kMonths = static_cast<std::size_t>(core::MaxYear - core::MinYear + 1) * 12;
constexpr std::size_t kLists = kMonths + 13, kNone = kLists;
std::size_t ListNumber(const core::NoteDate& d, bool everyYear) {
  if (everyYear) return kMonths + static_cast<std::size_t>(d.Month);
  return Dated(d) ? static_cast<std::size_t>((d.Year - core::MinYear) * 12 + d.Month - 1) : kNone;
}

// The month lists of a table whose pieces of slots have counted their
// entries, at[piece * kLists + list]: each list allocated at its length, and
// each count turned into where that piece's first entry of the list goes, so
// that the pieces fill them side by side in slot order. Returns each list's
// entries (nullptr for a list that has none).
std::vector<std::uint32_t*> MakeLists(core::Calendar& c, std::vector<std::uint32_t>& at, std::size_t pieces) {
  std::vector<std::uint32_t*> lists(kLists, nullptr);
  std::size_t used = 0;
  for (std::size_t l = 0; l < kMonths; ++l) {
    bool any = false;
    for (std::size_t k = 0; k < pieces && !any; ++k) any = at[k * kLists + l] != 0;
    used += any;
  }
  c.NoteDays.Dated.reserve(used);
  for (std::size_t l = 0; l < kLists; ++l) {
    std::uint32_t total = 0;
    for (std::size_t k = 0; k < pieces; ++k) {
      const std::uint32_t here = at[k * kLists + l];
      at[k * kLists + l] = total;
      total += here;
    }
    if (l >= kMonths) {
      Slots& every = c.NoteDays.EveryYear[l - kMonths];
      every.resize(total);
      lists[l] = every.data();
    } else if (total != 0) {
      const int year = core::MinYear + static_cast<int>(l / 12), month = static_cast<int>(l % 12) + 1;
      c.NoteDays.Dated.emplace_back(year * 16 + month, Slots(total));
      lists[l] = c.NoteDays.Dated.back().second.data();  // reserved above: the list does not move
    }
  }
  return lists;
}

// Rows from keys and the month lists, for the whole table: one pass over the
// records for the rows and the length of each list, one over the rows to fill
// the lists, each allocated once, at its length, in slot order without
// sorting. A large table is worked in pieces of slots side by side.
void Reindex(core::Calendar& c) {
  const std::size_t n = c.NoteTable.size();
  c.NoteDays = {};
  c.NoteIndex.clear();
  c.NoteCount = static_cast<int>(n);
  if (n == 0) return;
  c.NoteIndex.resize(n);
  // Piece k holds slots first[k] to first[k + 1] - 1; each starts at a word of
  // the bits, so that no two pieces write to one word.
  const std::size_t pieces = PiecesFor(n, 1 << 15);
  std::vector<std::size_t> first(pieces + 1, n + 1);
  first[0] = 1;
  for (std::size_t k = 1; k < pieces; ++k) first[k] = std::max(first[k - 1], n / pieces * k / 64 * 64);
  // Bit i: the flag of slot i says every year.
  std::vector<std::uint64_t> everyYear(n / 64 + 1);
  std::vector<std::uint32_t> at(pieces * kLists);
  RunPieces(pieces, [&](std::size_t k) {
    std::uint32_t* const counts = at.data() + k * kLists;
    for (std::size_t i = first[k]; i < first[k + 1]; ++i) {
      const std::string_view record = c.NoteTable[i];
      const core::NoteDate d = KeyToDate(record);
      c.NoteIndex[i] = d;
      const bool every = EveryYear(NoteFlagOf(record));
      if (every) everyYear[i / 64] |= std::uint64_t{1} << (i % 64);
      const std::size_t list = ListNumber(d, every);
      if (list != kNone) ++counts[list];
    }
  });
  const std::vector<std::uint32_t*> lists = MakeLists(c, at, pieces);
  RunPieces(pieces, [&](std::size_t k) {
    std::uint32_t* const next = at.data() + k * kLists;
    for (std::size_t i = first[k]; i < first[k + 1]; ++i) {
      const core::NoteDate& d = c.NoteIndex[i];
      const std::size_t list = ListNumber(d, everyYear[i / 64] >> (i % 64) & 1);
      if (list != kNone) lists[list][next[list]++] = static_cast<std::uint32_t>(i) * 32 + static_cast<std::uint32_t>(d.Day);
    }
  });
}

}  // namespace

void SetNotes(core::Calendar& c, std::vector<std::string> records) {
  core::NoteRecords table;
  table.reserve(records.size());
  for (const std::string& r : records) table.push_back(r);
  SetNotes(c, std::move(table));
}

namespace {

// A buffer of CAL.DAT's bytes cut into records: a last record that lacks its
// closing byte gets one in the room the buffer keeps for it, and the records
// are cut into pieces, each from a record's start to another's, to be walked
// side by side.
struct RecordPieces {
  char* data;
  std::size_t end = 0;  // where the last closed record ends
  std::vector<std::size_t> from;  // piece k: bytes from[k] to from[k + 1]

  explicit RecordPieces(core::NoteRecords::Bytes& bytes) : data(bytes.data.get()) {
    const std::size_t size = bytes.used;
    const void* last = size == 0 ? nullptr : ::memrchr(data, NoteSeparator, size);
    const std::size_t tail = last == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(last) - data) + 1;
    end = tail;
    if (size - tail > 6 && bytes.capacity > size) {
      data[size] = NoteSeparator;
      bytes.used = end = size + 1;
    }
    const std::size_t pieces = end == 0 ? 1 : PiecesFor(end, std::size_t{1} << 20);
    from.assign(pieces + 1, end);
    from[0] = 0;
    for (std::size_t k = 1; k < pieces; ++k) {
      const std::size_t cut = std::max(end / pieces * k, from[k - 1]);
      const void* hit = std::memchr(data + cut, NoteSeparator, end - cut);
      from[k] = hit == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(hit) - data) + 1;
    }
  }
  std::size_t size() const { return from.size() - 1; }
  // f(start, record) for each record of piece k, in order.
  template <class F>
  void Each(std::size_t k, F&& f) const {
    for (std::size_t start = from[k]; start < from[k + 1];) {
      const auto p = static_cast<std::size_t>(
          static_cast<const char*>(std::memchr(data + start, NoteSeparator, from[k + 1] - start)) - data);
      f(start, std::string_view(data + start, p - start));
      start = p + 1;
    }
  }
};

}  // namespace

void SetNotesFromBytes(core::Calendar& c, core::NoteRecords::Bytes bytes) {
  c.NotesLater.reset();
  const RecordPieces cut(bytes);
  c.NoteTable.Adopt(std::move(bytes));  // the bytes stay where they are
  c.NoteDays = {};
  c.NoteIndex.clear();
  c.NoteCount = 0;
  if (cut.end == 0) return;
  const std::size_t pieces = cut.size();
  // Each record of piece k, in order, while its bytes are at hand.
  auto eachRecord = [&](std::size_t k, auto&& f) {
    cut.Each(k, [&](std::size_t start, std::string_view record) {
      f(start, record, KeyToDate(record), EveryYear(NoteFlagOf(record)));
    });
  };
  // Counted first: each piece's records and its entries of each list.
  std::vector<std::size_t> before(pieces + 1, 0);
  std::vector<std::uint32_t> at(pieces * kLists);
  RunPieces(pieces, [&](std::size_t k) {
    std::uint32_t* const counts = at.data() + k * kLists;
    std::size_t records = 0;
    eachRecord(k, [&](std::size_t, std::string_view, const core::NoteDate& d, bool every) {
      ++records;
      const std::size_t list = ListNumber(d, every);
      if (list != kNone) ++counts[list];
    });
    before[k + 1] = records;
  });
  for (std::size_t k = 1; k <= pieces; ++k) before[k] += before[k - 1];
  const std::size_t n = before[pieces];
  c.NoteTable.ResizeSpans(n);
  c.NoteIndex.resize(n);
  c.NoteCount = static_cast<int>(n);
  const std::vector<std::uint32_t*> lists = MakeLists(c, at, pieces);
  // Then each record's slot, row and list entries.
  RunPieces(pieces, [&](std::size_t k) {
    std::uint32_t* const next = at.data() + k * kLists;
    std::size_t slot = before[k] + 1;
    eachRecord(k, [&](std::size_t start, std::string_view record, const core::NoteDate& d, bool every) {
      c.NoteTable.SetSpan(slot, start, record.size());
      c.NoteIndex[slot] = d;
      const std::size_t list = ListNumber(d, every);
      if (list != kNone) lists[list][next[list]++] = static_cast<std::uint32_t>(slot) * 32 + static_cast<std::uint32_t>(d.Day);
      ++slot;
    });
  });
}

void SetMonthFromBytes(core::Calendar& c, core::NoteRecords::Bytes bytes, int year, int month) {
  const RecordPieces cut(bytes);
  const std::size_t dated = ListNumber(core::NoteDate{month, 1, year}, false),
                    every = ListNumber(core::NoteDate{month, 1, year}, true);
  // The month's days as numbers, to which the usual key of five digits is
  // compared as it stands.
  const core::DaySerial first = core::DateSerial(year, month, 1), last = first + core::MonthDays(year, month) - 1;
  const auto inMonth = [&](std::string_view record) {
    const bool everyYear = EveryYear(NoteFlagOf(record));
    if (!everyYear && record.size() >= 5) {
      unsigned value = 0;
      bool digits = true;
      for (std::size_t i = 0; i < 5; ++i) {
        const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(record[i])) - '0';
        digits &= d < 10;
        value = value * 10 + d;
      }
      if (digits) return static_cast<core::DaySerial>(value) >= first && static_cast<core::DaySerial>(value) <= last;
    }
    return ListNumber(KeyToDate(record), everyYear) == (everyYear ? every : dated);
  };
  // Where each piece's records of the month start, and how long they are.
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> found(cut.size());
  if (cut.end != 0)
    RunPieces(cut.size(), [&](std::size_t k) {
      cut.Each(k, [&](std::size_t start, std::string_view record) {
        if (inMonth(record)) found[k].emplace_back(start, record.size());
      });
    });
  core::NoteRecords table;
  std::size_t n = 0;
  for (const auto& f : found) n += f.size();
  table.reserve(n);
  for (const auto& f : found)
    for (const auto& [start, length] : f) table.push_back(std::string_view(cut.data + start, length));
  SetNoteRecords(c, std::move(table));
  c.NotesLater = std::make_shared<core::NoteRecords::Bytes>(std::move(bytes));
}

void FinishNotes(core::Calendar& c) {
  if (!c.NotesLater) return;
  const std::shared_ptr<core::NoteRecords::Bytes> later = std::move(c.NotesLater);
  try {
    SetNotesFromBytes(c, std::move(*later));
  } catch (const std::bad_alloc&) {
    // Notes not all in the table are never saved over the file.
    c.NotesUnread = rt::OutOfMemory;
    throw;
  }
}

void SetNoteRecords(core::Calendar& c, core::NoteRecords records) {
  c.NotesLater.reset();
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
  const core::NoteDate row = KeyToDate(record);
  const core::NoteDate& old = c.NoteIndex[slot];
  const bool every = EveryYear(NoteFlagOf(record));
  // The same day and the same kind (text added to a note, as an import
  // does): the record keeps its place in its list.
  const bool samePlace = every == EveryYear(NoteFlagOf(c.NoteTable[slot])) && row.Month == old.Month &&
                         row.Day == old.Day && (every || row.Year == old.Year);
  if (!samePlace) Erase(c, i);
  c.NoteIndex[slot] = row;
  c.NoteTable.replace(slot, record);
  if (!samePlace)
    Insert(c, i);
  else if (every)
    c.NoteDays.RowsYear = 0;  // the row holds its key's year again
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
    // Each list's rows are rows of their own: a large table's lists are
    // taken in turn by pieces side by side.
    std::size_t rows = 0;
    for (const Slots& s : x.EveryYear) rows += s.size();
    const std::size_t pieces = PiecesFor(rows, std::size_t{1} << 16);
    RunPieces(pieces, [&](std::size_t k) {
      for (std::size_t m = k; m < 13; m += pieces)
        for (std::uint32_t e : x.EveryYear[m])
          if (e / 32 <= count) c.NoteIndex[e / 32].Year = static_cast<std::int16_t>(year);
    });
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
  if (count != c.NoteTable.size()) std::erase_if(out, [count](std::uint32_t e) { return e / 32 < 1 || e / 32 > count; });
  return out;
}

}  // namespace notes
