// The Notepad on a 30 MB note, as the program runs it on the headless screen:
// opening the day (a click on its cell, the Notepad drawn), one key typed at
// the start, in the middle and at the end of the note (each followed by the
// frame the run time composes), and OK, which stores the note and draws the
// month again.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "app/startup.h"
#include "app/wiring.h"
#include "core/dates.h"
#include "notes/notes.h"
#include "program/vesta.h"
#include "sys/printer.h"
#include "sys/shell.h"
#include "term/headless.h"
#include "ui/app.h"

namespace {

namespace fs = std::filesystem;

constexpr core::CivilDate kToday{2026, 3, 20};  // March 2026 begins on a Sunday
constexpr int kDay = 12;

// Prose of `bytes` bytes: lines of eleven words ended by CR LF.
std::string Prose(std::size_t bytes) {
  static const char* words[] = {"calendar", "note", "the", "of", "meeting", "tomorrow", "and", "bring", "papers", "at"};
  std::string s;
  s.reserve(bytes + 16);
  int w = 0, inLine = 0;
  while (s.size() < bytes) {
    s += words[w++ % 10];
    if (++inLine == 11) {
      s += "\r\n";
      inLine = 0;
    } else {
      s += ' ';
    }
  }
  s.resize(bytes);
  return s;
}

// The program started with one note of `bytes` bytes on 12 March 2026.
struct Desk {
  // bytes 0: no note at all.
  explicit Desk(std::size_t bytes) {
    std::string tmpl = (fs::temp_directory_path() / "vesta-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    if (bytes > 0) {
      std::ofstream out(fs::path(dir) / "CAL.DAT", std::ios::binary);
      out << notes::NoteKey(core::DateSerial(kToday.Year, kToday.Month, kDay)) << '*' << Prose(bytes)
          << notes::NoteSeparator;
    }
    screen.Pointer = true;
    v = MakeVesta(app);
    v->clock = core::FixedClock(kToday);
    Startup(*v, dir);
    app.Pump();
    if (v->NoteCount != (bytes > 0 ? 1 : 0)) std::abort();
  }
  ~Desk() {
    v.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A click on the top-left corner of the day's cell (cell k at row
  // 3 + 4 * ((k - 1) / 7), column 2 + 10 * ((k - 1) % 7)).
  void OpenDay() {
    const int k = v->FirstWeekday + kDay - 1;
    screen.Advance(1000);  // not a double click
    screen.Click(3 + 4 * ((k - 1) / 7), 2 + 10 * ((k - 1) % 7));
    app.Pump();
    if (!v->Form2->IsShown()) std::abort();
  }
  // A click on the middle of one of the Notepad's controls.
  void Press(const rt::Control& c) {
    int row = c.Top, col = c.Left;
    for (const rt::Control* k = c.Container; k && k->Kind != rt::ControlKind::Form; k = k->Container) {
      row += k->Top + k->InsideTop();
      col += k->Left + k->InsideLeft();
    }
    const auto client = c.ParentForm()->ClientRect();
    screen.Advance(1000);
    screen.Click(row + client.Top + c.Height / 2, col + client.Left + c.Width / 2);
    app.Pump();
  }
  void Key(int code, int shift = 0) {
    screen.Key(code, shift);
    app.Pump();
  }
  void Type(std::string_view s) {
    screen.Type(s);
    app.Pump();
  }

  std::string dir;
  rt::Headless screen;
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  rt::App app{screen, printer, shell};
  std::unique_ptr<Vesta> v;
};

constexpr std::size_t k30MB = 30u << 20;

Desk& Note30MB() {
  static Desk d(k30MB);
  return d;
}

void BM_OpenNotepad30MB(benchmark::State& state) {
  Desk& d = Note30MB();
  for (auto _ : state) {
    d.OpenDay();
    state.PauseTiming();
    d.Key(rt::KeyEscape);  // Cancel: the note stays as it was
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenNotepad30MB)->Unit(benchmark::kMillisecond);

// 0: at the start, 1: in the middle, 2: at the end.
void BM_KeyIn30MBNote(benchmark::State& state) {
  Desk& d = Note30MB();
  d.OpenDay();
  rt::TextBox& tb = d.v->Form2->Text1;
  const int size = static_cast<int>(tb.Text().size());
  const int where = static_cast<int>(state.range(0));
  tb.SetSelStart(where == 0 ? 0 : where == 1 ? size / 2 : size);
  d.app.Refresh();
  for (auto _ : state) d.Type("x");
  state.SetLabel(where == 0 ? "at the start" : where == 1 ? "in the middle" : "at the end");
  d.Key(rt::KeyEscape);
}
BENCHMARK(BM_KeyIn30MBNote)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// OK right after opening (0) or after one typed key (1), which changes the
// note each time.
void BM_Ok30MBNote(benchmark::State& state) {
  Desk& d = Note30MB();
  bool odd = false;
  for (auto _ : state) {
    state.PauseTiming();
    d.OpenDay();
    if (state.range(0) != 0) {
      d.Key(rt::KeyEnd, rt::CtrlMask);
      d.Key(rt::KeyBack);  // the note keeps its length from one run to the next
      d.Type((odd = !odd) ? "x" : "y");
    }
    state.ResumeTiming();
    d.Press(d.v->Form2->Command5);
  }
  if (d.v->Form2->IsShown() || d.v->NoteCount != 1) std::abort();
  state.SetLabel(state.range(0) ? "after a key" : "unchanged");
}
BENCHMARK(BM_Ok30MBNote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 300 kB pasted into the Notepad of an empty day, decoded from the bytes a
// terminal sends (lines ended by CR) in reads of 4096 bytes, each read
// followed by the frame the run time draws.
void BM_Paste300k(benchmark::State& state) {
  std::string paste = Prose(300 * 1024);
  for (std::size_t i = 0; i + 1 < paste.size(); ++i)
    if (paste[i] == '\r' && paste[i + 1] == '\n') paste.erase(i + 1, 1);
  Desk d(0);
  for (auto _ : state) {
    d.OpenDay();
    for (std::size_t at = 0; at < paste.size(); at += 4096) {
      d.screen.Feed(std::string_view(paste).substr(at, 4096));
      d.app.Pump();
    }
    state.PauseTiming();
    if (d.v->Form2->Text1.Text().size() <= paste.size()) std::abort();
    d.Key(rt::KeyEscape);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Paste300k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
