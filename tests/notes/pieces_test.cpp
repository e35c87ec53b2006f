// A large table is read, split, indexed and saved in pieces side by side:
// whatever the number of pieces, Load gives the records, rows and month lists
// that a plain reading of the bytes gives, the month lists answer as a scan
// of every row does, and a save writes the bytes that were read.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "notes/notes.h"
#include "notes/pieces.h"
#include "notes/table.h"
#include "support/tempfiles.h"

namespace {

using core::NoteDate;

// A table of `n` records of every kind a file may hold: the usual keys, keys
// with a minus sign or a letter, keys that give no date, records without text
// or without a flag, every flag and some damaged ones; half of them every-year
// notes, so that their month lists are long.
std::string RandomBytes(std::mt19937& rng, std::size_t n) {
  const char flags[] = {'@', '^', '@', '^', '*', ' ', '*', 'x'};
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) {
    std::string key;
    switch (rng() % 16) {
      case 0: key = "-" + std::to_string(1000 + rng() % 9000); break;                      // before 1900
      case 1: key = std::string(1, static_cast<char>('A' + rng() % 5)) + std::to_string(1000 + rng() % 9000); break;
      case 2: key = "99999"; break;                                                         // no date
      case 3: key = "x1234"; break;
      default: key = notes::NoteKey(core::DateSerial(1990, 1, 1) + static_cast<int>(rng() % 30000));
    }
    bytes += key;
    switch (rng() % 40) {
      case 0: break;                                   // the key alone
      case 1: bytes += flags[rng() % 8]; break;        // key and flag, no text
      default:
        bytes += flags[rng() % 8];
        for (std::size_t t = rng() % 40 + 1; t > 0; --t) bytes += static_cast<char>('a' + rng() % 26);
    }
    bytes += notes::NoteSeparator;
  }
  return bytes;
}

// What the bytes hold, read the plain way.
struct Expected {
  std::vector<std::string> records;
  std::vector<NoteDate> rows;
  std::vector<std::pair<int, std::vector<std::uint32_t>>> dated;
  std::vector<std::uint32_t> everyYear[13];
  std::string saved;
};
Expected Read(const std::string& bytes) {
  Expected x;
  std::size_t start = 0;
  for (std::size_t p; (p = bytes.find(notes::NoteSeparator, start)) != std::string::npos; start = p + 1)
    x.records.push_back(bytes.substr(start, p - start));
  if (bytes.size() - start > 6) x.records.push_back(bytes.substr(start));
  for (std::size_t i = 0; i < x.records.size(); ++i) {
    const std::string& r = x.records[i];
    const NoteDate d = notes::KeyToDate(r);
    x.rows.push_back(d);
    const auto entry = static_cast<std::uint32_t>(i + 1) * 32 + static_cast<std::uint32_t>(d.Day);
    if (notes::EveryYear(notes::NoteFlagOf(r))) {
      x.everyYear[d.Month].push_back(entry);
    } else if (d.Month != 0) {
      const int key = d.Year * 16 + d.Month;
      auto it = std::lower_bound(x.dated.begin(), x.dated.end(), key,
                                 [](const auto& e, int k) { return e.first < k; });
      if (it == x.dated.end() || it->first != key) it = x.dated.insert(it, {key, {}});
      it->second.push_back(entry);
    }
    if (r.size() > 6) x.saved += r + notes::NoteSeparator;
  }
  return x;
}

void ExpectTable(const core::Calendar& c, const Expected& x, const std::string& where) {
  ASSERT_EQ(c.NoteCount, static_cast<int>(x.records.size())) << where;
  ASSERT_EQ(std::vector<std::string>(c.NoteTable.begin(), c.NoteTable.end()), x.records) << where;
  ASSERT_EQ(std::vector<NoteDate>(c.NoteIndex.begin(), c.NoteIndex.end()), x.rows) << where;
  ASSERT_EQ(c.NoteDays.Dated, x.dated) << where;
  for (int m = 0; m <= 12; ++m) ASSERT_EQ(c.NoteDays.EveryYear[m], x.everyYear[m]) << where << ", month " << m;
  ASSERT_EQ(notes::SaveToBytes(c), x.saved) << where;
}

// The notes of a month as a scan of every row finds them.
std::vector<std::uint32_t> ScanMonth(const core::Calendar& c, int year, int month) {
  std::vector<std::uint32_t> out;
  for (int i = 1; i <= c.NoteCount; ++i) {
    const NoteDate& d = c.NoteIndex[static_cast<std::size_t>(i)];
    const bool every = notes::EveryYear(notes::NoteFlagOf(c.NoteTable[static_cast<std::size_t>(i)]));
    if (d.Month == month && (every || d.Year == year))
      out.push_back(static_cast<std::uint32_t>(i) * 32 + static_cast<std::uint32_t>(d.Day));
  }
  return out;
}

