// CPU time of one PgDn in the month view: NextMonth, which redraws the 42 day
// cells from the holiday and note tables, then composing the whole frame as
// the run time does after every event. With no notes, 10,000 and a million.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/dates.h"
#include "month/month.h"
#include "notes/notes.h"
#include "notes/table.h"
#include "app/startup.h"
#include "app/wiring.h"
#include "program/vesta.h"
#include "ui/app.h"
#include "term/headless.h"
#include "sys/printer.h"
#include "sys/shell.h"

namespace {

namespace fs = std::filesystem;

// The program started on the headless screen in a directory whose CAL.DAT
// holds `records` notes spread over 1990-2069, a quarter of them every-year ones.
struct Desk {
  explicit Desk(int records) {
    std::string tmpl = (fs::temp_directory_path() / "vesta-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    core::Calendar c;
    c.ProgramDir = dir;
    const core::DaySerial first = core::DateSerial(1990, 1, 1), span = core::DateSerial(2070, 1, 1) - first;
    for (int i = 0; i < records; ++i) {
      std::string r = notes::NoteKey(first + static_cast<core::DaySerial>((i * 7919L) % span)) + (i % 4 == 0 ? "@" : "*");
      r += "Call the office about " + std::to_string(i);
      notes::AddNote(c, std::move(r));
    }
    if (records > 0 && !notes::Save(c).Ok) std::abort();
    screen.Pointer = false;  // the keyboard highlight is drawn too
    v = MakeVesta(app);
    Startup(*v, dir);
    app.Pump();
    if (v->NoteCount != records) std::abort();
  }
  ~Desk() {
    v.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string dir;
  rt::Headless screen;
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  rt::App app{screen, printer, shell};
  std::unique_ptr<Vesta> v;
};

void BM_PgDn(benchmark::State& state) {
  Desk desk(static_cast<int>(state.range(0)));
  Vesta& v = *desk.v;
  v.CurYear = 1995;
  for (auto _ : state) {
    NextMonth(v);
    benchmark::DoNotOptimize(desk.app.Compose());
    if (v.CurYear == 2065) v.CurYear = 1995;  // stay inside the calendar's years
  }
  state.SetLabel(std::to_string(state.range(0)) + " notes");
}
BENCHMARK(BM_PgDn)->Arg(0)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The two halves on their own, with 10,000 notes.
void BM_DrawMonth(benchmark::State& state) {
  Desk desk(10000);
  for (auto _ : state) DrawMonth(*desk.v);
}
BENCHMARK(BM_DrawMonth)->Unit(benchmark::kMicrosecond);

void BM_Compose(benchmark::State& state) {
  Desk desk(10000);
  for (auto _ : state) benchmark::DoNotOptimize(desk.app.Compose());
}
BENCHMARK(BM_Compose)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
