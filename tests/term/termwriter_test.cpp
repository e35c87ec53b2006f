// The frame writer: the exact bytes it sends for a change from one frame to
// the next, on terminals of 16, 8 and no colours.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "term/termwriter.h"

namespace rt {
namespace {

std::string Visible(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\x1b')
      out += "\\e";
    else if (ch == '\r')
      out += "\\r";
    else if (ch == '\n')
      out += "\\n";
    else if (ch == '\t')
      out += "\\t";
    else if (ch == '\b')
      out += "\\b";
    else
      out += ch;
  }
  return out;
}

void Put(Grid& g, int row, int col, std::string_view text, int fg = LightGrey, int bg = Black) {
  for (std::size_t i = 0; i < text.size(); ++i)
    g.At(row, col + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(fg),
                                                static_cast<std::uint8_t>(bg)};
}

TermCaps Caps16() { return TermCaps{}; }

TermCaps Caps8() {
  TermCaps c;
  c.Colours = 8;
  return c;
}

TermCaps CapsMono() {
  TermCaps c;
  c.Colours = 0;
  return c;
}

TermCaps CapsTabs() {
  TermCaps c;
  c.Tabs = 8;
  return c;
}

TermCaps CapsRep() {
  TermCaps c;
  c.Rep = true;
  return c;
}

// xterm's: the VT100 line-drawing set by ESC ( 0, and REP.
TermCaps CapsLineDrawing() {
  TermCaps c = CapsRep();
  c.Acs = {{U'\u250C', 'l'}, {U'\u2500', 'q'}, {U'\u2510', 'k'}, {U'\u2502', 'x'}};
  c.EnterAcs = "\x1b(0";
  c.ExitAcs = "\x1b(B";
  c.AcsKeepsAscii = true;
  return c;
}

TermCaps CapsTerminfo() {
  TermCaps c;
  c.Ecma48 = false;
  c.Cha = false;
  c.Cup = [](int r, int c2) { return "<cup " + std::to_string(r) + " " + std::to_string(c2) + ">"; };
  for (int i = 0; i < 16; ++i) {
    c.SetFg[static_cast<std::size_t>(i)] = "<fg" + std::to_string(i) + ">";
    c.SetBg[static_cast<std::size_t>(i)] = "<bg" + std::to_string(i) + ">";
  }
  c.Sgr0 = "<sgr0>";
  c.Bold = "<bold>";
  c.Reverse = "<rev>";
  c.Clear = "<clear>";
  return c;
}

// A blank light grey on black screen is shown first; the bytes checked are
// those for the frame after it.
struct StepCase {
  const char* name;
  TermCaps (*caps)();
  std::function<void(Grid&)> change;
  const char* bytes;
};

const StepCase kSteps[] = {
    {"one changed cell", Caps16, [](Grid& g) { Put(g, 5, 10, "A"); }, "\x1b[6;11H\x1b[37mA"},
    {"a run", Caps16, [](Grid& g) { Put(g, 2, 3, "Hello"); }, "\x1b[3;4H\x1b[37mHello"},
    // Two unchanged blanks are cheaper sent again than skipped; 36 are not.
    {"skips ahead on the same row", Caps16,
     [](Grid& g) {
       Put(g, 1, 0, "A");
       Put(g, 1, 3, "B");
       Put(g, 1, 40, "C");
     },
     "\x1b[2H\x1b[37mA  B\x1b[36CC"},
    {"backwards and down by line feed", Caps16,
     [](Grid& g) {
       Put(g, 3, 5, "A");
       Put(g, 4, 5, "B");
     },
     "\x1b[4;6H\x1b[37mA\n\bB"},
    {"next row after the last column", Caps16,
     [](Grid& g) {
       Put(g, 0, 79, "A");
       Put(g, 1, 0, "B");
     },
     "\x1b[1;80H\x1b[37mA\r\nB"},
    {"colours combined, and only when they change", Caps16,
     [](Grid& g) {
       Put(g, 0, 0, "X", Yellow, Blue);
       Put(g, 0, 1, "Y", Red, Blue);
       Put(g, 0, 2, "Z", Red, Blue);
       Put(g, 0, 3, "W", BrightWhite, LightGrey);
       Put(g, 0, 4, "V", Black, Black);
     },
     "\x1b[H\x1b[93;44mX\x1b[31mYZ\x1b[97;47mW\x1b[30;40mV"},
    // A blank's text colour does not show, so none is sent for it.
    {"a blank after text", Caps16,
     [](Grid& g) {
       Put(g, 0, 0, "A", Yellow, Blue);
       Put(g, 0, 1, " ", BrightWhite, Blue);
       Put(g, 0, 2, " ", Black, Green);
       Put(g, 0, 3, "B", Yellow, Black);
     },
     "\x1b[H\x1b[93;44mA \x1b[42m \x1b[40mB"},
    {"box lines in UTF-8", Caps16,
     [](Grid& g) {
       g.At(0, 0).Ch = 218;
       g.At(0, 1).Ch = 196;
       g.At(0, 2).Ch = 191;
       g.At(1, 0).Ch = 1;
       g.At(1, 1).Ch = 255;
     },
     "\x1b[H\x1b[37m\u250C\u2500\u2510\r\n\u263A\u00A0"},
    {"a blank whose text colour alone changed is left alone", Caps16,
     [](Grid& g) { g.At(7, 7).Fg = Yellow; }, ""},
    {"bright text by bold with 8 colours", Caps8,
     [](Grid& g) {
       Put(g, 0, 0, "X", Yellow, LightBlue);
       Put(g, 0, 1, "Y", Brown, Blue);
       Put(g, 0, 2, "Z", Brown, BrightWhite);
     },
     "\x1b[H\x1b[1;33;44mX\x1b[0;33;44mY\x1b[47mZ"},
    {"dark on light reversed without colours", CapsMono,
     [](Grid& g) {
       Put(g, 0, 0, "AB", Black, LightGrey);
       Put(g, 0, 2, "C", BrightWhite, Black);
       Put(g, 0, 3, "D", LightGrey, Black);
     },
     "\x1b[7mAB\x1b[0;1mC\x1b[0mD"},
    // Two tabs and a blank where a cursor-forward would take five bytes.
    {"tabs where they are shorter", CapsTabs,
     [](Grid& g) {
       Put(g, 0, 1, "A");
       Put(g, 0, 17, "B");
     },
     "\x1b[1;2H\x1b[37mA\t\t B"},
    // A cell between in another colour is not sent again.
    {"terminfo's strings where they are not the usual ones", CapsTerminfo,
     [](Grid& g) {
       Put(g, 3, 4, "A", Yellow, Blue);
       Put(g, 3, 6, "B", Yellow, Blue);
       Put(g, 9, 0, "C", LightGrey, Black);
     },
     "<cup 3 4><fg11><bg4>A<cup 3 6>B\r\n\n\n\n\n\n<fg7><bg0>C"},
    // Up to three backspaces are shorter than a cursor-backward.
    {"back by backspaces", Caps16,
     [](Grid& g) {
       Put(g, 0, 5, "A");
       Put(g, 1, 3, "B");
     },
     "\x1b[1;6H\x1b[37mA\n\b\b\bB"},
    // Straight down by CUD where line feeds and a full move are longer.
    {"far down by a cursor-down", Caps16,
     [](Grid& g) {
       Put(g, 0, 5, "A");
       Put(g, 10, 6, "B");
     },
     "\x1b[1;6H\x1b[37mA\x1b[10BB"},
    // Rows of two colours: each colour down its column, then up by CUU to
    // the other, costs fewer bytes than two colour changes a row.
    {"a colour at a time where that is shorter", Caps16,
     [](Grid& g) {
       for (int r = 0; r < 4; ++r) {
         Put(g, r, 0, "1", LightBlue);
         Put(g, r, 2, "2", Red);
       }
     },
     "\x1b[H\x1b[94m1\r\n1\r\n1\r\n1\x1b[3A \x1b[31m2\n\b2\n\b2\n\b2"},
    // A run of one look is the first cell and a repeat, where that is shorter.
    {"a repeated glyph", CapsRep,
     [](Grid& g) {
       for (int c = 1; c < 71; ++c) g.At(0, c).Ch = 196;
       Put(g, 1, 0, "aaaaab");
       Put(g, 2, 0, "aaaaaab");
     },
     "\x1b[1;2H\x1b[37m\u2500\x1b[69b\r\naaaaab\r\na\x1b[5bb"},
    // Never into the last two columns.
    {"a repeat stops short of the row's end", CapsRep,
     [](Grid& g) { Put(g, 0, 70, std::string(10, 'z')); },
     "\x1b[1;71H\x1b[37mz\x1b[7bzz"},
    // Box glyphs by one byte each; letters below the set's own stay in it, the
    // others leave it; the set is left before the frame ends.
    {"the line-drawing set", CapsLineDrawing,
     [](Grid& g) {
       g.At(0, 0).Ch = 218;
       for (int c = 1; c < 9; ++c) g.At(0, c).Ch = 196;
       g.At(0, 9).Ch = 191;
       Put(g, 1, 0, "\xB3" "12 AB\xB3" "cd\xB3");
     },
     "\x1b[H\x1b[37m\x1b(0lq\x1b[7bk\r\nx12 ABx\x1b(Bcd\x1b(0x\x1b(B"},
};

class Step : public ::testing::TestWithParam<StepCase> {};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

TEST_P(Step, SendsExactlyTheChange) {
  const StepCase& c = GetParam();
  TermWriter w(c.caps());
  Grid before;
  w.Frame(before, {}, ScreenRows, ScreenCols);
  Grid after = before;
  c.change(after);
  EXPECT_EQ(Visible(w.Frame(after, {}, ScreenRows, ScreenCols)), Visible(c.bytes));
  // Once shown, the same frame again costs nothing.
  EXPECT_EQ(Visible(w.Frame(after, {}, ScreenRows, ScreenCols)), "");
}

INSTANTIATE_TEST_SUITE_P(TermWriter, Step, ::testing::ValuesIn(kSteps),
                         [](const auto& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p != 0; ++p) n += std::isalnum(*p) ? *p : '_';
                           return n;
                         });

