// The text of a text box as logical lines (ended by CR LF, a lone CR or a lone
// LF) and, for display, the rows each line wraps into at a width. An edit
// re-parses and re-wraps only the lines it touches, so large texts stay quick.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class TextBuffer {
 public:
  // splitLines false: one line whatever the bytes (a one-line box).
  explicit TextBuffer(bool splitLines = true, int wrapWidth = 0);

  const std::string& Text() const { return text_; }
  int Size() const { return static_cast<int>(text_.size()); }
  void SetText(std::string text);
  void SetSplitLines(bool split);
  // 0: no wrapping. Rows break after a blank (one blank may hang past the
  // width), else inside a word too long for a row. A line's last row keeps
  // room for the caret at its end.
  void SetWrapWidth(int width);

  // Replaces count bytes at pos by s.
  void Replace(int pos, int count, std::string_view s);

  int LineCount() const { return static_cast<int>(lines_.size()); }
  int LineOf(int pos) const;  // the line whose content or break holds pos
  int LineStart(int line) const { return lines_[line].start; }
  int LineEnd(int line) const { return lines_[line].start + lines_[line].len; }  // before the break
  int BreakLength(int line) const { return lines_[line].brk; }

  // Display rows.
  int RowCount() const;
  int RowOf(int pos) const;       // the row where the caret at pos shows
  int ColumnOf(int pos) const;    // its column there
  int RowStart(int row) const;
  int RowEnd(int row) const;      // end of the characters drawn on the row
  int RowLine(int row) const;     // the logical line of a row
  bool RowIsLast(int row) const;  // the last row of its line
  // The caret position nearest to (row, col); never past the row's last
  // position (a wrapped row's end belongs to the next row).
  int PosAt(int row, int col) const;

 private:
  struct Line {
    int start = 0, len = 0, brk = 0;
    std::vector<int> rows;  // row starts relative to the line start; rows[0] == 0
  };
  // Lines of [begin, end); toEnd: the range holds the text's last line.
  void Parse(int begin, int end, bool toEnd, std::vector<Line>& out) const;
  void Wrap(Line& line) const;
  // Re-wraps after an edit inside the line at relative offset rel that
  // replaced removed bytes by added ones; stops where old rows line up again.
  void Rewrap(Line& line, int rel, int removed, int added) const;
  int NextBreak(const Line& line, int s) const;  // -1: s starts the last row
  void EnsureFirstRows() const;

  std::string text_;
  bool split_;
  int width_;
  std::vector<Line> lines_;
  mutable std::vector<int> firstRow_;  // display row of each line's first row
  mutable int firstRowValid_ = 0;      // firstRow_ is right for lines before this
  mutable int rowCount_ = 0;
};

}  // namespace rt