// (most pieces, shrink): one piece; a few; and as many as there may be, with
// pieces far smaller than a real table's, so that a small table is cut at
// many places.
class Pieces : public ::testing::TestWithParam<std::pair<std::size_t, std::size_t>> {
 protected:
  void SetUp() override {
    saved_ = notes::Pieces();
    notes::Pieces() = {GetParam().first, GetParam().second};
  }
  void TearDown() override { notes::Pieces() = saved_; }
  std::string Name() const { return std::to_string(GetParam().first) + " pieces / " + std::to_string(GetParam().second); }
  notes::PieceRule saved_;
};

TEST_P(Pieces, LoadGivesWhatAPlainReadingGivesAndSaveWritesItBack) {
  std::mt19937 rng(20);
  const std::string bytes = RandomBytes(rng, 12000);
  // Whole, with a last record that lost its closing byte, and with a tail too
  // short to be one.
  const std::string files[] = {bytes, bytes + "33000*Lost its end", bytes + "33000*"};
  for (const std::string& file : files) {
    const Expected x = Read(file);
    const std::string where = Name() + ", " + std::to_string(file.size()) + " bytes";
    core::Calendar fromBytes;
    notes::LoadFromBytes(fromBytes, file);
    ExpectTable(fromBytes, x, where + ", from bytes");

    vtest::TempDir dir;
    vtest::WriteFile(dir.path / "CAL.DAT", file);
    core::Calendar loaded;
    loaded.ProgramDir = dir.path.string();
    ASSERT_TRUE(notes::Load(loaded).Ok);
    ExpectTable(loaded, x, where + ", loaded");
    ASSERT_TRUE(notes::Save(loaded).Ok);
    ASSERT_EQ(vtest::ReadFile(dir.path / "CAL.DAT"), x.saved) << where;

    // The month lists answer as the rows do; each drawing leaves the rows of
    // all every-year notes in the year drawn.
    for (const auto& [year, month] : std::vector<std::pair<int, int>>{{2026, 12}, {1990, 1}, {2026, 2}, {1890, 7}}) {
      ASSERT_EQ(notes::NotesOfMonth(loaded, year, month), ScanMonth(loaded, year, month)) << where << ", " << month << "/" << year;
      for (std::size_t i = 1; i <= x.records.size(); ++i)
        if (notes::EveryYear(notes::NoteFlagOf(x.records[i - 1])))
          ASSERT_EQ(loaded.NoteIndex[i].Year, year) << where << ", slot " << i;
    }
  }
}

// SetNotes and a removal index the table again, in pieces as well.
TEST_P(Pieces, IndexingARecordTableGivesWhatAPlainReadingGives) {
  std::mt19937 rng(7);
  const std::string bytes = RandomBytes(rng, 12000);
  Expected x = Read(bytes);
  core::Calendar c;
  notes::SetNotes(c, x.records);
  ExpectTable(c, x, Name() + ", SetNotes");
  notes::RemoveNote(c, 3);
  x.records.erase(x.records.begin() + 2);
  std::string left;
  for (const std::string& r : x.records) left += r + notes::NoteSeparator;
  ExpectTable(c, Read(left), Name() + ", after a removal");
}

// The notes of a month as (record, day), in the order a drawing files them.
std::vector<std::pair<std::string, std::uint32_t>> MonthRecords(core::Calendar& c, int year, int month) {
  std::vector<std::pair<std::string, std::uint32_t>> out;
  for (std::uint32_t e : notes::NotesOfMonth(c, year, month))
    out.emplace_back(std::string(c.NoteTable[e / 32]), e % 32);
  return out;
}

