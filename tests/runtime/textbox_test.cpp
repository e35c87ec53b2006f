// The text box: its line and wrap model, then editing, selection, clipboard,
// scrolling and drawing of whole boxes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/textbuffer.h"

namespace {

using rt::TextBuffer;

// Each inner vector is a start, an end and a break length. The end leaves the break out, so the
// next line starts at end plus break length: in "a\r\nb" the first line is 0, 1, 2 and the second
// starts at 3.
struct LineCase {
  std::string text;
  std::vector<std::vector<int>> lines;  // start, end, break length
};

// A break at the very end still opens an empty last line, so "x\r" has two lines, and the empty
// text has one. Only the last line has break length 0.
TEST(TextBufferTest, LinesEndAtCrLfLoneCrOrLoneLf) {
  const LineCase cases[] = {
      {"", {{0, 0, 0}}},
      {"abc", {{0, 3, 0}}},
      {"a\r\nb", {{0, 1, 2}, {3, 4, 0}}},
      {"a\rb\nc", {{0, 1, 1}, {2, 3, 1}, {4, 5, 0}}},
      {"a\n\rb", {{0, 1, 1}, {2, 2, 1}, {3, 4, 0}}},  // LF then CR: two breaks
      {"\r\n\r\n", {{0, 0, 2}, {2, 2, 2}, {4, 4, 0}}},
      {"x\r", {{0, 1, 1}, {2, 2, 0}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    TextBuffer b;
    b.SetText(c.text);
    std::vector<std::vector<int>> got;
    for (int i = 0; i < b.LineCount(); ++i) got.push_back({b.LineStart(i), b.LineEnd(i), b.BreakLength(i)});
    EXPECT_EQ(got, c.lines);
  }
}

// The text of each row, cut out by its offsets. A blank at which a row wraps stays at that row's
// end, while the characters of a line break belong to no row.
std::vector<std::string> Rows(const TextBuffer& b) {
  std::vector<std::string> rows;
  for (int r = 0; r < b.RowCount(); ++r)
    rows.push_back(b.Text().substr(static_cast<std::size_t>(b.RowStart(r)),
                                   static_cast<std::size_t>(b.RowEnd(r) - b.RowStart(r))));
  return rows;
}

struct WrapCase {
  std::string text;
  int width;
  std::vector<std::string> rows;
};

// In "ab cdefgh" at width 5 the row ends after the blank, then the six-letter word is cut after
// five letters. Width 0 leaves the text unwrapped.
TEST(TextBufferTest, WrapsAtBlanksAndBreaksWordsLongerThanARow) {
  const WrapCase cases[] = {
      {"the quick brown fox jumps", 10, {"the quick ", "brown fox ", "jumps"}},
      {"abcdefghijklmno", 5, {"abcde", "fghij", "klmno", ""}},  // room for the caret after "o"
      {"abcd", 5, {"abcd"}},
      {"abcde", 5, {"abcde", ""}},
      {"ab cdefgh", 5, {"ab ", "cdefg", "h"}},
      {"one\r\ntwo three four", 6, {"one", "two ", "three ", "four"}},
      {"the quick brown fox jumps", 0, {"the quick brown fox jumps"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.text + " width " + std::to_string(c.width));
    TextBuffer b(true, c.width);
    b.SetText(c.text);
    EXPECT_EQ(Rows(b), c.rows);
  }
}

// The rows start at 0, 10, 20 and 27; the break takes positions 25 and 26.
TEST(TextBufferTest, CaretPlacesOnWrappedRows) {
  TextBuffer b(true, 10);
  b.SetText("the quick brown fox jumps\r\nend");
  // rows: "the quick " "brown fox " "jumps" "end"
  struct { int pos, row, col; } places[] = {
      {0, 0, 0}, {9, 0, 9}, {10, 1, 0}, {19, 1, 9}, {20, 2, 0}, {25, 2, 5}, {27, 3, 0}, {30, 3, 3}};
  for (auto p : places) {
    EXPECT_EQ(b.RowOf(p.pos), p.row) << p.pos;
    EXPECT_EQ(b.ColumnOf(p.pos), p.col) << p.pos;
  }
  // A wrapped row's end position belongs to the next row, so the nearest
  // place on row 0 beyond its text is before the blank.
  EXPECT_EQ(b.PosAt(0, 40), 9);
  // This row ends at a line break, not a wrap, so its end position 25 is still its own and the
  // caret can stand there.
  EXPECT_EQ(b.PosAt(2, 40), 25);
  EXPECT_EQ(b.PosAt(3, 1), 28);
  EXPECT_EQ(b.PosAt(9, 0), 27);  // rows beyond the end: the last row
}

// Every edit must leave the same lines and rows as building the text afresh.
TEST(TextBufferTest, EditsKeepLinesAndRowsAsIfBuiltAfresh) {
  // The fixed seed repeats the same edits on every run, so the step number in a failure leads back
  // to the same edit.
  std::mt19937 rng(12345);
  const std::string alphabet = "ab  c\r\n";
  for (bool split : {true, false}) {
    TextBuffer b(split, 7);
    std::string shadow;
    for (int step = 0; step < 3000; ++step) {
      const int size = b.Size();
      // The position may equal the size, so that appending is tried too.
      const int pos = size ? static_cast<int>(rng() % static_cast<unsigned>(size + 1)) : 0;
      const int count = static_cast<int>(rng() % 4) == 0 ? static_cast<int>(rng() % 12) : static_cast<int>(rng() % 2);
      std::string ins;
      const int n = static_cast<int>(rng() % 4) == 0 ? static_cast<int>(rng() % 20) : static_cast<int>(rng() % 2);
      for (int i = 0; i < n; ++i) ins += alphabet[rng() % alphabet.size()];
      // The buffer gets the unclipped count and has to stop at the end of its text by itself. With
      // size 5, position 4 and count 11, one character goes.
      const int c = std::min(count, size - pos);
      b.Replace(pos, count, ins);
      shadow.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(c), ins);
      TextBuffer fresh(split, 7);
      fresh.SetText(shadow);
      // Text and line count are compared first, so the loop below uses indexes valid in both
      // buffers. The first mismatch stops the test, as later steps would build on it.
      ASSERT_EQ(b.Text(), shadow);
      ASSERT_EQ(b.LineCount(), fresh.LineCount()) << "step " << step;
      for (int i = 0; i < b.LineCount(); ++i) {
        ASSERT_EQ(b.LineStart(i), fresh.LineStart(i)) << "step " << step << " line " << i;
        ASSERT_EQ(b.LineEnd(i), fresh.LineEnd(i)) << "step " << step << " line " << i;
        ASSERT_EQ(b.BreakLength(i), fresh.BreakLength(i)) << "step " << step << " line " << i;
      }
      ASSERT_EQ(Rows(b), Rows(fresh)) << "step " << step;
      // Equal row texts could still lie at different offsets, so the starts are compared as well.
      for (int r = 0; r < b.RowCount(); ++r) ASSERT_EQ(b.RowStart(r), fresh.RowStart(r)) << "step " << step;
    }
  }
}

// The edits touch neither CR nor LF, yet change how the two count: an edit has to look at the
// characters on both sides of it.
TEST(TextBufferTest, LoneCrAndLfJoinIntoOneBreakAndPartAgain) {
  TextBuffer b;
  b.SetText("a\rX\nb");
  ASSERT_EQ(b.LineCount(), 3);
  b.Replace(2, 1, "");  // "a\r\nb"
  EXPECT_EQ(b.LineCount(), 2);
  EXPECT_EQ(b.BreakLength(0), 2);
  b.Replace(2, 0, "Y");  // "a\rY\nb"
  EXPECT_EQ(b.LineCount(), 3);
  EXPECT_EQ(b.BreakLength(0), 1);
  EXPECT_EQ(b.LineStart(1), 2);
}

// At width 10 "ccc" would end in column 11, so it moves down. At width 4 "aaa " fills its row
// exactly, and no empty row follows because more text does.
TEST(TextBufferTest, WidthChangeWrapsAgain) {
  TextBuffer b(true, 10);
  b.SetText("aaa bbb ccc ddd");
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"aaa bbb ", "ccc ddd"}));
  b.SetWrapWidth(4);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"aaa ", "bbb ", "ccc ", "ddd"}));
}

}  // namespace
