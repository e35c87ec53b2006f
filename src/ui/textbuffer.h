// The text of a text box as logical lines (ended by CR LF, a lone CR or a lone
// LF) and, for display, the rows each line wraps into at a width.
//
// The bytes lie in chunks of a few kilobytes (a text given whole is one
// string that the chunks only view until an edit copies the chunk it
// touches), and the rows in blocks of a few hundred with running totals of
// their bytes, rows and line ends. An edit changes one chunk, re-wraps from
// the row before it to where the old rows line up again and updates the
// totals, so a key costs about the same in a note of many megabytes as in a
// short one, and nothing after it moves.
//
// Rows are laid out from the start of the text only as far as something
// asks about them (a row, a position, a line, or how many there are), in
// steps of whole lines that grow with what is laid out already: a text
// given whole shows its first rows without a pass over all of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Running sums over a sequence of counts (a Fenwick tree): the total before
// an element, and the element a total falls in, in logarithmic time.
class RunningSums {
 public:
  void Assign(const std::vector<int>& values);
  int Size() const { return static_cast<int>(tree_.size()) - 1; }
  int Total() const { return total_; }
  void Add(int i, int delta);
  int Before(int i) const;  // the sum of elements [0, i)
  // The element i with Before(i) <= v < Before(i + 1), Before(i) in *before;
  // Size() when v >= Total(). Counts are never negative.
  int Find(int v, int* before) const;

 private:
  std::vector<int> tree_ = std::vector<int>(1, 0);  // 1-based
  int total_ = 0;
  int top_ = 0;  // the highest power of two not above Size()
};

// The bytes of a text in chunks.
class TextChunks {
 public:
  void Assign(std::string text);
  int Size() const { return sums_.Total(); }
  char At(int pos) const;                // 0 <= pos < Size()
  std::string_view Span(int pos) const;  // from pos to the end of its chunk
  // The text in one piece while it is the one given, else nullptr.
  const char* Flat() const { return pristine_ ? whole_->data() : nullptr; }
  void Replace(int pos, int count, std::string_view s);
  void AppendTo(std::string& out, int pos, int count) const;
  // The whole text in one string: the one given while no edit came since,
  // otherwise built once, and then the chunks view it.
  const std::string& Whole() const;
  // The same string, shared: no copy while no edit came since it was given.
  std::shared_ptr<const std::string> Shared() const {
    Whole();
    return whole_;
  }

 private:
  struct Chunk {
    int off = -1;  // a view of whole_ from off; -1: the bytes are own
    int len = 0;
    std::string own;
  };
  const char* Data(const Chunk& c) const { return c.off >= 0 ? whole_->data() + c.off : c.own.data(); }
  int Locate(int pos, int* start) const;  // the chunk holding pos (the last one for Size())
  void ViewWhole() const;
  void Reindex() const;

  mutable std::shared_ptr<const std::string> whole_ = std::make_shared<const std::string>();
  mutable std::vector<Chunk> chunks_;
  mutable RunningSums sums_;
  mutable bool pristine_ = true;  // the chunks view all of whole_, in order
  mutable int cacheChunk_ = -1, cacheStart_ = 0;
};

// One display row: its characters, and for the last row of a line the line
// break after them (0 for the text's last line).
struct TextRow {
  int len = 0;
  std::uint8_t brk = 0;
  bool last = true;  // the last row of its line
  int Bytes() const { return len + brk; }
};

// The rows of a text in order, in blocks with running totals. A block laid
// out with the whole text keeps only its totals; its rows are laid out again
// from the text the first time something needs them. The blocks cover the
// text from its start to a line start (or to its end); every question lays
// out more first where it needs to.
class TextRows {
 public:
  // What the rows are laid out from.
  struct Source {
    const TextChunks* text = nullptr;
    bool split = true;
    int width = 0;
  };
  struct Place {
    int row = 0, start = 0;
    TextRow r;
    int block = 0, index = 0;  // where the row is kept
  };
  static constexpr int kFillRows = 192;  // rows in a block laid out whole
  // Bytes laid out by the first step after the text changes whole.
  static constexpr int kFirstBytes = 16 * 1024;

  void SetSource(const Source& s) { src_ = s; }
  // Forgets the rows: they are laid out again from the source's text.
  void Reset();
  int Count() const;
  int Lines() const;
  bool Has(int row) const;  // row < Count(), laying out no further than that needs
  // Rows laid out past pos (or up to the text's end).
  void Reach(int pos) const;
  int LaidBytes() const { return bytes_.Total(); }
  int LaidCount() const { return counts_.Total(); }
  bool Complete() const { return complete_; }
  Place ByRow(int row) const;  // 0 <= row < Count()
  Place ByPos(int pos) const;  // the row whose bytes hold pos; the last row from the end on
  Place After(const Place& p) const;  // the next row; p.row + 1 < Count()
  int LinesBefore(int row) const;
  int LastRowOf(int line) const;  // 0 <= line < Lines()
  // Laid-out rows [first, end) become `fresh`.
  void Replace(int first, int end, const std::vector<TextRow>& fresh);

