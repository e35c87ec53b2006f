// The calendar core's costs: loading and saving a CAL.DAT of 10,000 notes,
// and the movable holidays of one year.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/holidays.h"
#include "notes/notes.h"
#include "notes/table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 10000;

// A program directory holding a CAL.DAT of kRecords notes of mixed length.
struct NotesDir {
  NotesDir() {
    std::string tmpl = (fs::temp_directory_path() / "vesta-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    cal.ProgramDir = tmpl;
    for (int i = 0; i < kRecords; ++i) {
      std::string r = notes::NoteKey(core::MinSerial + i * 11) + (i % 4 == 0 ? "@" : "*");
      r += "Note " + std::to_string(i) + ": call the office\r\n";
      r += std::string(static_cast<std::size_t>(10 + i % 90), 'x');
      notes::AddNote(cal, std::move(r));
    }
    if (!notes::Save(cal).Ok) std::abort();
    bytes = fs::file_size(notes::NotesPath(cal));
  }
  ~NotesDir() {
    std::error_code ec;
    fs::remove_all(cal.ProgramDir, ec);
  }
  core::Calendar cal;
  std::uintmax_t bytes = 0;
};

NotesDir& Dir() {
  static NotesDir dir;
  return dir;
}

void BM_Load(benchmark::State& state) {
  core::Calendar c;
  c.ProgramDir = Dir().cal.ProgramDir;
  for (auto _ : state) {
    notes::Load(c);
    benchmark::DoNotOptimize(c.NoteCount);
  }
  if (c.NoteCount != kRecords) state.SkipWithError("wrong record count");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Dir().bytes));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

// Save with its fsync calls: what Quit costs on this disk.
void BM_Save(benchmark::State& state) {
  const core::Calendar& c = Dir().cal;
  for (auto _ : state) {
    if (!notes::Save(c).Ok) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Dir().bytes));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

// Save without the disk: building the bytes only.
void BM_SaveToBytes(benchmark::State& state) {
  const core::Calendar& c = Dir().cal;
  for (auto _ : state) benchmark::DoNotOptimize(notes::SaveToBytes(c));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Dir().bytes));
}
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMicrosecond);

void BM_SetMovableHolidays(benchmark::State& state) {
  core::Calendar c;
  core::FillFixedHolidays(c);
  int year = 1990;
  for (auto _ : state) {
    c.CurYear = year;
    core::SetMovableHolidays(c);
    benchmark::DoNotOptimize(c.HolidayTable);
    year = year == 2010 ? 1990 : year + 1;
  }
}
BENCHMARK(BM_SetMovableHolidays);

}  // namespace

BENCHMARK_MAIN();
