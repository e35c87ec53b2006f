// The text buffer against a plain std::string: tables of edits and long runs
// of random ones on texts that span many chunks and row blocks, each checked
// byte for byte, line for line and row for row against lines and rows worked
// out from the string alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "ui/textbuffer.h"

namespace {

using rt::TextBuffer;

struct Line {
  int start, end, brk;
  bool operator==(const Line&) const = default;
};

// Lines end at CR LF, a lone CR or a lone LF; one line without splitting.
std::vector<Line> ModelLines(const std::string& t, bool split) {
  const int n = static_cast<int>(t.size());
  if (!split) return {{0, n, 0}};
  std::vector<Line> lines;
  int s = 0;
  for (int i = 0; i < n; ++i) {
    if (t[i] != '\r' && t[i] != '\n') continue;
    const int brk = t[i] == '\r' && i + 1 < n && t[i + 1] == '\n' ? 2 : 1;
    lines.push_back({s, i, brk});
    s = i + brk;
    i += brk - 1;
  }
  lines.push_back({s, n, 0});
  return lines;
}

struct Row {
  int start, end;  // the characters drawn
  bool last;
  bool operator==(const Row&) const = default;
};

// Each line wrapped on its own: a row takes the rest of the line when it is
// shorter than the width; else a blank just past the width hangs on the row,
// or the row ends after its last blank, or at the width inside a long word.
std::vector<Row> ModelRows(const std::string& t, bool split, int width) {
  std::vector<Row> rows;
  for (const Line& l : ModelLines(t, split)) {
    int s = l.start;
    for (;;) {
      if (width <= 0 || l.end - s < width) {
        rows.push_back({s, l.end, true});
        break;
      }
      int q = s + width;
      if (q < l.end && t[q] == ' ') {
        ++q;
      } else {
        for (int k = s + width; k > s; --k)
          if (t[k - 1] == ' ') {
            q = k;
            break;
          }
      }
      rows.push_back({s, q, false});
      s = q;
    }
  }
  return rows;
}

// The bytes read piece by piece (Text() would join the chunks into one
// string and so hide how they were left).
std::string Bytes(const TextBuffer& b) {
  std::string out;
  for (int pos = 0; pos < b.Size(); pos += 1000) out += b.Substr(pos, 1000);
  return out;
}

// What the buffer says about the text, against the string: everything, or
// (probes > 0) the totals, the rows near `focus` and that many rows and
// positions picked at random.
void ExpectModel(const TextBuffer& b, const std::string& model, bool split, int width, int probes = 0,
                 int focus = 0, unsigned seed = 1) {
  ASSERT_EQ(b.Size(), static_cast<int>(model.size()));
  ASSERT_EQ(Bytes(b), model);
  const std::vector<Line> lines = ModelLines(model, split);
  const std::vector<Row> rows = ModelRows(model, split, width);
  ASSERT_EQ(b.LineCount(), static_cast<int>(lines.size()));
  ASSERT_EQ(b.RowCount(), static_cast<int>(rows.size()));
  std::vector<int> lineOfRow, lineStarts, rowStarts;
  for (std::size_t r = 0, line = 0; r < rows.size(); ++r) {
    lineOfRow.push_back(static_cast<int>(line));
    rowStarts.push_back(rows[r].start);
    if (rows[r].last) ++line;
  }
  for (const Line& l : lines) lineStarts.push_back(l.start);
  auto checkLine = [&](int i) {
    ASSERT_EQ((Line{b.LineStart(i), b.LineEnd(i), b.BreakLength(i)}), lines[static_cast<std::size_t>(i)]) << "line " << i;
  };
  auto checkRow = [&](int r) {
    ASSERT_EQ((Row{b.RowStart(r), b.RowEnd(r), b.RowIsLast(r)}), rows[static_cast<std::size_t>(r)]) << "row " << r;
    ASSERT_EQ(b.RowLine(r), lineOfRow[static_cast<std::size_t>(r)]) << "row " << r;
  };
  // The line whose characters or break hold pos, and the row it shows on.
  auto last = [](const std::vector<int>& starts, int pos) {
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
  };
  auto checkPos = [&](int pos) {
    if (pos < static_cast<int>(model.size())) ASSERT_EQ(b.At(pos), model[static_cast<std::size_t>(pos)]) << "at " << pos;
    ASSERT_EQ(b.LineOf(pos), last(lineStarts, pos)) << "pos " << pos;
    const int row = last(rowStarts, pos);
    ASSERT_EQ(b.RowOf(pos), row) << "pos " << pos;
    ASSERT_EQ(b.ColumnOf(pos), pos - rows[static_cast<std::size_t>(row)].start) << "pos " << pos;
  };
  const int n = static_cast<int>(model.size());
  const int nRows = static_cast<int>(rows.size()), nLines = static_cast<int>(lines.size());
  if (probes == 0) {
    for (int i = 0; i < nLines; ++i) checkLine(i);
    for (int r = 0; r < nRows; ++r) checkRow(r);
    for (int pos = 0; pos <= n; ++pos) checkPos(pos);
    return;
  }
  const int near = last(rowStarts, std::min(focus, n));
  for (int r = std::max(near - 30, 0); r < std::min(near + 30, nRows); ++r) checkRow(r);
  for (int pos = std::max(focus - 100, 0); pos <= std::min(focus + 100, n); ++pos) checkPos(pos);
  std::mt19937 rng(seed);
  for (int k = 0; k < probes; ++k) {
    checkRow(static_cast<int>(rng() % static_cast<unsigned>(nRows)));
    checkLine(static_cast<int>(rng() % static_cast<unsigned>(nLines)));
    checkPos(static_cast<int>(rng() % static_cast<unsigned>(n + 1)));
  }
  checkRow(nRows - 1);
  checkLine(nLines - 1);
}

struct Edit {
  int pos, count;
  std::string text;
};

struct EditCase {
  const char* name;
  std::string text;
  int width;
  std::vector<Edit> edits;
  std::string result;
};

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// Long enough to lie in several chunks and row blocks.
const std::string kProse = Repeat("the quick brown fox jumps over the lazy dog\r\n", 200);  // 9000 bytes
const std::string kWords = Repeat("word ", 2000);  // one line of 10000 bytes

const EditCase kEdits[] = {
    {"typing at the end", "", 10, {{0, 0, "a"}, {1, 0, "b"}, {2, 0, " "}, {3, 0, "c"}}, "ab c"},
    {"a word pushed to the next row and back", "aaaa bbbb cccc", 10,
     {{4, 0, "xx"}, {4, 2, ""}}, "aaaa bbbb cccc"},
    {"Enter and Backspace in a wrapped line", "one two three four five", 8,
     {{8, 0, "\r\n"}, {8, 2, ""}}, "one two three four five"},
    {"deleting breaks joins lines", "a\r\nb\r\nc", 0, {{1, 2, ""}, {2, 2, ""}}, "abc"},
    {"deleting across many lines", "1\r\n2\r\n3\r\n4\r\n5", 0, {{1, 11, ""}}, "15"},
    {"a lone CR then an LF after it make one break", "a\rb", 0, {{2, 0, "\n"}}, "a\r\nb"},
    {"what stood between CR and LF goes", "a\rX\nb", 0, {{2, 1, ""}}, "a\r\nb"},
    {"a character between CR and LF parts them", "a\r\nb", 0, {{2, 0, "Y"}}, "a\rY\nb"},
    {"an LF before a lone CR stays two breaks", "a\rb", 0, {{1, 0, "\n"}}, "a\n\rb"},
    {"a break typed inside a long word", "abcdefghijkl", 5, {{6, 0, "\r\n"}}, "abcdef\r\nghijkl"},
    {"a blank that hangs past the width", "abcde fghij", 5, {{5, 1, ""}, {5, 0, " "}}, "abcde fghij"},
    {"the last line emptied and filled again", "x\r\ny", 4, {{3, 1, ""}, {3, 0, "zz"}}, "x\r\nzz"},
    {"everything deleted, then typed again", "some text\r\nmore", 6, {{0, 15, ""}, {0, 0, "new"}}, "new"},
    {"edits at the edges of the chunks of a text given whole", kProse, 20,
     {{2047, 0, "["}, {2049, 0, "]"}, {4096, 1, ""}, {0, 0, "<"}, {9001, 0, ">"}},
     [] {
       std::string s = kProse;
       s.insert(2047, "[");
       s.insert(2049, "]");
       s.erase(4096, 1);
       s.insert(0, "<");
       s.insert(9001, ">");
       return s;
     }()},
    {"a long insert in the middle and out again", kProse, 20,
     {{4500, 0, Repeat("pasted words\r\n", 1000)}, {4500, 14000, ""}}, kProse},
    {"a paragraph rewrapped from a word near its start", kWords, 7, {{1, 0, "xx"}, {1, 2, ""}}, kWords},
    {"most of a long paragraph deleted", kWords, 7, {{3, 9990, ""}}, "word word "},
};

TEST(TextBufferModel, EditsKeepBytesLinesAndRowsAsTheStringHasThem) {
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.name);
    TextBuffer b(true, c.width);
    b.SetText(c.text);
    std::string model = c.text;
    ExpectModel(b, model, true, c.width);
    for (const Edit& e : c.edits) {
      SCOPED_TRACE("edit at " + std::to_string(e.pos));
      b.Replace(e.pos, e.count, e.text);
      model.replace(static_cast<std::size_t>(e.pos), static_cast<std::size_t>(e.count), e.text);
      ExpectModel(b, model, true, c.width, model.size() > 2000 ? 300 : 0, e.pos);
    }
    EXPECT_EQ(b.Text(), c.result);
  }
}

