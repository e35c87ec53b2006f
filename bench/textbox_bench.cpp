// Typing into and scrolling a 300 kB text in a Notepad-sized box, each step
// followed by a paint as the run time does after every event; and listing a
// directory of 10,000 files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui/lists.h"
#include "ui/textbox.h"

namespace {

// About 300 kB of prose: lines of words ended by CR LF, or one long paragraph.
std::string Prose(bool paragraphs) {
  static const char* words[] = {"calendar", "note", "the", "of", "meeting", "tomorrow", "and", "bring", "papers", "at"};
  std::string s;
  int w = 0, inLine = 0;
  while (s.size() < 300 * 1024) {
    s += words[w++ % 10];
    if (paragraphs && ++inLine == 11) {
      s += "\r\n";
      inLine = 0;
    } else {
      s += ' ';
    }
  }
  return s;
}

struct Box {
  rt::TextBox tb;
  rt::Grid grid{25, 80};
  explicit Box(bool paragraphs) {
    tb.MultiLine = tb.ScrollBars = tb.BorderStyle = true;
    tb.Width = 55;
    tb.Height = 16;
    tb.SetText(Prose(paragraphs));
  }
  void Paint() {
    rt::Canvas cv(grid, {2, 13, 16, 55}, {2, 13, 16, 55});
    tb.Paint(cv, true);
    benchmark::DoNotOptimize(tb.Cursor());
  }
};

void BM_TypeInMiddle(benchmark::State& state) {
  Box b(state.range(0) != 0);
  b.tb.SetSelStart(static_cast<int>(b.tb.Text().size() / 2));
  for (auto _ : state) {
    b.tb.OnKey(rt::KeyEvent{0, 0, 'x'});
    b.Paint();
  }
  state.SetLabel(state.range(0) ? "lines of 11 words" : "one 300 kB line");
}
BENCHMARK(BM_TypeInMiddle)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_EnterAndBackspaceInMiddle(benchmark::State& state) {
  Box b(true);
  b.tb.SetSelStart(static_cast<int>(b.tb.Text().size() / 2));
  for (auto _ : state) {
    b.tb.OnKey(rt::KeyEvent{rt::KeyReturn, 0, 0});
    b.Paint();
    b.tb.OnKey(rt::KeyEvent{rt::KeyBack, 0, 0});
    b.Paint();
  }
}
BENCHMARK(BM_EnterAndBackspaceInMiddle)->Unit(benchmark::kMicrosecond);

void BM_PageDown(benchmark::State& state) {
  Box b(state.range(0) != 0);
  for (auto _ : state) {
    if (b.tb.SelStart() >= static_cast<int>(b.tb.Text().size())) b.tb.SetSelStart(0);
    b.tb.OnKey(rt::KeyEvent{rt::KeyPageDown, 0, 0});
    b.Paint();
  }
  state.SetLabel(state.range(0) ? "lines of 11 words" : "one 300 kB line");
}
BENCHMARK(BM_PageDown)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_CaretDown(benchmark::State& state) {
  Box b(true);
  for (auto _ : state) {
    if (b.tb.SelStart() >= static_cast<int>(b.tb.Text().size()) - 100) b.tb.SetSelStart(0);
    b.tb.OnKey(rt::KeyEvent{rt::KeyDown, 0, 0});
    b.Paint();
  }
}
BENCHMARK(BM_CaretDown)->Unit(benchmark::kMicrosecond);

void BM_SetText300k(benchmark::State& state) {
  const std::string text = Prose(true);
  rt::TextBox tb;
  tb.MultiLine = tb.ScrollBars = true;
  tb.Width = 55;
  tb.Height = 16;
  for (auto _ : state) {
    tb.SetText(text);
    tb.SetText("");
  }
}
BENCHMARK(BM_SetText300k)->Unit(benchmark::kMillisecond);

// A 30 MB note moved into a Notepad-sized box and drawn (the box's own work:
// the rows it shows), and copying the same bytes into new memory (what giving the box
// a text of its own costs before that).
std::string Prose30MB() {
  std::string s;
  const std::string lines = Prose(true);
  while (s.size() < (30u << 20)) s += lines;
  s.resize(30u << 20);
  return s;
}

// Given the text and shown at its start (range 0), where the box lays out
// only the rows it shows, or at its end by Ctrl+End (range 1), every row.
void BM_SetText30MB(benchmark::State& state) {
  const std::string text = Prose30MB();
  Box b(true);
  for (auto _ : state) {
    state.PauseTiming();
    b.tb.SetText("");
    std::string copy = text;
    state.ResumeTiming();
    b.tb.SetText(std::move(copy));
    if (state.range(0) == 1) b.tb.OnKey(rt::KeyEvent{rt::KeyEnd, rt::CtrlMask, 0});
    b.Paint();
  }
}
BENCHMARK(BM_SetText30MB)->Arg(0)->Arg(1)->ArgName("at_end")->Unit(benchmark::kMillisecond);

void BM_Copy30MB(benchmark::State& state) {
  const std::string text = Prose30MB();
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
    state.PauseTiming();
    copy = std::string();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Copy30MB)->Unit(benchmark::kMillisecond);

void BM_FileList10000(benchmark::State& state) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/vesta_bench_XXXXXX";
  if (!::mkdtemp(tmpl)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const fs::path dir = tmpl;
  for (int i = 0; i < 10000; ++i) std::ofstream(dir / ("file" + std::to_string(i) + ".txt"));
  rt::FileList f;
  f.Width = 22;
  f.Height = 19;
  for (auto _ : state) {
    f.SetPath(dir.string());
    benchmark::DoNotOptimize(f.ListCount());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_FileList10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