 private:
  struct Block {
    int count = 0, bytes = 0, lasts = 0;
    std::vector<TextRow> rows;  // empty until laid out
  };
  // Takes the rows of a step one by one into blocks of their totals.
  class Builder {
   public:
    explicit Builder(const TextRows& rows) : rows_(rows) {}
    void operator()(const TextRow& r) {
      ++count_;
      bytes_ += r.Bytes();
      lasts_ += r.last ? 1 : 0;
      if (count_ == kFillRows) Close();
    }
    void Finish();

   private:
    void Close();
    const TextRows& rows_;
    int count_ = 0, bytes_ = 0, lasts_ = 0;
  };
  // One step of laying out: whole lines from the laid end, past `want` and
  // at least as many bytes as are laid out already.
  void LayOutMore(int want) const;
  void LayOutRows(int n) const;   // until n rows or the text's end
  void LayOutLines(int n) const;  // until n lines are whole or the text's end
  void LayOutAll() const;
  const std::vector<TextRow>& RowsOf(int block) const;
  void Reindex() const;
  mutable std::vector<Block> blocks_;
  mutable RunningSums bytes_, lasts_, counts_;
  mutable bool complete_ = false;
  Source src_;
};

class TextBuffer {
 public:
  // splitLines false: one line whatever the bytes (a one-line box).
  explicit TextBuffer(bool splitLines = true, int wrapWidth = 0);
  TextBuffer(const TextBuffer& o);
  TextBuffer& operator=(const TextBuffer& o);

  // The whole text as one string (built once after edits; valid until the next).
  const std::string& Text() const { return text_.Whole(); }
  std::shared_ptr<const std::string> SharedText() const { return text_.Shared(); }
  int Size() const { return text_.Size(); }
  char At(int pos) const { return text_.At(pos); }  // 0 <= pos < Size()
  std::string Substr(int pos, int count) const;
  void AppendTo(std::string& out) const { text_.AppendTo(out, 0, Size()); }
  void AppendTo(std::string& out, int pos, int count) const { text_.AppendTo(out, pos, count); }
  bool Equals(std::string_view s) const;
  void SetText(std::string text);
  void SetSplitLines(bool split);
  // 0: no wrapping. Rows break after a blank (one blank may hang past the
  // width), else inside a word too long for a row. A line's last row keeps
  // room for the caret at its end.
  void SetWrapWidth(int width);

  // Replaces count bytes at pos by s.
  void Replace(int pos, int count, std::string_view s);

  int LineCount() const { return rows_.Lines(); }
  int LineOf(int pos) const;  // the line whose content or break holds pos
  int LineStart(int line) const;
  int LineEnd(int line) const;  // before the break
  int BreakLength(int line) const;

  // Display rows.
  int RowCount() const { return rows_.Count(); }
  // row < RowCount(): the rows are laid out only as far as that needs.
  bool HasRow(int row) const { return row >= 0 && rows_.Has(row); }
  // The row nearest to `row` that there is.
  int ClampRow(int row) const;
  // Bytes from the start whose rows are laid out so far.
  int LaidOut() const { return rows_.LaidBytes(); }
  int RowOf(int pos) const;       // the row where the caret at pos shows
  int ColumnOf(int pos) const;    // its column there
  int RowStart(int row) const;
  int RowEnd(int row) const;      // end of the characters drawn on the row
  int RowLine(int row) const;     // the logical line of a row
  bool RowIsLast(int row) const;  // the last row of its line
  // The caret position nearest to (row, col); never past the row's last
  // position (a wrapped row's end belongs to the next row).
  int PosAt(int row, int col) const;
  // f(start, end) for the characters drawn on each of rows [first, first +
  // count) that there are, in order.
  template <class F>
  void ForRows(int first, int count, F&& f) const {
    if (count <= 0 || !HasRow(first)) return;
    TextRows::Place p = rows_.ByRow(first);
    for (int i = 0;; ++i) {
      f(p.start, p.start + p.r.len);
      if (i + 1 >= count || !rows_.Has(p.row + 1)) return;
      p = rows_.After(p);
    }
  }

 private:
  void LayoutAll();
  TextRows::Place RowPlace(int row) const;

  TextChunks text_;
  TextRows rows_;
  bool split_;
  int width_;
};

}  // namespace rt