// Random inserts and deletes, short and long, on a text of tens of
// kilobytes (many chunks and row blocks) with every kind of line break; lines, rows and sampled
// positions after each edit, everything now and then.
struct RandomCase {
  bool split;
  int width;
};

void PrintTo(const RandomCase& c, std::ostream* os) {
  *os << (c.split ? "lines" : "one line") << ", width " << c.width;
}

class RandomEdits : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomEdits, KeepLineStartsAndRowsAsTheStringHasThem) {
  const RandomCase c = GetParam();
  std::mt19937 rng(20 + static_cast<unsigned>(c.width) + (c.split ? 100u : 0u));
  const std::string alphabet = "abcde  fg\r\n";
  auto piece = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
  };
  std::string model = piece(50000);
  TextBuffer b(c.split, c.width);
  b.SetText(model);
  for (int step = 0; step < 200; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int size = static_cast<int>(model.size());
    const int pos = static_cast<int>(rng() % static_cast<unsigned>(size + 1));
    const bool big = rng() % 10 == 0;
    const int count = std::min(static_cast<int>(rng() % (big ? 3000u : 3u)), size - pos);
    const std::string ins = piece(static_cast<int>(rng() % (big ? 4000u : 3u)));
    b.Replace(pos, count, ins);
    model.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(count), ins);
    ExpectModel(b, model, c.split, c.width, 40, pos, static_cast<unsigned>(step));
    if (step % 100 == 99) {
      ASSERT_EQ(b.Text(), model);  // joined, and edited on from there
      ExpectModel(b, model, c.split, c.width);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RandomEdits,
                         ::testing::Values(RandomCase{true, 7}, RandomCase{true, 53}, RandomCase{true, 0},
                                           RandomCase{false, 9}));

