#include "term/termwriter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "sys/cp437.h"

namespace rt {
namespace {

// PC colour order (blue = 1, red = 4) to the terminal's (red = 1, blue = 4).
constexpr int kTermColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int TermColour(int pc) { return kTermColour[pc & 7] + (pc & 8); }

bool LightPc(int pc) { return pc == LightGrey || pc >= DarkGrey; }

bool BlankByte(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (k > 0) out += digits[--k];
}

void AppendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  AppendNumber(out, n);
  out += final;
}

// CSI n C and the like, with the count left out where it is 1.
void AppendCsiCount(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final;
}

int Digits(int n) {
  int d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

int CsiCost(int n) { return 3 + Digits(n); }

int CsiCountCost(int n) { return n == 1 ? 3 : CsiCost(n); }

int Utf8Size(char32_t u) { return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4; }

// A text look: glyph aside, what a cell needs of the pen.
bool SameText(const TermWriter::Look& a, const TermWriter::Look& b) {
  return a.Fg == b.Fg && a.Bg == b.Bg && a.Bold == b.Bold && a.Reverse == b.Reverse;
}

}  // namespace

bool TermWriter::Look::SameAs(const Look& want) const {
  // Most cells are alike in every part.
  static_assert(sizeof(Look) == sizeof(std::uint64_t));
  std::uint64_t a, b;
  std::memcpy(&a, this, sizeof a);
  std::memcpy(&b, &want, sizeof b);
  if (a == b) return Glyph != 0;
  return Glyph != 0 && Glyph == want.Glyph && Bg == want.Bg && Reverse == want.Reverse &&
         (want.Blank() || (Fg == want.Fg && Bold == want.Bold));
}

TermWriter::TermWriter(TermCaps caps) : caps_(std::move(caps)) {
  for (const auto& [g, b] : caps_.Acs)
    if (g >= 0x2500 && g < 0x2580) acsBox_[g - 0x2500] = b;
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 16; ++bg) {
      Look& l = colours_[static_cast<std::size_t>(fg << 4 | bg)];
      if (caps_.Colours == 16) {
        l.Fg = static_cast<std::int8_t>(TermColour(fg));
        l.Bg = static_cast<std::int8_t>(TermColour(bg));
      } else {
        // Bright text by bold; backgrounds lose their brightness.
        l.Fg = static_cast<std::int8_t>(TermColour(fg & 7));
        l.Bg = static_cast<std::int8_t>(TermColour(bg & 7));
        l.Bold = (fg & 8) != 0;
      }
    }
}

void TermWriter::Invalidate(bool cursorShown) {
  valid_ = false;
  acs_ = 0;
  pen_ = Pen{};
  row_ = col_ = -1;
  cursorShown_ = cursorShown;
}

