// The subcommands on a CAL.DAT of 1,000,000 notes, each a whole run as the
// shell starts it (load, work, output; save for import): agenda, search,
// export and import of the exported file into an empty calendar. Wall-clock
// time, since export and import use every core.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "notes/notes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 1000000;
constexpr core::CivilDate kToday{2026, 12, 10};

// A program directory with a CAL.DAT of kRecords notes over the calendar's
// whole range, about 40 bytes each (a 40 MB file, the size a million real
// notes make), a quarter of them every year and a quarter hidden, one in a
// hundred thousand holding the word searched for. A day holds several notes,
// as there are fewer days than notes.
struct Million {
  Million() {
    std::string tmpl = (fs::temp_directory_path() / "vesta-bench-cli-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    core::Calendar cal;
    cal.ProgramDir = dir;
    const int span = core::MaxSerial - core::MinSerial + 1;
    for (int i = 0; i < kRecords; ++i) {
      std::string r = notes::NoteKey(core::MinSerial + static_cast<int>((static_cast<long>(i) * 7919) % span)) +
                      "*@ ^"[i % 4];
      r += "Note " + std::to_string(i) + (i % 100000 == 7 ? ": the dentist" : ": call the office");
      r += std::string(static_cast<std::size_t>(i % 10), '!');
      cal.NoteTable.push_back(r);
      cal.NoteIndex.push_back(notes::KeyToDate(r));
    }
    cal.NoteCount = kRecords;
    if (!notes::Save(cal).Ok) std::abort();
    ics = dir + "/notes.ics";
    if (Run({"export", ics}, "") != 0) std::abort();
  }
  ~Million() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  int Run(const std::vector<std::string>& args, const std::string& file) {
    std::ostringstream out, err;
    std::istringstream in;
    cli::Io io{out, err, in};
    io.Clock = core::FixedClock(kToday);
    const int status = cli::Run(file, args, dir, io);
    lastOut = out.str();
    return status;
  }
  std::string dir, ics, lastOut;
};

Million& Notes() {
  static Million m;
  return m;
}

void Subcommand(benchmark::State& state, const std::vector<std::string>& args) {
  Million& m = Notes();
  for (auto _ : state) {
    if (m.Run(args, "") != 0) state.SkipWithError("the subcommand failed");
  }
}

void BM_Agenda(benchmark::State& state) { Subcommand(state, {"agenda"}); }
BENCHMARK(BM_Agenda)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Search(benchmark::State& state) {
  Subcommand(state, {"search", "Dentist"});
  if (std::count(Notes().lastOut.begin(), Notes().lastOut.end(), '\n') != kRecords / 100000)
    state.SkipWithError("wrong number of notes found");
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export(benchmark::State& state) { Subcommand(state, {"export", Notes().dir + "/again.ics"}); }
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();

// Into an empty calendar of its own, removed before each run.
void BM_Import(benchmark::State& state) {
  Million& m = Notes();
  const std::string target = m.dir + "/imported.dat";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
    if (m.Run({"import", m.ics}, target) != 0) state.SkipWithError("import failed");
  }
  if (m.lastOut.find(": 1000000 imported") == std::string::npos) state.SkipWithError(m.lastOut.c_str());
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