// Rows of a text given whole are kept in blocks of kFillRows, at first only
// counted; an edit near a block's end meets the old rows in the next one.
TEST(TextBufferModel, EditsAtTheEndOfABlockOfRowsLaidOutWhole) {
  const std::string text = Repeat("word ", 1500);  // rows of "word " at width 7
  const int fill = rt::TextRows::kFillRows;
  const Edit edits[] = {
      {(fill - 1) * 5 + 2, 0, "xx"},               // the row grows to the width
      {(fill - 2) * 5 + 1, 0, "abcdefghijklmnop"},  // a long word runs on for rows
      {(fill - 1) * 5, 6, ""},                     // a row and a bit of the next block
      {(2 * fill - 1) * 5 + 4, 1, "\r\n"},           // a blank becomes a break
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE("edit at " + std::to_string(e.pos));
    TextBuffer b(true, 7);
    b.SetText(text);
    std::string model = text;
    b.Replace(e.pos, e.count, e.text);
    model.replace(static_cast<std::size_t>(e.pos), static_cast<std::size_t>(e.count), e.text);
    ExpectModel(b, model, true, 7);
  }
}

// ---- rows laid out as they are asked for ----

// Rows near pos against the string's, asking nothing that needs the text
// laid out to its end.
void ExpectRowsNear(const TextBuffer& b, const std::string& model, bool split, int width, int pos) {
  const std::vector<Row> rows = ModelRows(model, split, width);
  std::vector<int> rowStarts;
  for (const Row& r : rows) rowStarts.push_back(r.start);
  const int row = static_cast<int>(std::upper_bound(rowStarts.begin(), rowStarts.end(), pos) - rowStarts.begin()) - 1;
  ASSERT_EQ(b.RowOf(pos), row) << "pos " << pos;
  ASSERT_EQ(b.ColumnOf(pos), pos - rows[static_cast<std::size_t>(row)].start) << "pos " << pos;
  const int first = std::max(row - 20, 0), last = std::min(row + 20, static_cast<int>(rows.size()) - 1);
  for (int r = first; r <= last; ++r) {
    ASSERT_TRUE(b.HasRow(r)) << "row " << r;
    ASSERT_EQ((Row{b.RowStart(r), b.RowEnd(r), b.RowIsLast(r)}), rows[static_cast<std::size_t>(r)]) << "row " << r;
  }
  std::vector<Row> walked;
  b.ForRows(first, last - first + 1, [&](int s, int e) { walked.push_back({s, e, rows[walked.size() + static_cast<std::size_t>(first)].last}); });
  ASSERT_EQ(walked, std::vector<Row>(rows.begin() + first, rows.begin() + last + 1));
  if (last + 1 == static_cast<int>(rows.size())) ASSERT_FALSE(b.HasRow(last + 1));
}