// The looks of the frame's cells; a row whose cells are those of the last
// frame keeps its looks and is marked so.
void TermWriter::LooksOf(const Grid& grid) {
  const int rows = grid.Rows(), cols = grid.Cols();
  const std::size_t size = static_cast<std::size_t>(rows * cols);
  const bool same = want_.size() == size && lastCols_ == cols;
  want_.resize(size);
  last_.resize(size);
  lastCols_ = cols;
  rowSame_.assign(static_cast<std::size_t>(rows), 0);
  for (int r = 0; r < rows; ++r) {
    const Cell* cells = &grid.At(r, 0);
    Cell* last = &last_[static_cast<std::size_t>(r * cols)];
    if (same && std::equal(cells, cells + cols, last)) {
      rowSame_[static_cast<std::size_t>(r)] = 1;
      continue;
    }
    std::copy(cells, cells + cols, last);
    Look* l = &want_[static_cast<std::size_t>(r * cols)];
    if (caps_.Colours > 0) {
      for (int c = 0; c < cols; ++c, ++l) {
        *l = colours_[(cells[c].Fg & 15) << 4 | (cells[c].Bg & 15)];
        l->Glyph = Cp437ToUnicode(cells[c].Ch);
      }
      continue;
    }
    int runFg = LightGrey;
    for (int c = 0; c < cols; ++c, ++l) {
      const Cell& cell = cells[c];
      l->Glyph = Cp437ToUnicode(cell.Ch);
      const int fg = cell.Fg & 15, bg = cell.Bg & 15;
      // Light on dark stays plain, dark on light is reversed. A blank takes
      // the text colour before it, so that a word's gaps look like the word.
      const int eff = BlankByte(cell.Ch) && c > 0 ? runFg : fg;
      runFg = eff;
      l->Fg = l->Bg = -1;
      l->Reverse = LightPc(bg) && !LightPc(eff);
      l->Bold = (eff & 8) != 0;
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
  bool any = false;
  auto add = [&](int n) {
    if (caps_.Ecma48) {
      out += any ? ';' : '\x1b';
      if (!any) out += '[';
      AppendNumber(out, n);
      any = true;
    }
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
  if (any) out += 'm';
  ++penChanges_;
}

// The absolute move; terminfo's string for a cell is made once.
const std::string& TermWriter::CupString(int row, int col) {
  if (cup_.size() != shown_.size()) cup_.assign(shown_.size(), std::string());
  std::string& s = cup_[static_cast<std::size_t>(row * shownCols_ + col)];
  if (s.empty()) s = caps_.Cup(row, col);
  return s;
}

int TermWriter::FullMoveCost(int row, int col) {
  if (!caps_.Ecma48) return static_cast<int>(CupString(row, col).size());
  if (col == 0) return row == 0 ? 3 : CsiCost(row + 1);
  return 4 + Digits(row + 1) + Digits(col + 1);
}

void TermWriter::AppendFullMove(int row, int col, std::string& out) {
  if (!caps_.Ecma48) {
    out += CupString(row, col);
    return;
  }
  out += "\x1b[";
  if (col == 0) {
    if (row > 0) AppendNumber(out, row + 1);
  } else {
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, col + 1);
  }
  out += 'H';
}
char TermWriter::AcsByte(char32_t glyph) const {
  if (glyph >= 0x2500 && glyph < 0x2580) return acsBox_[glyph - 0x2500];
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

// The bytes of writing the cells in between again, when the pen already
// fits them all; -1 when it does not.
int TermWriter::ResendCost(int row, int fromCol, int col) const {
  const Look* l = &shown_[static_cast<std::size_t>(row * shownCols_ + fromCol)];
  int cost = 0;
  for (int c = fromCol; c < col; ++c, ++l) {
    if (l->Glyph == 0 || !PenFits(*l) || !Writable(l->Glyph)) return -1;
    cost += acs_ == 1 ? 1 : Utf8Size(l->Glyph);
  }
  return cost;
}

void TermWriter::AppendResend(int row, int fromCol, int col, std::string& out) const {
  const Look* l = &shown_[static_cast<std::size_t>(row * shownCols_ + fromCol)];
  for (int c = fromCol; c < col; ++c, ++l) {
    if (acs_ == 1) {
      const char b = AcsByte(l->Glyph);
      out += b != 0 ? b : static_cast<char>(l->Glyph);
    } else {
      AppendUtf8(out, l->Glyph);
    }
  }
}

// The cheapest way right along one row from a known column: the cells in
// between again, a cursor-forward, or tabs and then one of those.
TermWriter::Along TermWriter::Forward(int row, int fromCol, int col) const {
  auto plain = [&](int from, int tabs) {
    Along a;
    a.tabs = tabs;
    a.from = from;
    if (from == col) {
      a.cost = tabs;
      return a;
    }
    int cost = INT_MAX;
    if (caps_.Ecma48) {
      cost = CsiCountCost(col - from);
      a.tail = 'C';
    }
    // A resend costs at least a byte a cell, so a long one never wins.
    if (col - from <= 8 && col - from <= cost) {
      const int resend = ResendCost(row, from, col);
      if (resend >= 0 && resend <= cost) {
        cost = resend;
        a.tail = 'R';
      }
    }
    if (cost != INT_MAX) a.cost = tabs + cost;
    return a;
  };
  Along best = plain(fromCol, 0);
  if (caps_.Tabs > 0) {
    const int stop = col / caps_.Tabs * caps_.Tabs;
    if (stop > fromCol) {
      const Along tabs = plain(stop, stop / caps_.Tabs - fromCol / caps_.Tabs);
      if (tabs.cost < best.cost) best = tabs;
    }
  }
  return best;
}

// The cheapest way along one row; its cost is INT_MAX where only a full
// move will do.
TermWriter::Along TermWriter::Horizontal(int row, int fromCol, int col) const {
  Along best;
  if (fromCol == col) {
    best.cost = 0;
    return best;
  }
  const bool held = fromCol >= termCols_;  // after the last column; only absolute moves are sure
  if (!held && col > fromCol) best = Forward(row, fromCol, col);
  if (!held && col < fromCol && caps_.Ecma48) {
    // Backspaces, up to three, are shorter than a cursor-backward.
    const int back = fromCol - col, cost = back <= 3 ? back : CsiCost(back);
    if (cost < best.cost) {
      best = Along{cost, false, 0, 'D', fromCol};
    }
  }
  const Along fromStart = Forward(row, 0, col);
  if (fromStart.cost != INT_MAX && fromStart.cost + 1 < best.cost) {
    best = fromStart;
    best.cost += 1;
    best.cr = true;
  }
  if (caps_.Ecma48 && caps_.Cha && CsiCost(col + 1) < best.cost) best = Along{CsiCost(col + 1), false, 0, 'G', 0};
  return best;
}

void TermWriter::AppendAlong(int row, int col, const Along& a, std::string& out) const {
  if (a.cr) out += '\r';
  out.append(static_cast<std::size_t>(a.tabs), '\t');
  switch (a.tail) {
    case 'R':
      AppendResend(row, a.from, col, out);
      break;
    case 'C':
      AppendCsiCount(out, col - a.from, 'C');
      break;
    case 'D':
      if (a.from - col <= 3) out.append(static_cast<std::size_t>(a.from - col), '\b');
      else AppendCsi(out, a.from - col, 'D');
      break;
    case 'G':
      AppendCsi(out, col + 1, 'G');
      break;
    default:
      break;
  }
}

void TermWriter::MoveTo(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  int best = FullMoveCost(row, col);
  char way = 'H';  // H: full move; else the rows by n, then along the row
  int n = 0;
  Along along;
  auto consider = [&](char w, int k, int cost, const Along& a) {
    if (a.cost != INT_MAX && cost + a.cost < best) {
      best = cost + a.cost;
      way = w;
      n = k;
      along = a;
    }
  };
  if (row_ >= 0 && col_ >= 0) {
    const bool held = col_ >= termCols_;
    if (row == row_) {
      consider(0, 0, 0, Horizontal(row, col_, col));
    } else if (row > row_) {
      // Line feeds go straight down: output processing is off.
      const int down = row - row_;
      const Along on = held ? Along{} : Horizontal(row, col_, col);
      if (down < best) {
        consider('r', down, down + 1, Horizontal(row, 0, col));
        consider('n', down, down, on);
      }
      if (caps_.Ecma48 && down > 2) consider('B', down, CsiCountCost(down), on);
    } else if (caps_.Ecma48 && !held) {
      consider('A', row_ - row, CsiCountCost(row_ - row), Horizontal(row, col_, col));
    }
  }
  switch (way) {
    case 'H':
      AppendFullMove(row, col, out);
      break;
    case 'r':
      out += '\r';
      [[fallthrough]];
    case 'n':
      out.append(static_cast<std::size_t>(n), '\n');
      break;
    case 'A':
    case 'B':
      AppendCsiCount(out, n, way);
      break;
    default:
      break;
  }
  if (way != 'H') AppendAlong(row, col, along, out);
  row_ = row;
  col_ = col;
}
void TermWriter::Redraw(const Grid& grid, int termRows, int termCols, std::string& out) {
  if (shownCols_ != grid.Cols()) cup_.clear();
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
      for (const Look& l : want_) ++count[l.Bg];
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
  clean_ = false;
  row_ = col_ = 0;
  valid_ = true;
}

// Gives each cell to write a layer: text of one look, and the blanks beside
// it. Returns the number of layers; 0 where there are too many to keep apart.
int TermWriter::Layers(int rows, int cols) {
  constexpr int kMost = 16;
  Look keys[kMost];
  int n = 0;
  auto layerOf = [&](const Look& l) {
    for (int k = 0; k < n; ++k)
      if (SameText(keys[k], l)) return k;
    if (n == kMost) return -1;
    keys[n] = l;
    return n++;
  };
  for (int r = 0; r < rows; ++r) {
    std::uint8_t* todo = &todo_[static_cast<std::size_t>(r * shownCols_)];
    const Look* want = &want_[static_cast<std::size_t>(r * shownCols_)];
    if (rowMask_[static_cast<std::size_t>(r)] == 0) continue;
    bool blanks = false;
    for (int c = 0; c < cols; ++c) {
      if (todo[c] == 0) continue;
      if (want[c].Blank()) {
        blanks = true;
        continue;
      }
      const int k = layerOf(want[c]);
      if (k < 0) return 0;
      todo[c] = static_cast<std::uint8_t>(k + 1);
    }
    if (!blanks) continue;
    // A blank goes with the text it touches on the left, else on the right,
    // else with any text on its background.
    std::uint8_t pending[512];
    const int span = std::min(cols, 512);
    for (int c = 0; c < span; ++c) pending[c] = todo[c] != 0 && want[c].Blank();
    auto joins = [&](int c, int from) {
      if (todo[from] == 0 || pending[from]) return false;
      const Look& k = keys[todo[from] - 1];
      return k.Bg == want[c].Bg && k.Reverse == want[c].Reverse;
    };
    for (int c = 1; c < span; ++c)
      if (pending[c] && joins(c, c - 1)) {
        todo[c] = todo[c - 1];
        pending[c] = 0;
      }
    for (int c = span - 2; c >= 0; --c)
      if (pending[c] && joins(c, c + 1)) {
        todo[c] = todo[c + 1];
        pending[c] = 0;
      }
    for (int c = 0; c < span; ++c) {
      if (!pending[c]) continue;
      int k = 0;
      while (k < n && !(keys[k].Bg == want[c].Bg && keys[k].Reverse == want[c].Reverse)) ++k;
      if (k == n) {
        k = layerOf(want[c]);
        if (k < 0) return 0;
      }
      todo[c] = static_cast<std::uint8_t>(k + 1);
    }
  }
  for (int r = 0; r < rows; ++r) {
    std::uint32_t& mask = rowMask_[static_cast<std::size_t>(r)];
    if (mask == 0) continue;
    const std::uint8_t* todo = &todo_[static_cast<std::size_t>(r * shownCols_)];
    mask = 0;
    for (int c = 0; c < cols; ++c)
      if (todo[c] != 0) mask |= 1u << (todo[c] - 1);
  }
  return n;
}

// Writes the cells still to write, of one layer or (layer < 0) all of them,
// row by row.
void TermWriter::Paint(int layer, int rows, int cols, std::string& out) {
  const int termCols = termCols_;
  for (int r = 0; r < rows; ++r) {
    const std::uint32_t mask = rowMask_[static_cast<std::size_t>(r)];
    if (layer < 0 ? mask == 0 : (mask & (1u << layer)) == 0) continue;
    Look* shown = &shown_[static_cast<std::size_t>(r * shownCols_)];
    const Look* want = &want_[static_cast<std::size_t>(r * shownCols_)];
    std::uint8_t* todo = &todo_[static_cast<std::size_t>(r * shownCols_)];
    for (int c = 0; c < cols; ++c) {
      if (todo[c] == 0 || (layer >= 0 && todo[c] != layer + 1)) continue;
      const Look& w = want[c];
      if (shown[c].SameAs(w)) {  // written with an earlier layer's run
        todo[c] = 0;
        continue;
      }
      if (caps_.Bce && w.Glyph == U' ') {
        // A run of blanks is erased rather than written where that is shorter.
        int end = c + 1;
        while (end < cols && want[end].Glyph == U' ' && want[end].Bg == w.Bg && want[end].Reverse == w.Reverse) ++end;
        // Blanks already right at the run's end are left alone.
        while (end - 1 > c && shown[end - 1].SameAs(want[end - 1])) --end;
        const bool toEnd = end == cols && cols == termCols;
        if ((toEnd && end - c > 3) || end - c > 9) {
          MoveTo(r, c, out);
          SetPen(w, out);
          if (toEnd) out += "\x1b[K";
          else AppendCsi(out, end - c, 'X');
          for (int i = c; i < end; ++i) {
            shown[i] = w;
            shown[i].Fg = static_cast<std::int8_t>(pen_.Fg);
            shown[i].Bold = pen_.Bold == 1;
            todo[i] = 0;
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
      if (caps_.Rep) {
        // The cells after it of exactly its look, up to the last that needs
        // writing, go by REP: never into the last two columns. libvterm (the
        // terminal of several editors) wraps the character after a repeat
        // that ends in the last-but-one column, and terminals differ on the
        // last column's pending wrap.
        const int limit = std::min(cols, termCols - 2);
        int end = c + 1;
        while (end < limit && want[end].Glyph == w.Glyph && want[end].Bg == w.Bg && want[end].Reverse == w.Reverse &&
               (w.Blank() || (want[end].Fg == w.Fg && want[end].Bold == w.Bold)))
          ++end;
        while (end - 1 > c && shown[end - 1].SameAs(want[end - 1])) --end;
        const int more = end - c - 1;
        if (more > 0 && (more < 10 ? 4 : more < 100 ? 5 : 6) < more * glyphBytes) {
          AppendCsi(out, more, 'b');
          copies += more;
        }
      }
      for (int i = c; i < c + copies; ++i) {
        shown[i] = w;
        if (w.Blank()) {
          shown[i].Fg = static_cast<std::int8_t>(pen_.Fg);
          shown[i].Bold = pen_.Bold == 1;
        }
        todo[i] = 0;
      }
      col_ += copies;
      c += copies - 1;
      if (col_ >= termCols) {
        if (!caps_.Xenl) row_ = col_ = -1;  // it has wrapped to the next line
      }
    }
  }
}

std::string TermWriter::Frame(const Grid& grid, CursorState cursor, int termRows, int termCols) {
  std::string out;
  termCols_ = termCols;
  LooksOf(grid);
  if (!valid_ || shownRows_ != grid.Rows() || shownCols_ != grid.Cols()) Redraw(grid, termRows, termCols, out);
  const int rows = std::min(grid.Rows(), termRows), cols = std::min(grid.Cols(), termCols);
  // What is to write. Rows as they were in the last frame, which was all
  // written, are right already.
  todo_.assign(shown_.size(), 0);
  rowMask_.assign(static_cast<std::size_t>(rows), 0);
  int count = 0;
  for (int r = 0; r < rows; ++r) {
    if (clean_ && rowSame_[static_cast<std::size_t>(r)]) continue;
    Look* shown = &shown_[static_cast<std::size_t>(r * shownCols_)];
    const Look* want = &want_[static_cast<std::size_t>(r * shownCols_)];
    std::uint8_t* todo = &todo_[static_cast<std::size_t>(r * shownCols_)];
    for (int c = 0; c < cols; ++c) {
      if (shown[c].SameAs(want[c])) continue;
      if (!caps_.LastCell && r == termRows - 1 && c == termCols - 1) {
        shown[c] = want[c];  // writing it would scroll the screen
        continue;
      }
      todo[c] = 1;
      rowMask_[static_cast<std::size_t>(r)] = 1;
      ++count;
    }
  }
  clean_ = rows == grid.Rows() && cols == grid.Cols();
  if (count > 0) {
    // Row by row, and a layer at a time where there are several and the
    // pen changes often: the shorter goes. Either leaves the same screen.
    const std::vector<std::uint32_t> rowsOfAll = rowMask_;
    const int layers = Layers(rows, cols);
    if (layers <= 1) {
      for (std::uint8_t& t : todo_) t = t != 0;
      rowMask_ = rowsOfAll;
      Paint(-1, rows, cols, out);
    } else {
      const std::size_t start = out.size();
      saved_ = shown_;
      const std::vector<std::uint8_t> todo = todo_;
      const std::vector<std::uint32_t> rowsOfLayers = rowMask_;
      const Pen pen = pen_;
      const int row = row_, col = col_, acs = acs_;
      penChanges_ = 0;
      Paint(-1, rows, cols, out);
      if (penChanges_ > layers) {
        const Pen plainPen = pen_;
        const int plainRow = row_, plainCol = col_, plainAcs = acs_;
        std::string layered;
        layered.reserve(out.size() - start);
        shown_.swap(saved_);
        todo_ = todo;
        rowMask_ = rowsOfLayers;
        pen_ = pen;
        row_ = row;
        col_ = col;
        acs_ = acs;
        for (int k = 0; k < layers; ++k) Paint(k, rows, cols, layered);
        if (layered.size() < out.size() - start) {
          out.resize(start);
          out += layered;
        } else {
          // Both leave the screen alike; the plain way's pen and cursor stay.
          pen_ = plainPen;
          row_ = plainRow;
          col_ = plainCol;
          acs_ = plainAcs;
        }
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
