#include "ui/textbuffer.h"

#include <algorithm>

namespace rt {

TextBuffer::TextBuffer(bool splitLines, int wrapWidth) : split_(splitLines), width_(wrapWidth) {
  SetText({});
}

void TextBuffer::SetText(std::string text) {
  text_ = std::move(text);
  lines_.clear();
  Parse(0, Size(), true, lines_);
  for (Line& l : lines_) Wrap(l);
  firstRowValid_ = 0;
}

void TextBuffer::SetSplitLines(bool split) {
  if (split == split_) return;
  split_ = split;
  SetText(std::move(text_));
}

void TextBuffer::SetWrapWidth(int width) {
  if (width < 0) width = 0;
  if (width == width_) return;
  width_ = width;
  for (Line& l : lines_) Wrap(l);
  firstRowValid_ = 0;
}

void TextBuffer::Parse(int begin, int end, bool toEnd, std::vector<Line>& out) const {
  if (!split_) {
    out.push_back(Line{0, Size(), 0, {}});
    return;
  }
  const char* t = text_.data();
  int p = begin;
  for (;;) {
    int q = p;
    while (q < end && t[q] != '\r' && t[q] != '\n') ++q;
    if (q == end) {
      out.push_back(Line{p, q - p, 0, {}});
      return;
    }
    const int brk = (t[q] == '\r' && q + 1 < end && t[q + 1] == '\n') ? 2 : 1;
    out.push_back(Line{p, q - p, brk, {}});
    p = q + brk;
    // A range that ends after a break ends there: what follows is the next
    // line, which the caller keeps.
    if (p == end && !toEnd) return;
  }
}

int TextBuffer::NextBreak(const Line& line, int s) const {
  if (width_ <= 0 || line.len - s < width_) return -1;
  const char* p = text_.data() + line.start;
  // A blank just past a full row hangs at its end, so a word that fits
  // exactly stays on the row.
  if (s + width_ < line.len && p[s + width_] == ' ') return s + width_ + 1;
  for (int q = s + width_; q > s; --q)
    if (p[q - 1] == ' ') return q;
  return s + width_;
}

void TextBuffer::Wrap(Line& line) const {
  line.rows.assign(1, 0);
  for (int s = 0, e; (e = NextBreak(line, s)) >= 0; s = e) line.rows.push_back(e);
}

void TextBuffer::Rewrap(Line& line, int rel, int removed, int added) const {
  std::vector<int>& rows = line.rows;
  const int r = static_cast<int>(std::upper_bound(rows.begin(), rows.end(), rel) - rows.begin()) - 1;
  // Taking words away can let the row before take some of them.
  const int r0 = std::max(r - 1, 0);
  const int delta = added - removed;
  const int editEnd = rel + added;
  std::vector<int> fresh(rows.begin(), rows.begin() + r0 + 1);
  for (int s = fresh.back(), e; (e = NextBreak(line, s)) >= 0; s = e) {
    fresh.push_back(e);
    if (e > editEnd) {
      // Past the edit the bytes are the old ones shifted: once a row starts
      // where an old one did, the rest are the old rows shifted too.
      auto it = std::lower_bound(rows.begin() + r0 + 1, rows.end(), e - delta);
      if (it != rows.end() && *it == e - delta) {
        for (++it; it != rows.end(); ++it) fresh.push_back(*it + delta);
        break;
      }
    }
  }
  rows = std::move(fresh);
}

void TextBuffer::Replace(int pos, int count, std::string_view s) {
  pos = std::clamp(pos, 0, Size());
  count = std::clamp(count, 0, Size() - pos);
  const int added = static_cast<int>(s.size());
  const int delta = added - count;
  const int a = LineOf(pos);
  const int b = LineOf(pos + count);
  Line& la = lines_[a];
  const bool plain = s.find_first_of("\r\n") == std::string_view::npos;
  if (a == b && pos + count <= la.start + la.len && plain && (la.len + delta > 0 || !split_)) {
    // Within one line's characters: that line only.
    text_.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(count), s);
    la.len += delta;
    Rewrap(la, pos - la.start, count, added);
    for (std::size_t i = static_cast<std::size_t>(a) + 1; i < lines_.size(); ++i) lines_[i].start += delta;
    firstRowValid_ = std::min(firstRowValid_, a + 1);
    return;
  }
  // Line breaks change: re-parse from the line before to the line after, as
  // a lone CR and a lone LF may join into one break or part.
  const int first = std::max(a - 1, 0);
  const int last = std::min(b + 1, LineCount() - 1);
  const int begin = lines_[first].start;
  const int end = lines_[last].start + lines_[last].len + lines_[last].brk;
  text_.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(count), s);
  std::vector<Line> fresh;
  Parse(begin, end + delta, last == LineCount() - 1, fresh);
  for (Line& l : fresh) Wrap(l);
  const int after = static_cast<int>(fresh.size());
  lines_.erase(lines_.begin() + first, lines_.begin() + last + 1);
  lines_.insert(lines_.begin() + first, std::make_move_iterator(fresh.begin()),
                std::make_move_iterator(fresh.end()));
  for (std::size_t i = static_cast<std::size_t>(first + after); i < lines_.size(); ++i) lines_[i].start += delta;
  firstRowValid_ = std::min(firstRowValid_, first);
}