// A first drawing's table holds what that drawing reads of the whole one; a
// save meanwhile writes all the notes, and finishing makes the whole table.
TEST_P(Pieces, AFirstMonthsTableDrawsAsTheWholeOneAndFinishingGivesIt) {
  std::mt19937 rng(26);
  const std::pair<int, int> months[] = {{2026, 12}, {1990, 1}, {2026, 2}, {1890, 7}, {1850, 3}, {2078, 12}, {1753, 1}};
  // Notes on each month's first and last days and the days either side, of
  // both kinds, among the others.
  std::string bytes = RandomBytes(rng, 3000);
  for (const auto& [year, month] : months) {
    const core::DaySerial first = core::DateSerial(year, month, 1), last = first + core::MonthDays(year, month) - 1;
    for (const core::DaySerial day : {first - 1, first, last, last + 1})
      if (day >= core::MinSerial && day <= core::MaxSerial)
        for (const char* flag : {"*", "^"}) bytes += notes::NoteKey(day) + flag + "edge" + notes::NoteSeparator;
    bytes += RandomBytes(rng, 20);
  }
  for (const std::string& file : {bytes, bytes + "33000*Lost its end", bytes + "33000*"}) {
    const Expected x = Read(file);
    core::Calendar whole;
    notes::LoadFromBytes(whole, file);
    for (const auto& [year, month] : months) {
      const std::string where = Name() + ", " + std::to_string(file.size()) + " bytes, " + std::to_string(month) + "/" + std::to_string(year);
      core::NoteRecords::Bytes b = core::NoteRecords::NewBytes(file.size() + 1);
      std::copy(file.begin(), file.end(), b.data.get());
      b.used = file.size();
      core::Calendar first;
      notes::SetMonthFromBytes(first, std::move(b), year, month);
      ASSERT_TRUE(first.NotesLater) << where;
      EXPECT_LT(first.NoteCount, static_cast<int>(x.records.size())) << where;
      ASSERT_EQ(MonthRecords(first, year, month), MonthRecords(whole, year, month)) << where;
      ASSERT_EQ(notes::SaveToBytes(first), x.saved) << where;
      notes::FinishNotes(first);
      EXPECT_FALSE(first.NotesLater) << where;
      ExpectTable(first, x, where + ", finished");
    }
  }
  // Start-up's load keeps a large file's table for later, and gives a small
  // one whole at once.
  // (Long notes make it large, so that it stays quick to check.) Some of
  // them are in the month drawn, so that its records cross the cuts of the
  // reading.
  std::string large = bytes;
  for (int i = 0; i < 40; ++i)
    large += notes::NoteKey(core::DateSerial(2026, 12, 28)) + "*" + std::string(30000, static_cast<char>('a' + i % 26)) +
             notes::NoteSeparator + RandomBytes(rng, 5);
  ASSERT_GT(large.size(), std::size_t{1} << 20);
  for (const std::string& file : {bytes, large, large + "33000*Lost its end"}) {
    const Expected x = Read(file);
    core::Calendar whole;
    notes::LoadFromBytes(whole, file);
    vtest::TempDir dir;
    for (const auto& [year, month] : {std::pair{2026, 12}, std::pair{1990, 1}}) {
      const std::string where = Name() + ", " + std::to_string(file.size()) + " bytes, " + std::to_string(month) + "/" + std::to_string(year);
      vtest::WriteFile(dir.path / "CAL.DAT", file);
      core::Calendar c;
      c.ProgramDir = dir.path.string();
      ASSERT_TRUE(notes::LoadForFirstDrawing(c, year, month).Ok);
      const bool later = static_cast<bool>(c.NotesLater);
      EXPECT_EQ(later, file.size() >= large.size()) << where;
      if (!later) ExpectTable(c, x, where + ", loaded whole");
      ASSERT_EQ(MonthRecords(c, year, month), MonthRecords(whole, year, month)) << where;
      ASSERT_TRUE(notes::Save(c).Ok);
      ASSERT_EQ(vtest::ReadFile(dir.path / "CAL.DAT"), x.saved) << where;
      if (later) {
        notes::FinishNotes(c);
        ExpectTable(c, x, where + ", start-up's load finished");
      }
    }
  }
}

// Every piece runs, on whatever thread; what one throws reaches the caller
// once all are done.
TEST(RunPieces, EveryPieceRunsAndAFailureReachesTheCaller) {
  std::vector<int> ran(5, 0);
  notes::RunPieces(5, [&](std::size_t k) { ran[k] += 1; });
  EXPECT_EQ(ran, (std::vector<int>{1, 1, 1, 1, 1}));
  std::vector<int> after(5, 0);
  EXPECT_THROW(notes::RunPieces(5,
                                [&](std::size_t k) {
                                  after[k] = 1;
                                  if (k == 3) throw std::runtime_error("piece 3");
                                }),
               std::runtime_error);
  EXPECT_EQ(after, (std::vector<int>{1, 1, 1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Counts, Pieces,
                         ::testing::Values(std::pair<std::size_t, std::size_t>{1, 1}, std::pair<std::size_t, std::size_t>{3, 64},
                                           std::pair<std::size_t, std::size_t>{8, 4096}));

}  // namespace