TEST(TermWriter, WholeFrameWithoutBackgroundErase) {
  Grid g(2, 4);
  Put(g, 0, 0, "ab");
  Put(g, 1, 2, "cd");
  TermWriter w(Caps16());
  // Erased cells may take any background, so every cell is written.
  EXPECT_EQ(Visible(w.Frame(g, {}, 2, 4)), Visible("\x1b[0m\x1b[H\x1b[2J\x1b[37;40mab  \r\n  cd"));
  w.Invalidate();
  EXPECT_EQ(Visible(w.Frame(g, {}, 2, 4)), Visible("\x1b[0m\x1b[H\x1b[2J\x1b[37;40mab  \r\n  cd"));
}

TEST(TermWriter, WholeFrameClearsToTheCommonestBackground) {
  Grid g(ScreenRows, ScreenCols, Cell{' ', Black, LightGrey});
  Put(g, 24, 0, std::string(80, ' '), LightGrey, Black);
  Put(g, 3, 0, std::string(12, ' '), LightGrey, Blue);
  Put(g, 3, 12, "x", Black, LightGrey);
  TermCaps caps;
  caps.Bce = true;
  TermWriter w(caps);
  EXPECT_EQ(Visible(w.Frame(g, {}, ScreenRows, ScreenCols)),
            Visible("\x1b[0;47m\x1b[H\x1b[2J\n\n\n\x1b[44m\x1b[12X\x1b[12C\x1b[30;47mx\x1b[25H\x1b[40m\x1b[K"));
  // On a bigger terminal the rest stays black, and a line is not erased past the picture.
  TermWriter big(caps);
  const std::string out = big.Frame(g, {}, 30, 100);
  EXPECT_EQ(out.rfind("\x1b[0;40m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
}

TEST(TermWriter, CursorShownWhereAskedAndHiddenAgain) {
  TermWriter w(Caps16());
  Grid g;
  w.Frame(g, {}, ScreenRows, ScreenCols);
  EXPECT_EQ(Visible(w.Frame(g, {true, 3, 4}, ScreenRows, ScreenCols)), Visible("\x1b[4;5H\x1b[?25h"));
  EXPECT_EQ(Visible(w.Frame(g, {true, 3, 4}, ScreenRows, ScreenCols)), "");
  Put(g, 3, 4, "A");
  // Writing moves the cursor on; it is put back.
  EXPECT_EQ(Visible(w.Frame(g, {true, 3, 4}, ScreenRows, ScreenCols)), Visible("\x1b[37mA\b"));
  EXPECT_EQ(Visible(w.Frame(g, {}, ScreenRows, ScreenCols)), Visible("\x1b[?25l"));
}

TEST(TermWriter, BottomRightCellLeftAloneWhereWritingItWouldScroll) {
  TermCaps caps;
  caps.Xenl = false;
  caps.LastCell = false;
  TermWriter w(caps);
  Grid g;
  w.Frame(g, {}, ScreenRows, ScreenCols);
  Put(g, 24, 78, "AB");
  EXPECT_EQ(Visible(w.Frame(g, {}, ScreenRows, ScreenCols)), Visible("\b\x1b[37mA"));
  // Straight up from the last-but-one column; after the last column of
  // another row the cursor has wrapped: a full move follows.
  Put(g, 5, 79, "C");
  Put(g, 6, 1, "D");
  EXPECT_EQ(Visible(w.Frame(g, {}, ScreenRows, ScreenCols)), Visible("\x1b[19AC\x1b[7;2HD"));
}

}  // namespace
}  // namespace rt