// A text given whole shows its first rows with a small part of it laid out;
// the rest comes as it is asked for, and all of it when the count is.
TEST(TextBufferLazy, TheFirstRowsNeedOnlyTheStartOfTheText) {
  const std::string text = Repeat("calendar note the of meeting tomorrow and bring papers at the\r\n", 8000);  // 512 kB
  TextBuffer b(true, 53);
  b.SetText(text);
  ExpectRowsNear(b, text, true, 53, 0);
  EXPECT_LT(b.LaidOut(), 4 * rt::TextRows::kFirstBytes);
  EXPECT_EQ(b.RowOf(0), 0);
  EXPECT_EQ(b.ClampRow(13), 13);
  EXPECT_LT(b.LaidOut(), 4 * rt::TextRows::kFirstBytes);
  ExpectRowsNear(b, text, true, 53, 200000);
  EXPECT_LT(b.LaidOut(), static_cast<int>(text.size()));
  EXPECT_EQ(b.RowCount(), 16001);  // and the empty one after the last break
  EXPECT_EQ(b.LaidOut(), static_cast<int>(text.size()));
  EXPECT_EQ(b.ClampRow(20000), 16000);
  b.SetWrapWidth(40);  // laid out again from the start
  EXPECT_LT(b.LaidOut(), 4 * rt::TextRows::kFirstBytes);
  ExpectModel(b, text, true, 40, 400);
}

// Edits at the line start where the laid rows end, and around it: the rows
// before it are re-wrapped, the rows after it laid out later, and both are
// the rows of the edited string. Each kind of break ends the laid rows.
struct BoundaryCase {
  const char* name;
  std::string line;  // repeated to make the text
  int width;
  int at;  // the edit's place from the laid rows' end
  int count;
  std::string text;
};

void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class LaidRowsEnd : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(LaidRowsEnd, EditsThereKeepTheRowsOfTheString) {
  const BoundaryCase c = GetParam();
  std::string model = Repeat(c.line, 100000 / static_cast<int>(c.line.size()));
  TextBuffer b(true, c.width);
  b.SetText(model);
  ExpectRowsNear(b, model, true, c.width, 0);
  const int end = b.LaidOut();
  ASSERT_LT(end, static_cast<int>(model.size()));
  ASSERT_TRUE(model[static_cast<std::size_t>(end) - 1] == '\n' || model[static_cast<std::size_t>(end) - 1] == '\r');
  const int pos = end + c.at;
  b.Replace(pos, c.count, c.text);
  model.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(c.count), c.text);
  ExpectRowsNear(b, model, true, c.width, pos);
  EXPECT_LT(b.LaidOut(), static_cast<int>(model.size()));
  // A second edit just past the first, on rows laid out since.
  const int next = std::min(b.LaidOut() + 1, static_cast<int>(model.size()));
  b.Replace(next, 0, "x y\r\n");
  model.insert(static_cast<std::size_t>(next), "x y\r\n");
  ExpectRowsNear(b, model, true, c.width, next);
  ExpectModel(b, model, true, c.width, 300, next);
  std::vector<Row> all;
  b.ForRows(0, b.RowCount(), [&](int s, int e) { all.push_back({s, e, b.RowIsLast(static_cast<int>(all.size()))}); });
  EXPECT_EQ(all, ModelRows(model, true, c.width));
}

const std::string kCrLf = "the quick brown fox jumps over the lazy dog\r\n";
const std::string kLf = "the quick brown fox jumps over the lazy dog\n";
const std::string kCr = "the quick brown fox jumps over the lazy dog\r";
const std::string kEmpty = "a\r\n\r\n\n\r";

