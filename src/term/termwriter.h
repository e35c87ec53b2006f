// Turns the next frame into the bytes a terminal needs: only the cells that
// look different from what it shows, the shortest cursor motion to each, fg and
// bg in one colour sequence, and a colour only when it changes. Where a frame
// has text of several colours, it is also written a colour at a time, and the
// shorter of the two is sent. No I/O here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "term/backend.h"
#include "term/screen.h"

namespace rt {

// What the terminal can do, from its terminfo entry.
struct TermCaps {
  int Colours = 16;      // 16, 8 (bright text by bold, no bright backgrounds), or 0 (bold and reverse)
  bool Ecma48 = true;    // cursor and attribute strings are the ECMA-48 ones: CUF, CR/LF, one SGR
  bool Cha = true;       // ECMA-48 column moves (CSI n G)
  bool Bce = false;      // erasing (CSI K, CSI n X, clear) fills with the current background
  bool Xenl = true;      // the last column holds the cursor until the next character
  bool LastCell = true;  // the bottom-right cell can be written without scrolling
  int Tabs = 0;          // a tab goes to the next multiple of this column; 0: no tabs
  std::string ShowCursor = "\x1b[?25h", HideCursor = "\x1b[?25l";
  // ECMA-48 REP (CSI n b): the character just written, n more times.
  bool Rep = false;
  // The line-drawing character set: each box glyph the terminal draws from it
  // with one byte, and the strings into and out of that set. Empty where the
  // terminal has none, or where terminfo says it ignores it in UTF-8 mode.
  std::vector<std::pair<char32_t, char>> Acs;
  std::string EnterAcs, ExitAcs;
  // The line-drawing set is the VT100's own (its box glyphs are l k m j q x
  // ...), which leaves the characters below 0x5F as they are.
  bool AcsKeepsAscii = false;
  // Used when Ecma48 is false: terminfo's own strings.
  std::function<std::string(int row, int col)> Cup;
  std::array<std::string, 16> SetFg, SetBg;  // by terminal colour number
  std::string Sgr0, Bold, Reverse, Clear;
};

class TermWriter {
 public:
  explicit TermWriter(TermCaps caps);
  // Forget what the terminal shows, its pen and its cursor; the next frame is
  // drawn whole. `cursorShown` is whether the cursor is visible now; the
  // terminal is in its standard character set (the backend's set-up says so).
  void Invalidate(bool cursorShown = false);
  // The bytes that make the terminal (termRows x termCols) show `grid` at its
  // top left, with the cursor as asked.
  std::string Frame(const Grid& grid, CursorState cursor, int termRows, int termCols);
  const TermCaps& Caps() const { return caps_; }
  bool CursorShown() const { return cursorShown_; }

  // One cell as the terminal shows it. Colours are terminal numbers, -1 for
  // unknown; a blank's foreground and bold do not show, so they never count.
  struct Look {
    char32_t Glyph = 0;  // 0: unknown
    std::int8_t Fg = -1, Bg = -1;
    bool Bold = false, Reverse = false;
    bool Blank() const { return Glyph == U' ' || Glyph == U'\u00A0'; }
    bool SameAs(const Look& want) const;
  };

 private:
  struct Pen {
    int Fg = -1, Bg = -1;  // -1: unknown or the terminal's default
    int Bold = -1, Reverse = -1;
  };
  // One way along a row: a carriage return or not, tabs, then the rest by
  // writing the cells again (R), a cursor-forward (C), backward (D), or to
  // the column (G); cost INT_MAX: none.
  struct Along {
    int cost = 2147483647;
    bool cr = false;
    int tabs = 0;
    char tail = 0;
    int from = 0;
  };
  void LooksOf(const Grid& grid);
  bool PenFits(const Look& l) const;
  void SetPen(const Look& l, std::string& out);
  void MoveTo(int row, int col, std::string& out);
  Along Horizontal(int row, int fromCol, int col) const;
  Along Forward(int row, int fromCol, int col) const;
  int ResendCost(int row, int fromCol, int col) const;
  void AppendResend(int row, int fromCol, int col, std::string& out) const;
  void AppendAlong(int row, int col, const Along& a, std::string& out) const;
  const std::string& CupString(int row, int col);
  int FullMoveCost(int row, int col);
  void AppendFullMove(int row, int col, std::string& out);
  char AcsByte(char32_t glyph) const;
  bool Writable(char32_t glyph) const;
  void PutGlyph(char32_t glyph, std::string& out);
  int Layers(int rows, int cols);
  void Paint(int layer, int rows, int cols, std::string& out);
  void Redraw(const Grid& grid, int termRows, int termCols, std::string& out);

  TermCaps caps_;
  std::array<char, 128> acsBox_{};  // the line-drawing byte of U+2500 + i
  std::array<Look, 256> colours_{};  // the look of PC colours fg * 16 + bg, glyph aside
  std::vector<Look> shown_;  // shownRows_ x shownCols_, row by row
  std::vector<Look> want_;   // the frame being written, alike
  // Per cell of the frame being written: 0 written or right already, else
  // 1 + the layer (cells of one text look and whatever blanks join them).
  std::vector<std::uint8_t> todo_;
  std::vector<std::uint32_t> rowMask_;  // per row: the layers it has to write (bit k: layer k)
  std::vector<Cell> last_;  // the last frame's cells
  std::vector<std::uint8_t> rowSame_;  // per row: its cells are the last frame's
  int lastCols_ = 0;
  bool clean_ = false;  // the terminal shows all of the last frame
  int penChanges_ = 0;
  std::vector<Look> saved_;  // shown_ before the first way of writing a frame is tried
  std::vector<std::string> cup_;  // terminfo's cursor moves, by cell, made on first use
  int shownRows_ = 0, shownCols_ = 0;
  bool valid_ = false;
  Pen pen_;
  int termCols_ = ScreenCols;
  int row_ = -1, col_ = -1;  // the cursor; -1 unknown; col_ == termCols: held in the last column
  bool cursorShown_ = false;
  int acs_ = 0;  // the terminal is in the line-drawing set: 1, not: 0, unknown: -1
};

}  // namespace rt
