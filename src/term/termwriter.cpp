#include "term/termwriter.h"

#include <algorithm>
#include <utility>

#include "sys/cp437.h"

namespace rt {
namespace {

// PC colour order (blue = 1, red = 4) to the terminal's (red = 1, blue = 4).
constexpr int kTermColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int TermColour(int pc) { return kTermColour[pc & 7] + (pc & 8); }

bool LightPc(int pc) { return pc == LightGrey || pc >= DarkGrey; }

bool BlankByte(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

std::string Csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }

// CSI n C and the like, with the count left out where it is 1.
std::string CsiCount(int n, char final) { return n == 1 ? std::string("\x1b[") + final : Csi(n, final); }

}  // namespace

bool TermWriter::Look::SameAs(const Look& want) const {
  return Glyph != 0 && Glyph == want.Glyph && Bg == want.Bg && Reverse == want.Reverse &&
         (want.Blank() || (Fg == want.Fg && Bold == want.Bold));
}

TermWriter::TermWriter(TermCaps caps) : caps_(std::move(caps)) {}

void TermWriter::Invalidate(bool cursorShown) {
  valid_ = false;
  acs_ = 0;
  pen_ = Pen{};
  row_ = col_ = -1;
  cursorShown_ = cursorShown;
}

void TermWriter::LooksOf(const Grid& grid, int row, std::vector<Look>& out) const {
  out.resize(static_cast<std::size_t>(grid.Cols()));
  int runFg = LightGrey;
  for (int c = 0; c < grid.Cols(); ++c) {
    const Cell& cell = grid.At(row, c);
    Look& l = out[static_cast<std::size_t>(c)];
    l.Glyph = Cp437ToUnicode(cell.Ch);
    const int fg = cell.Fg & 15, bg = cell.Bg & 15;
    if (caps_.Colours == 16) {
      l.Fg = static_cast<std::int8_t>(TermColour(fg));
      l.Bg = static_cast<std::int8_t>(TermColour(bg));
      l.Bold = l.Reverse = false;
    } else if (caps_.Colours == 8) {
      // Bright text by bold; backgrounds lose their brightness.
      l.Fg = static_cast<std::int8_t>(TermColour(fg & 7));
      l.Bg = static_cast<std::int8_t>(TermColour(bg & 7));
      l.Bold = (fg & 8) != 0;
      l.Reverse = false;
    } else {
      // Light on dark stays plain, dark on light is reversed. A blank takes
      // the text colour before it, so that a word's gaps look like the word.
      const int eff = BlankByte(cell.Ch) && c > 0 ? runFg : fg;
      runFg = eff;
      l.Fg = l.Bg = -1;
      l.Reverse = LightPc(bg) && !LightPc(eff);
      l.Bold = (eff & 8) != 0;
    }
  }
}

bool TermWriter::PenFits(const Look& l) const {
  const bool colour = caps_.Colours > 0;
  if (pen_.Reverse != static_cast<int>(l.Reverse)) return false;
  if (colour && (pen_.Bg < 0 || pen_.Bg != l.Bg)) return false;
  if (l.Blank()) return true;
  return pen_.Bold == static_cast<int>(l.Bold) && (!colour || pen_.Fg == l.Fg);
}

void TermWriter::SetPen(const Look& l, std::string& out) {
  if (PenFits(l)) return;
  const bool colour = caps_.Colours > 0;
  // Attributes go off only all together.
  const bool off = pen_.Reverse != static_cast<int>(l.Reverse) && !l.Reverse;
  const bool boldOff = !l.Blank() && pen_.Bold != static_cast<int>(l.Bold) && !l.Bold;
  std::string params;
  auto add = [&](int n) {
    if (!params.empty()) params += ';';
    params += std::to_string(n);
  };
  if (off || boldOff || pen_.Reverse < 0) {
    if (caps_.Ecma48) {
      add(0);
    } else {
      out += caps_.Sgr0;
      if (!caps_.Acs.empty()) acs_ = -1;  // many a terminfo sgr0 leaves the line-drawing set too
    }
    pen_ = Pen{-1, -1, 0, 0};
  }
  if (!l.Blank() && l.Bold && pen_.Bold != 1) {
    if (caps_.Ecma48) add(1); else out += caps_.Bold;
    pen_.Bold = 1;
  }
  if (l.Reverse && pen_.Reverse != 1) {
    if (caps_.Ecma48) add(7); else out += caps_.Reverse;
    pen_.Reverse = 1;
  }
  if (colour && !l.Blank() && pen_.Fg != l.Fg) {
    if (caps_.Ecma48) add(l.Fg < 8 ? 30 + l.Fg : 90 + l.Fg - 8); else out += caps_.SetFg[static_cast<std::size_t>(l.Fg)];
    pen_.Fg = l.Fg;
  }
  if (colour && pen_.Bg != l.Bg) {
    if (caps_.Ecma48) add(l.Bg < 8 ? 40 + l.Bg : 100 + l.Bg - 8); else out += caps_.SetBg[static_cast<std::size_t>(l.Bg)];
    pen_.Bg = l.Bg;
  }
  if (!params.empty()) out += "\x1b[" + params + "m";
}

std::string TermWriter::FullMove(int row, int col) const {
  if (!caps_.Ecma48) return caps_.Cup(row, col);
  if (col == 0) return row == 0 ? std::string("\x1b[H") : Csi(row + 1, 'H');
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

char TermWriter::AcsByte(char32_t glyph) const {
  for (const auto& [g, b] : caps_.Acs)
    if (g == glyph) return b;
  return 0;
}

// Whether the glyph can be written as it is in the character set the
// terminal is in now: a box glyph by its byte in the line-drawing set, any
// glyph in UTF-8 in the standard set.
bool TermWriter::Writable(char32_t glyph) const {
  if (acs_ == 1) return AcsByte(glyph) != 0 || (caps_.AcsKeepsAscii && glyph >= U' ' && glyph < 0x5F);
  return acs_ == 0;
}

void TermWriter::PutGlyph(char32_t glyph, std::string& out) {
  if (acs_ == 1 && caps_.AcsKeepsAscii && glyph >= U' ' && glyph < 0x5F) {
    out += static_cast<char>(glyph);
    return;
  }
  if (const char b = AcsByte(glyph)) {
    if (acs_ != 1) out += caps_.EnterAcs;
    acs_ = 1;
    out += b;
    return;
  }
  if (acs_ != 0) out += caps_.ExitAcs;
  acs_ = 0;
  AppendUtf8(out, glyph);
}

// Writing the cells in between again, when the pen already fits them all.
std::optional<std::string> TermWriter::Resend(int row, int fromCol, int col) const {
  std::string s;
  for (int c = fromCol; c < col; ++c) {
    const Look& l = shown_[static_cast<std::size_t>(row * shownCols_ + c)];
    if (l.Glyph == 0 || !PenFits(l) || !Writable(l.Glyph)) return std::nullopt;
    if (acs_ == 1)
      s += AcsByte(l.Glyph) != 0 ? AcsByte(l.Glyph) : static_cast<char>(l.Glyph);
    else
      AppendUtf8(s, l.Glyph);
  }
  return s;
}

// How many cells after column c want exactly the look of cell c, so that
// REP can write them: never into the last two columns. libvterm (the
// terminal of several editors) wraps the character after a repeat that ends
// in the last-but-one column, and terminals differ on the last column's
// pending wrap.
int TermWriter::RepeatRun(const std::vector<Look>& want, int c, int cols) const {
  if (!caps_.Rep) return 0;
  const Look& w = want[static_cast<std::size_t>(c)];
  int end = c + 1;
  const int limit = std::min(cols, termCols_ - 2);
  while (end < limit) {
    const Look& n = want[static_cast<std::size_t>(end)];
    if (n.Glyph != w.Glyph || n.Bg != w.Bg || n.Reverse != w.Reverse || (!w.Blank() && (n.Fg != w.Fg || n.Bold != w.Bold)))
      break;
    ++end;
  }
  return end - c - 1;
}

// The cheapest way right along one row from a known column: the cells in
// between again, a cursor-forward, or tabs and then one of those.
std::optional<std::string> TermWriter::Forward(int row, int fromCol, int col) const {
  std::optional<std::string> best;
  auto consider = [&](std::optional<std::string> s) {
    if (s && (!best || s->size() < best->size())) best = std::move(s);
  };
  auto plain = [&](int from) {
    std::optional<std::string> s;
    if (from == col) return std::optional<std::string>(std::string());
    // A resend costs at least a byte a cell, so a long one never wins.
    if (col - from <= 8) s = Resend(row, from, col);
    if (caps_.Ecma48) {
      std::string cuf = CsiCount(col - from, 'C');
      if (!s || cuf.size() < s->size()) s = cuf;
    }
    return s;
  };
  consider(plain(fromCol));
  if (caps_.Tabs > 0) {
    const int stop = col / caps_.Tabs * caps_.Tabs;
    if (stop > fromCol)
      if (auto rest = plain(stop))
        consider(std::string(static_cast<std::size_t>(stop / caps_.Tabs - fromCol / caps_.Tabs), '\t') + *rest);
  }
  return best;
}

// The cheapest way along one row, or nothing when only a full move will do.
std::optional<std::string> TermWriter::Horizontal(int row, int fromCol, int col) const {
  std::optional<std::string> best;
  auto consider = [&](std::optional<std::string> s) {
    if (s && (!best || s->size() < best->size())) best = std::move(s);
  };
  const bool held = fromCol >= termCols_;  // after the last column; only absolute moves are sure
  if (fromCol == col) return std::string();
  if (!held && col > fromCol) consider(Forward(row, fromCol, col));
  if (!held && col < fromCol && caps_.Ecma48) consider(col == fromCol - 1 ? std::string("\b") : Csi(fromCol - col, 'D'));
  if (auto fromStart = Forward(row, 0, col)) consider("\r" + *fromStart);
  if (caps_.Ecma48 && caps_.Cha) consider(Csi(col + 1, 'G'));
  return best;
}

void TermWriter::MoveTo(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  std::string best = FullMove(row, col);
  auto consider = [&](const std::optional<std::string>& s) {
    if (s && s->size() < best.size()) best = *s;
  };
  if (row_ >= 0 && col_ >= 0) {
    if (row == row_) {
      consider(Horizontal(row, col_, col));
    } else if (row > row_ && row - row_ < static_cast<int>(best.size())) {
      // Line feeds go straight down: output processing is off.
      const std::string down(static_cast<std::size_t>(row - row_), '\n');
      if (auto h = Horizontal(row, 0, col)) consider("\r" + down + *h);
      if (col_ < termCols_)
        if (auto h = Horizontal(row, col_, col)) consider(down + *h);
    }
  }
  out += best;
  row_ = row;
  col_ = col;
}

void TermWriter::Redraw(const Grid& grid, int termRows, int termCols, std::string& out) {
  shownRows_ = grid.Rows();
  shownCols_ = grid.Cols();
  Look erased;
  erased.Glyph = U' ';
  if (caps_.Colours == 0 || caps_.Bce) {
    // Clear to the commonest background, which then needs no writing. Outside
    // a bigger terminal's 80 x 25 corner stays black.
    int bg = 0;
    if (caps_.Colours > 0 && termRows == grid.Rows() && termCols == grid.Cols()) {
      int count[16] = {};
      std::vector<Look> row;
      for (int r = 0; r < grid.Rows(); ++r) {
        LooksOf(grid, r, row);
        for (const Look& l : row) ++count[l.Bg];
      }
      bg = static_cast<int>(std::max_element(std::begin(count), std::end(count)) - std::begin(count));
    }
    erased.Bg = caps_.Colours > 0 ? static_cast<std::int8_t>(bg) : -1;
    SetPen(erased, out);
  } else {
    // Erased cells take the terminal's own background, which may be any.
    out += caps_.Ecma48 ? std::string("\x1b[0m") : caps_.Sgr0;
    pen_ = Pen{-1, -1, 0, 0};
    erased.Glyph = 0;
  }
  out += caps_.Ecma48 ? std::string("\x1b[H\x1b[2J") : caps_.Clear;
  shown_.assign(static_cast<std::size_t>(shownRows_ * shownCols_), erased);
  row_ = col_ = 0;
  valid_ = true;
}

std::string TermWriter::Frame(const Grid& grid, CursorState cursor, int termRows, int termCols) {
  std::string out;
  termCols_ = termCols;
  if (!valid_ || shownRows_ != grid.Rows() || shownCols_ != grid.Cols()) Redraw(grid, termRows, termCols, out);
  const int rows = std::min(grid.Rows(), termRows), cols = std::min(grid.Cols(), termCols);
  std::vector<Look> want;
  for (int r = 0; r < rows; ++r) {
    LooksOf(grid, r, want);
    Look* shown = &shown_[static_cast<std::size_t>(r * shownCols_)];
    for (int c = 0; c < cols; ++c) {
      const Look& w = want[static_cast<std::size_t>(c)];
      if (shown[c].SameAs(w)) continue;
      if (!caps_.LastCell && r == termRows - 1 && c == termCols - 1) {
        shown[c] = w;  // writing it would scroll the screen
        continue;
      }
      if (caps_.Bce && w.Glyph == U' ') {
        // A run of blanks is erased rather than written where that is shorter.
        int end = c + 1;
        while (end < cols && want[static_cast<std::size_t>(end)].Glyph == U' ' &&
               want[static_cast<std::size_t>(end)].Bg == w.Bg && want[static_cast<std::size_t>(end)].Reverse == w.Reverse)
          ++end;
        // Blanks already right at the run's end are left alone.
        while (end - 1 > c && shown[end - 1].SameAs(want[static_cast<std::size_t>(end - 1)])) --end;
        const bool toEnd = end == cols && cols == termCols;
        if ((toEnd && end - c > 3) || end - c > 9) {
          MoveTo(r, c, out);
          SetPen(w, out);
          out += toEnd ? std::string("\x1b[K") : Csi(end - c, 'X');
          for (int i = c; i < end; ++i) {
            shown[i] = w;
            shown[i].Fg = static_cast<std::int8_t>(pen_.Fg);
            shown[i].Bold = pen_.Bold == 1;
          }
          c = end - 1;
          continue;
        }
      }
      MoveTo(r, c, out);
      SetPen(w, out);
      const std::size_t before = out.size();
      PutGlyph(w.Glyph, out);
      const int glyphBytes = acs_ == 1 ? 1 : static_cast<int>(out.size() - before);
      int copies = 1;
      if (const int more = RepeatRun(want, c, cols); more > 0) {
        const std::string rep = Csi(more, 'b');
        if (static_cast<int>(rep.size()) < more * glyphBytes) {
          out += rep;
          copies += more;
        }
      }
      for (int i = c; i < c + copies; ++i) {
        shown[i] = w;
        if (w.Blank()) {
          shown[i].Fg = static_cast<std::int8_t>(pen_.Fg);
          shown[i].Bold = pen_.Bold == 1;
        }
      }
      col_ += copies;
      c += copies - 1;
      if (col_ >= termCols) {
        if (!caps_.Xenl) row_ = col_ = -1;  // it has wrapped to the next line
      }
    }
  }
  const bool show = cursor.Visible && cursor.Row >= 0 && cursor.Row < rows && cursor.Col >= 0 && cursor.Col < cols;
  if (show) {
    MoveTo(cursor.Row, cursor.Col, out);
    if (!cursorShown_) out += caps_.ShowCursor;
  } else if (cursorShown_) {
    out += caps_.HideCursor;
  }
  cursorShown_ = show;
  // Whatever the backend writes itself (a notice, the way out) is text.
  if (acs_ != 0) out += caps_.ExitAcs;
  acs_ = 0;
  return out;
}

}  // namespace rt