INSTANTIATE_TEST_SUITE_P(
    Edits, LaidRowsEnd,
    ::testing::Values(
        BoundaryCase{"a character typed at the first unlaid line", kCrLf, 10, 0, 0, "X"},
        BoundaryCase{"a character typed before the break", kCrLf, 10, -2, 0, "X"},
        BoundaryCase{"a character between CR and LF", kCrLf, 10, -1, 0, "X"},
        BoundaryCase{"the CR of the last laid break deleted", kCrLf, 10, -2, 1, ""},
        BoundaryCase{"the LF of the last laid break deleted", kCrLf, 10, -1, 1, ""},
        BoundaryCase{"the last laid break deleted", kCrLf, 10, -2, 2, ""},
        BoundaryCase{"the last laid break and the next line's start deleted", kCrLf, 10, -2, 5, ""},
        BoundaryCase{"a lone LF deleted, joining two lines", kLf, 7, -1, 1, ""},
        BoundaryCase{"an LF after a lone CR makes one break", kCr, 7, 0, 0, "\n"},
        BoundaryCase{"a lone CR deleted", kCr, 7, -1, 1, ""},
        BoundaryCase{"a paste of many lines before the end", kCrLf, 53, -20, 3, Repeat("pasted words\r\n", 3000)},
        BoundaryCase{"many lines deleted across the end", kCrLf, 53, -3000, 6000, ""},
        BoundaryCase{"a long word across the end", kCrLf, 7, -5, 10, std::string(300, 'w')},
        BoundaryCase{"empty lines of every break", kEmpty, 3, -1, 1, "zz"},
        BoundaryCase{"rows are lines", kCrLf, 0, -2, 2, " and"}));

TEST(TextBufferModel, ACopyKeepsItsOwnText) {
  TextBuffer a(true, 10);
  a.SetText(kProse);
  TextBuffer b = a;
  b.Replace(100, 5, "XY\r\n");
  a.Replace(0, 0, "first ");
  std::string ma = "first " + kProse, mb = kProse;
  mb.replace(100, 5, "XY\r\n");
  ExpectModel(a, ma, true, 10, 200);
  ExpectModel(b, mb, true, 10, 200);
  a = b;
  a.Replace(0, 1, "");
  ExpectModel(b, mb, true, 10, 200);
  ExpectModel(a, mb.substr(1), true, 10, 200);
}

TEST(TextBufferModel, WidthAndSplittingChangedAfterEdits) {
  TextBuffer b(true, 12);
  b.SetText(kProse);
  std::string model = kProse;
  b.Replace(50, 10, "a\rb\nc");
  model.replace(50, 10, "a\rb\nc");
  b.SetWrapWidth(5);
  ExpectModel(b, model, true, 5, 300);
  b.SetSplitLines(false);
  ExpectModel(b, model, false, 5, 300);
  EXPECT_TRUE(b.Equals(model));
  EXPECT_FALSE(b.Equals(model + "x"));
  EXPECT_FALSE(b.Equals(model.substr(0, model.size() - 1) + "?"));
}

TEST(RunningSumsTest, TotalsBeforeAndTheElementATotalFallsIn) {
  rt::RunningSums s;
  s.Assign({3, 0, 5, 1, 0, 0, 2});
  EXPECT_EQ(s.Total(), 11);
  const std::array<int, 8> before = {0, 3, 3, 8, 9, 9, 9, 11};
  for (int i = 0; i <= 7; ++i) EXPECT_EQ(s.Before(i), before[static_cast<std::size_t>(i)]) << i;
  // v -> element: empty elements are never the answer.
  const std::array<std::pair<int, int>, 6> finds = {{{0, 0}, {2, 0}, {3, 2}, {7, 2}, {8, 3}, {10, 6}}};
  for (auto [v, element] : finds) {
    int at = -1;
    EXPECT_EQ(s.Find(v, &at), element) << v;
    EXPECT_EQ(at, before[static_cast<std::size_t>(element)]) << v;
  }
  int at = -1;
  EXPECT_EQ(s.Find(11, &at), 7);
  s.Add(1, 4);
  EXPECT_EQ(s.Total(), 15);
  EXPECT_EQ(s.Find(5, &at), 1);
  EXPECT_EQ(at, 3);
  EXPECT_EQ(s.Before(7), 15);
}

}  // namespace
