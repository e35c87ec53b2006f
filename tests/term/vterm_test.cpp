// The frame writer's bytes as a terminal emulator (libvterm) shows them: after
// every frame of a long run of random changes, every cell on its screen has
// the frame's glyph and colours, whatever shortcuts the writer took (repeats,
// the line-drawing set, tabs, erasing, cursor motions).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "support/emulator.h"
#include "sys/cp437.h"
#include "term/termwriter.h"

namespace rt {
namespace {

using vtest::Difference;
using vtest::Emulator;
using vtest::Visible;

// The PC box glyphs, which the line-drawing set draws with one byte each.
constexpr std::uint8_t kBox[] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5};

TermCaps Xterm() {
  TermCaps c;
  c.Bce = true;
  c.Tabs = 8;
  c.Rep = true;
  static constexpr char kVt100[] = "lkmjqxtuwvn";
  for (std::size_t i = 0; i < sizeof kBox; ++i) c.Acs.emplace_back(Cp437ToUnicode(kBox[i]), kVt100[i]);
  c.EnterAcs = "\x1b(0";
  c.ExitAcs = "\x1b(B";
  c.AcsKeepsAscii = true;
  return c;
}

struct CapsCase {
  const char* name;
  TermCaps (*caps)();
  const char* setup;  // what the backend sends before the first frame
};

const CapsCase kCases[] = {
    {"Plain", [] { return TermCaps{}; }, ""},
    {"Repeat", [] {
       TermCaps c;
       c.Rep = true;
       return c;
     }, ""},
    {"XtermLineDrawing", Xterm, ""},
    {"ShiftedLineDrawing", [] {
       TermCaps c = Xterm();
       c.EnterAcs = "\x0e";
       c.ExitAcs = "\x0f";
       return c;
     }, "\x1b)0"},
    // As tmux and screen describe themselves: tabs, but no erasing in colour,
    // no repeat and no line-drawing set in UTF-8.
    {"NoEraseNoRepeat", [] {
       TermCaps c;
       c.Tabs = 8;
       return c;
     }, ""},
    {"LineDrawingNotVt100", [] {
       // A set whose letters are not the VT100's: text stays out of it.
       TermCaps c = Xterm();
       c.AcsKeepsAscii = false;
       return c;
     }, ""},
};

void PrintTo(const CapsCase& c, std::ostream* os) { *os << c.name; }

class WriterOnEmulator : public ::testing::TestWithParam<CapsCase> {};

// A month-view-like frame: boxes and captions on grey, then random edits.
TEST_P(WriterOnEmulator, EveryFrameShowsExactly) {
  Emulator e;
  e.Feed(GetParam().setup);
  TermWriter w(GetParam().caps());
  w.Invalidate(false);
  std::mt19937 rng(20261224);
  const std::uint8_t glyphs[] = {' ', ' ', ' ', 'a', 'q', 'x', 'l', 'Z', '5', '_', '~', '{', 0xDA, 0xBF,
                                 0xC0, 0xD9, 0xC4, 0xC4, 0xC4, 0xB3, 0xC5, 0x82, 0xFE, 0xB0, 0xFF, 0};
  Grid g(ScreenRows, ScreenCols, Cell{' ', Black, LightGrey});
  for (int c = 1; c < 71; ++c) g.At(2, c) = g.At(24, c) = Cell{0xC4, LightBlue, LightGrey};
  for (int r = 3; r < 24; ++r) g.At(r, 0) = g.At(r, 71) = Cell{0xB3, LightBlue, LightGrey};
  for (std::size_t i = 0; i < 9; ++i) g.At(0, 29 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>("December "[i]), Black, LightGrey};
  for (int frame = 0; frame < 300; ++frame) {
    const std::string bytes = w.Frame(g, CursorState{}, ScreenRows, ScreenCols);
    e.Feed(bytes);
    const std::string diff = Difference(e, g);
    ASSERT_EQ(diff, "") << "frame " << frame << " after " << Visible(bytes);
    // The next frame: a few runs of one look (which repeats can write) and
    // scattered cells; every other frame in a few colours on two backgrounds,
    // which the writer may write a colour at a time.
    const int edits = 1 + static_cast<int>(rng() % (frame % 2 == 0 ? 6 : 24));
    for (int i = 0; i < edits; ++i) {
      static constexpr std::uint8_t kFew[] = {Black, LightBlue, Red};
      const bool few = frame % 2 == 1;
      const Cell cell{glyphs[rng() % sizeof glyphs], few ? kFew[rng() % 3] : static_cast<std::uint8_t>(rng() % 16),
                      static_cast<std::uint8_t>(few ? (rng() % 4 == 0 ? Blue : LightGrey)
                                                    : rng() % 3 == 0 ? rng() % 16 : LightGrey)};
      const int r = static_cast<int>(rng() % ScreenRows), c = static_cast<int>(rng() % ScreenCols);
      const int len = rng() % 2 == 0 ? 1 : 1 + static_cast<int>(rng() % 40);
      for (int k = c; k < std::min(ScreenCols, c + len); ++k) g.At(r, k) = cell;
    }
  }
}

// Rows below a smaller terminal's last are drawn once it grows to show them,
// though the frame's cells are the same.
TEST(WriterOnEmulatorGrowing, RowsNotShownBeforeAreDrawn) {
  Grid g(ScreenRows, ScreenCols, Cell{' ', Black, LightGrey});
  for (int r = 0; r < ScreenRows; ++r) g.At(r, r) = Cell{'#', Red, LightGrey};
  for (const TermCaps& caps : {TermCaps{}, Xterm()}) {
    TermWriter w(caps);
    Emulator e;
    e.Feed(w.Frame(g, CursorState{}, 20, ScreenCols));
    EXPECT_EQ(w.Frame(g, CursorState{}, 20, ScreenCols), "");
    e.Feed(w.Frame(g, CursorState{}, ScreenRows, ScreenCols));
    EXPECT_EQ(Difference(e, g), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, WriterOnEmulator, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rt