int TextBuffer::LineOf(int pos) const {
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                             [](int p, const Line& l) { return p < l.start; });
  return std::max(static_cast<int>(it - lines_.begin()) - 1, 0);
}

void TextBuffer::EnsureFirstRows() const {
  const int n = LineCount();
  firstRow_.resize(static_cast<std::size_t>(n));
  for (int i = std::max(firstRowValid_, 0); i < n; ++i)
    firstRow_[i] = i == 0 ? 0 : firstRow_[i - 1] + static_cast<int>(lines_[i - 1].rows.size());
  firstRowValid_ = n;
  rowCount_ = firstRow_[n - 1] + static_cast<int>(lines_[n - 1].rows.size());
}

int TextBuffer::RowCount() const {
  EnsureFirstRows();
  return rowCount_;
}

int TextBuffer::RowOf(int pos) const {
  EnsureFirstRows();
  const int line = LineOf(pos);
  const Line& l = lines_[line];
  const int rel = std::min(pos - l.start, l.len);
  const int r = static_cast<int>(std::upper_bound(l.rows.begin(), l.rows.end(), rel) - l.rows.begin()) - 1;
  return firstRow_[line] + r;
}

int TextBuffer::RowLine(int row) const {
  EnsureFirstRows();
  auto it = std::upper_bound(firstRow_.begin(), firstRow_.end(), row);
  return std::max(static_cast<int>(it - firstRow_.begin()) - 1, 0);
}

int TextBuffer::RowStart(int row) const {
  const int line = RowLine(row);
  const Line& l = lines_[line];
  const int r = std::clamp(row - firstRow_[line], 0, static_cast<int>(l.rows.size()) - 1);
  return l.start + l.rows[r];
}

bool TextBuffer::RowIsLast(int row) const {
  const int line = RowLine(row);
  return row - firstRow_[line] >= static_cast<int>(lines_[line].rows.size()) - 1;
}

int TextBuffer::RowEnd(int row) const {
  const int line = RowLine(row);
  const Line& l = lines_[line];
  const int r = row - firstRow_[line];
  if (r + 1 < static_cast<int>(l.rows.size())) return l.start + l.rows[r + 1];
  return l.start + l.len;
}

int TextBuffer::ColumnOf(int pos) const { return pos - RowStart(RowOf(pos)); }

int TextBuffer::PosAt(int row, int col) const {
  row = std::clamp(row, 0, RowCount() - 1);
  const int s = RowStart(row);
  const int e = RowIsLast(row) ? RowEnd(row) : RowEnd(row) - 1;
  return std::clamp(s + col, s, e);
}

}  // namespace rt
