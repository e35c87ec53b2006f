// The text box: its line and wrap model, then editing, selection, clipboard,
// scrolling and drawing of whole boxes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ui/textbox.h"
#include "ui/textbuffer.h"

namespace {

using rt::TextBuffer;
using rt::TextBox;

// These tests check the text model first and the control built for it second. Tables of texts, and
// a long run of random edits, compare the lines and wrapped rows of a TextBuffer with expected
// ones. The TextBox tests then send keys, mouse events and property calls straight to a box,
// without a form, and look at its text, caret and selection. Where the drawing matters, the box is
// painted on a grid of its own size and compared with small pictures. The clipboard is shared by
// all boxes, so the fixture empties it before each of its tests.
struct LineCase {
  std::string text;
  std::vector<std::vector<int>> lines;  // start, end, break length
};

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

// Cuts the text into its wrapped rows. The blanks at which a row was wrapped stay at its end,
// while the characters of a line break belong to no row.
std::vector<std::string> Rows(const TextBuffer& b) {
  std::vector<std::string> rows;
  for (int r = 0; r < b.RowCount(); ++r)
    rows.push_back(b.Text().substr(static_cast<std::size_t>(b.RowStart(r)),
                                   static_cast<std::size_t>(b.RowEnd(r) - b.RowStart(r))));
  return rows;
}

// A text, a wrap width in columns and the rows expected. Width 0 means no wrapping.
struct WrapCase {
  std::string text;
  int width;
  std::vector<std::string> rows;
};

// One blank may hang past the width: at width 9, "the quick " is ten characters and still one row.
// A second blank gets no such place, so "ab  cd" at width 2 gives a row holding only a blank. A
// last row that is exactly full is followed by an empty one, as with "abcde" at width 5, while
// "abcd" needs none.
TEST(TextBufferTest, WrapsAtBlanksAndBreaksWordsLongerThanARow) {
  const WrapCase cases[] = {
      {"the quick brown fox jumps", 10, {"the quick ", "brown fox ", "jumps"}},
      {"the quick brown fox jumps", 9, {"the quick ", "brown fox ", "jumps"}},  // hanging blanks
      {"ab  cd", 2, {"ab ", " ", "cd", ""}},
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

TEST(TextBufferTest, CaretPlacesOnWrappedRows) {
  // The rows start at positions 0, 10, 20 and 27. Position 10 is both the end of row 0 and the
  // start of row 1, and counts as row 1.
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
  // This row ends at a line break and not at a wrap, so the place after its last character is its
  // own: 20 + 5 = 25.
  EXPECT_EQ(b.PosAt(2, 40), 25);
  EXPECT_EQ(b.PosAt(3, 1), 28);
  EXPECT_EQ(b.PosAt(9, 0), 27);  // rows beyond the end: the last row
}

// Every edit must leave the same lines and rows as building the text afresh.
TEST(TextBufferTest, EditsKeepLinesAndRowsAsIfBuiltAfresh) {
  // The fixed seed makes each run take the same steps, so the step number in a failure message can
  // be reached again.
  std::mt19937 rng(12345);
  // CR and LF are drawn separately, so edits form pairs, split them and leave lone ones. The blank
  // is there twice to give the wrapping more places to break.
  const std::string alphabet = "ab  c\r\n";
  for (bool split : {true, false}) {
    TextBuffer b(split, 7);
    std::string shadow;
    for (int step = 0; step < 2000; ++step) {
      const int size = b.Size();
      // The position may equal the size, so edits at the very end are covered too.
      const int pos = size ? static_cast<int>(rng() % static_cast<unsigned>(size + 1)) : 0;
      // One time in four the count goes up to 19; otherwise it is 0 or 1, like typing and deleting
      // single characters. The inserted length below is drawn the same way.
      const int count = static_cast<int>(rng() % 4) == 0 ? static_cast<int>(rng() % 20) : static_cast<int>(rng() % 2);
      std::string ins;
      const int n = static_cast<int>(rng() % 4) == 0 ? static_cast<int>(rng() % 20) : static_cast<int>(rng() % 2);
      for (int i = 0; i < n; ++i) ins += alphabet[rng() % alphabet.size()];
      // The buffer is given the count as drawn and must stop at the end of the text itself. With 5
      // characters, position 3 and count 10, only 2 go.
      const int c = std::min(count, size - pos);
      b.Replace(pos, count, ins);
      shadow.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(c), ins);
      TextBuffer fresh(split, 7);
      fresh.SetText(shadow);
      // These are ASSERTs because each step builds on the last one, so nothing after the first
      // difference would mean much. The line counts are compared before the loop that uses them as
      // an index for both buffers.
      ASSERT_EQ(b.Text(), shadow);
      ASSERT_EQ(b.LineCount(), fresh.LineCount()) << "step " << step;
      for (int i = 0; i < b.LineCount(); ++i) {
        ASSERT_EQ(b.LineStart(i), fresh.LineStart(i)) << "step " << step << " line " << i;
        ASSERT_EQ(b.LineEnd(i), fresh.LineEnd(i)) << "step " << step << " line " << i;
        ASSERT_EQ(b.BreakLength(i), fresh.BreakLength(i)) << "step " << step << " line " << i;
      }
      ASSERT_EQ(Rows(b), Rows(fresh)) << "step " << step;
      for (int r = 0; r < b.RowCount(); ++r) ASSERT_EQ(b.RowStart(r), fresh.RowStart(r)) << "step " << step;
    }
  }
}

// An edit can change breaks that it does not touch itself: the characters on both sides of the
// replaced part have to be looked at together again.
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

// At width 10 "aaa bbb ccc" would need 11 columns, so "ccc" starts the second row. SetWrapWidth
// has to lay out the rows again without a new SetText.
TEST(TextBufferTest, WidthChangeWrapsAgain) {
  TextBuffer b(true, 10);
  b.SetText("aaa bbb ccc ddd");
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"aaa bbb ", "ccc ddd"}));
  b.SetWrapWidth(4);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"aaa ", "bbb ", "ccc ", "ddd"}));
}

// ---- the control ----

// Pictures of a painted box: '{' '}' '[' ']' corners, '=' and '|' lines,
// '^' '!' the scroll arrows, ':' the track and '@' the thumb.
std::string Picture(const std::string& row) {
  std::string out;
  for (char c : row) {
    // Every sign listed here is replaced wherever it stands, so the text inside a picture cannot
    // contain one of them, such as '!' or '='. Other characters pass through as they are.
    switch (c) {
      case '{': out += '\xDA'; break;
      case '}': out += '\xBF'; break;
      case '[': out += '\xC0'; break;
      case ']': out += '\xD9'; break;
      case '=': out += '\xC4'; break;
      case '|': out += '\xB3'; break;
      case '^': out += '\x18'; break;
      case '!': out += '\x19'; break;
      case ':': out += '\xB1'; break;
      case '@': out += '\xDB'; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> Pictures(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(Picture(r));
  return out;
}

// The result of painting one control: the grid for checks of colours, and its rows as text for
// checks against pictures.
struct Painted {
  rt::Grid grid;
  std::vector<std::string> rows;
};

// The grid is exactly as large as the control and the canvas covers all of it. Rows and columns in
// the tests are therefore the control's own, with the border at row 0 and column 0.
Painted Paint(const rt::Control& c) {
  Painted p{rt::Grid(c.Height, c.Width), {}};
  rt::Canvas cv(p.grid, {0, 0, c.Height, c.Width}, {0, 0, c.Height, c.Width});
  c.Paint(cv, true);
  for (int r = 0; r < c.Height; ++r) p.rows.push_back(p.grid.RowText(r));
  return p;
}

// A key that carries a code but no character, so a box can act on it but has nothing to type.
rt::KeyEvent K(int code, int shift = 0) { return rt::KeyEvent{code, shift, 0}; }

// The opposite of K: each byte comes as a character without a key code. The cast keeps bytes above
// 0x7F from turning negative.
void Type(TextBox& tb, const std::string& s) {
  for (char c : s) tb.OnKey(rt::KeyEvent{0, 0, static_cast<std::uint8_t>(c)});
}

void Keys(TextBox& tb, std::initializer_list<rt::KeyEvent> keys) {
  for (const auto& k : keys) tb.OnKey(k);
}

constexpr int S = rt::ShiftMask, C = rt::CtrlMask;

// A Notepad-like box: border, scroll bar, 4 rows of 9 columns of text.
class NoteBox : public ::testing::Test {
 protected:
  // Of the 12 columns the border takes two and the scroll bar one, which leaves 9 for text; of the
  // 6 rows, 4 are left. The scroll bar is column 10, with its arrows in rows 1 and 4 and its track
  // in rows 2 and 3.
  void SetUp() override {
    tb.MultiLine = true;
    tb.ScrollBars = true;
    tb.BorderStyle = true;
    tb.Width = 12;
    tb.Height = 6;
    tb.Change = [this] { ++changes; };
    rt::Clipboard().clear();
  }
  TextBox tb;
  int changes = 0;
};

// The keys to send to an empty box, the text they must leave and where the caret must stand. Each
// case has to end with nothing selected.
struct EditCase {
  const char* name;
  std::function<void(TextBox&)> act;
  std::string text;
  int caret;
};

TEST_F(NoteBox, EditingKeys) {
  using namespace rt;
  // A line break counts as two in the caret positions: "abc", Enter, "de" ends at 3 + 2 + 2 = 7.
  // It is still one step for the keys, so Left from after the break of "ab" goes from 4 to 2. In
  // overwrite mode a character typed at the end of a line is inserted in front of the break.
  const EditCase cases[] = {
      {"type and Enter", [](TextBox& t) { Type(t, "abc"); t.OnKey(K(KeyReturn)); Type(t, "de"); }, "abc\r\nde", 7},
      {"Backspace", [](TextBox& t) { Type(t, "abc"); Keys(t, {K(KeyLeft), K(KeyLeft), K(KeyBack)}); }, "bc", 0},
      {"Backspace takes a whole CR LF", [](TextBox& t) { Type(t, "ab"); Keys(t, {K(KeyReturn), K(KeyBack)}); }, "ab", 2},
      {"Backspace at a line start joins lines",
       [](TextBox& t) { Type(t, "ab"); t.OnKey(K(KeyReturn)); Type(t, "c"); Keys(t, {K(KeyHome), K(KeyBack)}); }, "abc", 2},
      {"Del before a break joins lines",
       [](TextBox& t) { Type(t, "ab"); t.OnKey(K(KeyReturn)); Type(t, "c"); Keys(t, {K(KeyHome, C), K(KeyEnd), K(KeyDelete)}); }, "abc", 2},
      {"Del at the end does nothing", [](TextBox& t) { Type(t, "ab"); t.OnKey(K(KeyDelete)); }, "ab", 2},
      {"Left over CR LF is one step",
       [](TextBox& t) { Type(t, "ab"); t.OnKey(K(KeyReturn)); Keys(t, {K(KeyLeft)}); Type(t, "X"); }, "abX\r\n", 3},
      {"Insert toggles overwrite", [](TextBox& t) { Type(t, "abcd"); Keys(t, {K(KeyHome), K(KeyInsert)}); Type(t, "XY"); }, "XYcd", 2},
      {"overwrite never eats a line break",
       [](TextBox& t) { Type(t, "ab"); t.OnKey(K(KeyReturn)); Type(t, "cd"); Keys(t, {K(KeyHome, C), K(KeyInsert)}); Type(t, "XYZ"); },
       "XYZ\r\ncd", 3},
      {"Insert twice inserts again", [](TextBox& t) { Type(t, "ab"); Keys(t, {K(KeyHome), K(KeyInsert), K(KeyInsert)}); Type(t, "X"); }, "Xab", 1},
      {"Ctrl+Left by words", [](TextBox& t) { Type(t, "one two three"); t.OnKey(K(KeyLeft, C)); }, "one two three", 8},
      {"Ctrl+Left twice", [](TextBox& t) { Type(t, "one two three"); Keys(t, {K(KeyLeft, C), K(KeyLeft, C)}); }, "one two three", 4},
      {"Ctrl+Right from the start", [](TextBox& t) { Type(t, "one two three"); Keys(t, {K(KeyHome, C), K(KeyRight, C)}); }, "one two three", 4},
      {"Ctrl+Right over a break", [](TextBox& t) { Type(t, "one"); t.OnKey(K(KeyReturn)); Type(t, "two"); Keys(t, {K(KeyHome, C), K(KeyRight, C)}); }, "one\r\ntwo", 5},
      {"Ctrl+End and Ctrl+Home", [](TextBox& t) { Type(t, "ab"); t.OnKey(K(KeyReturn)); Type(t, "cd"); Keys(t, {K(KeyHome, C), K(KeyEnd, C)}); }, "ab\r\ncd", 6},
      {"control bytes are not typed", [](TextBox& t) { Type(t, "a\x07\t\x1b" "b"); }, "ab", 2},
      {"a Ctrl chord types nothing", [](TextBox& t) { Type(t, "a"); t.OnKey(rt::KeyEvent{'A', C, 1}); t.OnKey(rt::KeyEvent{'B', C, 'b'}); }, "a", 1},
      {"PC characters are typed", [](TextBox& t) { Type(t, "\x82\xE1\xFF"); }, "\x82\xE1\xFF", 3},
      {"a key code with its character types it", [](TextBox& t) { t.OnKey(rt::KeyEvent{'A', S, 'A'}); t.OnKey(rt::KeyEvent{KeySpace, 0, ' '}); }, "A ", 2},
      {"typing replaces the selection", [](TextBox& t) { Type(t, "hello"); Keys(t, {K(KeyHome, S)}); Type(t, "J"); }, "J", 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a box of its own instead of the fixture's, so text and overwrite mode do not
    // carry over. At 30 columns none of the texts wraps.
    TextBox t;
    t.MultiLine = true;
    t.Width = 30;
    t.Height = 5;
    c.act(t);
    EXPECT_EQ(t.Text(), c.text);
    EXPECT_EQ(t.SelStart(), c.caret);
    EXPECT_EQ(t.SelLength(), 0);
  }
}

TEST_F(NoteBox, RefusedBytesAreNeitherTypedNorPasted) {
  tb.Refused = "\xEE";
  // The literal is in two parts because a hex escape takes every hex digit that follows, and "b"
  // is one. Below, "y" is not, so that literal can stay whole.
  Type(tb, "a\xEE" "b");
  EXPECT_EQ(tb.Text(), "ab");
  rt::Clipboard() = "x\xEEy";
  tb.OnKey(K(rt::KeyInsert, S));
  EXPECT_EQ(tb.Text(), "abxy");
}

TEST_F(NoteBox, SelectCopyPasteCutOnTextAndScreen) {
  using namespace rt;
  Type(tb, "hello");
  tb.OnKey(K(KeyReturn));
  Type(tb, "world");
  // Select "hello" and the break: Ctrl+Home, Shift+Down.
  Keys(tb, {K(KeyHome, C), K(KeyDown, S)});
  EXPECT_EQ(tb.SelStart(), 0);
  EXPECT_EQ(tb.SelLength(), 7);
  EXPECT_EQ(tb.SelText(), "hello\r\n");
  Painted p = Paint(tb);
  // Column 0 is the border, so the five letters of "hello" are in columns 1 to 5.
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(p.grid.At(1, c).Bg, Black) << c;  // selected: inverted
    EXPECT_EQ(p.grid.At(1, c).Fg, BrightWhite) << c;
  }
  EXPECT_EQ(p.grid.At(2, 1).Bg, BrightWhite);  // "world" is not selected

  tb.OnKey(K(KeyInsert, C));  // copy
  EXPECT_EQ(Clipboard(), "hello\r\n");
  EXPECT_EQ(tb.Text(), "hello\r\nworld");
  tb.OnKey(K(KeyEnd, C));
  tb.OnKey(K(KeyInsert, S));  // paste
  EXPECT_EQ(tb.Text(), "hello\r\nworldhello\r\n");
  // The caret ends after the pasted text: 7 for "hello" and its break, 5 for "world" and 7 for the
  // paste.
  EXPECT_EQ(tb.SelStart(), 19);
  // Cut "world" (Shift+Left five times after moving before "hello").
  Keys(tb, {K(KeyUp), K(KeyEnd)});
  // The second line starts at 7 and is ten characters long.
  EXPECT_EQ(tb.SelStart(), 17);  // the end of "worldhello"
  // These five steps bring the caret to 12, between "world" and "hello". The five with Shift then
  // select backwards, down to 7.
  Keys(tb, {K(KeyLeft), K(KeyLeft), K(KeyLeft), K(KeyLeft), K(KeyLeft)});
  for (int i = 0; i < 5; ++i) tb.OnKey(K(KeyLeft, S));
  EXPECT_EQ(tb.SelText(), "world");
  tb.OnKey(K(KeyDelete, S));  // cut
  EXPECT_EQ(Clipboard(), "world");
  EXPECT_EQ(tb.Text(), "hello\r\nhello\r\n");
  EXPECT_EQ(Paint(tb).rows, Pictures({
                                "{==========}",
                                "|hello    ^|",
                                "|hello    @|",
                                "|         :|",
                                "|         !|",
                                "[==========]",
                            }));
  // Del on a selection deletes it and leaves the clipboard.
  Keys(tb, {K(KeyHome, C), K(KeyEnd, S)});
  tb.OnKey(K(KeyDelete));
  EXPECT_EQ(tb.Text(), "\r\nhello\r\n");
  EXPECT_EQ(Clipboard(), "world");
  // Nothing selected: copy and cut keep the clipboard.
  tb.OnKey(K(KeyInsert, C));
  tb.OnKey(K(KeyDelete, S));
  EXPECT_EQ(Clipboard(), "world");
  EXPECT_EQ(tb.Text(), "\r\nhello\r\n");
}

// Each LF, CR or CR LF of the clipboard becomes one CR LF in the box, and the control byte at the
// end is dropped. Pasting leaves the clipboard as it was, so the second box reads the same bytes
// and keeps only what comes before the first break.
TEST_F(NoteBox, PastedBreaksBecomeCrLfAndAOneLineBoxStopsAtTheFirst) {
  rt::Clipboard() = "a\nb\rc\r\nd\x01";
  tb.OnKey(K(rt::KeyInsert, S));
  EXPECT_EQ(tb.Text(), "a\r\nb\r\nc\r\nd");
  TextBox one;
  one.Width = 20;
  one.Height = 1;
  one.OnKey(K(rt::KeyInsert, S));
  EXPECT_EQ(one.Text(), "a");
}

// Nine columns make seven rows of this text, starting at positions 0, 10, 20, 26, 35, 44 and 54.
// The blank after "quick" hangs past the edge and is not drawn.
TEST_F(NoteBox, LongLineWrapsAtWordsAndTheScrollBarFollows) {
  tb.SetText("The quick brown fox jumps over the lazy dog again and again");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Paint(tb).rows, Pictures({
                                "{==========}",
                                "|The quick^|",
                                "|brown fox@|",
                                "|jumps    :|",
                                "|over the !|",
                                "[==========]",
                            }));
  EXPECT_EQ(tb.Cursor().Visible, true);
  EXPECT_EQ(tb.Cursor().Row, 1);
  EXPECT_EQ(tb.Cursor().Col, 1);
  // To the end: the view scrolls to keep the caret shown, the thumb goes down.
  tb.OnKey(K(rt::KeyEnd, C));
  EXPECT_EQ(Paint(tb).rows, Pictures({
                                "{==========}",
                                "|over the ^|",
                                "|lazy dog :|",
                                "|again and@|",
                                "|again    !|",
                                "[==========]",
                            }));
  // The caret is on the last of the seven rows, and four fit, so the view starts at the fourth.
  // Column 6 is the border plus the five letters of "again".
  EXPECT_EQ(tb.Cursor().Row, 4);
  EXPECT_EQ(tb.Cursor().Col, 6);
  EXPECT_EQ(tb.Text(), "The quick brown fox jumps over the lazy dog again and again");
  // Up keeps to the column where it can.
  tb.OnKey(K(rt::KeyUp));
  // From column 5 of the last row, Up lands at 44 + 5 = 49.
  EXPECT_EQ(tb.SelStart(), 49);  // "again and" row, column 5
  // Ctrl+Home scrolls back.
  tb.OnKey(K(rt::KeyHome, C));
  EXPECT_EQ(Paint(tb).rows[1], Picture("|The quick^|"));
}

// Unlike a paste, SetText keeps lone CR and LF as they are, and edits next to them do not turn
// them into CR LF.
TEST_F(NoteBox, LoneCrAndLfFromOutsideShowAsBreaksAndStay) {
  tb.SetText("one\ntwo\rthree");
  EXPECT_EQ(Paint(tb).rows, Pictures({
                                "{==========}",
                                "|one      ^|",
                                "|two      @|",
                                "|three    :|",
                                "|         !|",
                                "[==========]",
                            }));
  tb.OnKey(K(rt::KeyEnd, C));
  Type(tb, "!");
  tb.OnKey(K(rt::KeyHome, C));
  // Down and End take the caret to the end of "two", just in front of its lone CR.
  tb.OnKey(K(rt::KeyDown));
  tb.OnKey(K(rt::KeyEnd));
  Type(tb, "s");
  EXPECT_EQ(tb.Text(), "one\ntwos\rthree!");
}

TEST_F(NoteBox, ChangeFiresOnEveryTextChangeOnly) {
  tb.SetText("abc");
  // Setting the text that is already there is not a change, so the count stays at 1.
  tb.SetText("abc");
  EXPECT_EQ(changes, 1);
  tb.OnKey(K(rt::KeyEnd));
  tb.OnKey(K(rt::KeyLeft));
  EXPECT_EQ(changes, 1);
  Type(tb, "x");
  tb.OnKey(K(rt::KeyBack));
  tb.OnKey(K(rt::KeyBack));  // nothing left of the caret but "ab"
  EXPECT_EQ(tb.Text(), "ac");
  // The first SetText, the typed "x" and the two Backspaces make four; moving the caret adds
  // nothing.
  EXPECT_EQ(changes, 4);
  tb.SetText("");
  // On an empty text Backspace and Del have nothing to remove, so only the SetText("") above adds
  // to the count.
  tb.OnKey(K(rt::KeyBack));
  tb.OnKey(K(rt::KeyDelete));
  EXPECT_EQ(changes, 5);
}

// Values out of range are brought back into the text: a length of 99 from position 2 ends at the
// end, and a start of -4 becomes 0. Setting the start also drops the selection.
TEST_F(NoteBox, SelectionProperties) {
  tb.SetText("abcdef");
  tb.SetSelStart(2);
  tb.SetSelLength(3);
  EXPECT_EQ(tb.SelText(), "cde");
  tb.SetSelLength(99);
  EXPECT_EQ(tb.SelText(), "cdef");
  tb.SetSelStart(-4);
  EXPECT_EQ(tb.SelStart(), 0);
  EXPECT_EQ(tb.SelLength(), 0);
  tb.SetText("a\r\nb");
  tb.SetSelStart(2);  // between CR and LF: before the break
  EXPECT_EQ(tb.SelStart(), 1);
}

TEST_F(NoteBox, PageKeysMoveByAPage) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "line" + std::to_string(i) + "\r\n";
  tb.SetText(text);
  tb.OnKey(K(rt::KeyPageDown));
  // A page is the four rows shown, and each of these lines takes 7 characters with its break, so
  // the caret lands at 28. The view moves by the same amount, which keeps the caret on the first
  // row.
  EXPECT_EQ(tb.SelStart(), 4 * 7);  // line4
  EXPECT_EQ(Paint(tb).rows[1], Picture("|line4    ^|"));
  EXPECT_EQ(tb.Cursor().Row, 1);
  tb.OnKey(K(rt::KeyPageDown, S));
  EXPECT_EQ(tb.SelText(), "line4\r\nline5\r\nline6\r\nline7\r\n");
  // The caret was at the moving end of the selection, at the start of line8, so a page up leads to
  // line4 again.
  tb.OnKey(K(rt::KeyPageUp));
  EXPECT_EQ(tb.SelStart(), 4 * 7);
  tb.OnKey(K(rt::KeyPageUp));
  // The page before this one already reached the start; one more has to stay there.
  tb.OnKey(K(rt::KeyPageUp));
  EXPECT_EQ(tb.SelStart(), 0);
  EXPECT_EQ(Paint(tb).rows[1], Picture("|line0    ^|"));
}

TEST_F(NoteBox, MouseClickPlacesTheCaretAndDragSelects) {
  tb.SetText("hello\r\nworld wide");
  // The place of the mouse is given to OnMouse as row and column within the box, after the event,
  // so the event itself can be used again for several places.
  rt::MouseEvent press{rt::MouseAction::Press, 1, 0, 0, 0};
  tb.OnMouse(press, 2, 3);  // on "world", column 2
  // The second line starts at 7, and column 3 of the box is column 2 of the text because of the
  // border: 7 + 2 = 9.
  EXPECT_EQ(tb.SelStart(), 9);
  EXPECT_EQ(tb.SelLength(), 0);
  tb.OnMouse(press, 1, 9);  // beyond "hello": its end
  EXPECT_EQ(tb.SelStart(), 5);
  // The press sets the fixed end of the selection at 7, and the drag to column 6 moves the other
  // end to 12.
  tb.OnMouse(press, 2, 1);
  tb.OnMouse(rt::MouseEvent{rt::MouseAction::Drag, 1, 0, 0, 0}, 2, 6);
  tb.OnMouse(rt::MouseEvent{rt::MouseAction::Release, 1, 0, 0, 0}, 2, 6);
  EXPECT_EQ(tb.SelText(), "world");
  // A drag after the release selects nothing more.
  tb.OnMouse(rt::MouseEvent{rt::MouseAction::Drag, 1, 0, 0, 0}, 1, 1);
  EXPECT_EQ(tb.SelText(), "world");
}

TEST_F(NoteBox, ScrollBarClicksAndWheelScrollWithoutMovingTheCaret) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "line" + std::to_string(i) + "\r\n";
  tb.SetText(text);  // 13 rows, 4 shown
  rt::MouseEvent press{rt::MouseAction::Press, 1, 0, 0, 0};
  // An arrow scrolls by one row, from first row 0 to 1.
  tb.OnMouse(press, 4, 10);  // the down arrow
  EXPECT_EQ(Paint(tb).rows[1], Picture("|line1    ^|"));
  // The track scrolls by the four rows shown, so the first row goes from 1 to 5.
  tb.OnMouse(press, 3, 10);  // the track below the thumb: a page
  EXPECT_EQ(Paint(tb).rows[1], Picture("|line5    ^|"));
  // The wheel scrolls by three rows, from 5 to 8; the last possible first row is 13 - 4 = 9.
  tb.OnMouse(rt::MouseEvent{rt::MouseAction::WheelDown, 0, 0, 0, 0}, 2, 2);
  EXPECT_EQ(Paint(tb).rows, Pictures({
                                "{==========}",
                                "|line8    ^|",
                                "|line9    :|",
                                "|line10   @|",
                                "|line11   !|",
                                "[==========]",
                            }));  // top 8 of 9: the lower track cell
  EXPECT_EQ(tb.SelStart(), 0);
  // The caret is still on row 0, which has been scrolled out of view, so it is not shown.
  EXPECT_EQ(tb.Cursor().Visible, false);
}

TEST_F(NoteBox, TheThumbIsDraggedAlongTheTrack) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "line" + std::to_string(i) + "\r\n";
  tb.SetText(text);  // 13 rows, 4 shown: first rows 0 to 9 on a track of rows 2 and 3
  // The steps share one box and have to run in this order: a drag scrolls only between a press on
  // the thumb and the release.
  struct Step {
    rt::MouseAction action;
    int row;
    std::string first;  // the first row shown afterwards
  };
  const Step steps[] = {
      {rt::MouseAction::Press, 2, "|line0    ^|"},    // on the thumb: nothing moves yet
      {rt::MouseAction::Drag, 3, "|line9    ^|"},    // to the bottom of the track: the end
      {rt::MouseAction::Drag, 0, "|line0    ^|"},    // past the top: the start
      {rt::MouseAction::Drag, 3, "|line9    ^|"},
      {rt::MouseAction::Release, 3, "|line9    ^|"},
      {rt::MouseAction::Drag, 2, "|line9    ^|"},    // let go: a drag no longer scrolls
  };
  for (const Step& s : steps) {
    // The column stays on the scroll bar. Row 0 is above the track and stands for a mouse that has
    // left it while held.
    tb.OnMouse(rt::MouseEvent{s.action, 1, 0, 0, 0}, s.row, 10);
    EXPECT_EQ(Paint(tb).rows[1], Picture(s.first)) << "row " << s.row;
  }
  // The mouse was held and moved as in a selection, yet neither the caret nor the selection may
  // follow.
  EXPECT_EQ(tb.SelStart(), 0);
  EXPECT_EQ(tb.SelLength(), 0);
}

// A long note's rows are laid out only as far as the view needs them: each
// step shows the same picture, scroll bar and caret as in a box whose rows
// were all laid out before the first.
TEST(LongNoteBox, ShowsTheSameAsWithAllRowsLaidOut) {
  std::string text;
  while (text.size() < 200000) text += "calendar note the of meeting tomorrow and bring papers at the\r\n";
  // The last line has no break after it. Each line before it has 61 characters, more than the 52
  // columns, so it wraps into two rows.
  text += "the end";
  auto make = [&text] {
    auto tb = std::make_unique<TextBox>();
    tb->MultiLine = tb->ScrollBars = tb->BorderStyle = true;
    tb->Width = 55;
    tb->Height = 16;  // 14 rows of 52 columns; the scroll bar in column 53
    tb->SetText(text);
    return tb;
  };
  std::unique_ptr<TextBox> lazy = make(), eager = make();
  // Going to the end needs the position of the last row and so lays out all of them; going back to
  // the start makes both boxes begin with the same caret and view.
  Keys(*eager, {K(rt::KeyEnd, C), K(rt::KeyHome, C)});  // every row laid out
  auto press = [](int row, int col) {
    return [row, col](TextBox& t) { t.OnMouse(rt::MouseEvent{rt::MouseAction::Press, 1, 0, 0, 0}, row, col); };
  };
  auto keys = [](std::initializer_list<rt::KeyEvent> ks) {
    // The keys are copied because the array behind an initializer_list is gone by the time the
    // returned function runs.
    std::vector<rt::KeyEvent> v(ks);
    return [v](TextBox& t) {
      for (const auto& k : v) t.OnKey(k);
    };
  };
  // The steps build on each other: each one starts from the text, caret and view left by the step
  // before, in both boxes alike.
  const std::pair<const char*, std::function<void(TextBox&)>> steps[] = {
      {"opened", [](TextBox&) {}},
      {"typed at the start", [](TextBox& t) { Type(t, "x "); }},
      {"Enter and Backspace", keys({K(rt::KeyReturn), K(rt::KeyBack)})},
      {"pages down", keys({K(rt::KeyPageDown), K(rt::KeyPageDown), K(rt::KeyPageDown)})},
      {"a row down, to its end, typed", [](TextBox& t) { Keys(t, {K(rt::KeyDown), K(rt::KeyEnd)}); Type(t, " y"); }},
      {"the wheel", [](TextBox& t) { t.OnMouse(rt::MouseEvent{rt::MouseAction::WheelDown, 0, 0, 0, 0}, 5, 5); }},
      {"a click in the text", press(5, 10)},
      {"the down arrow", press(14, 53)},
      {"the track below the thumb", press(12, 53)},
      {"the thumb dragged to the middle",
       [](TextBox& t) {
         // The track runs from row 2 to row 13 between the arrows, so row 7 is about its middle.
         // The place the thumb leads to depends on the total number of rows, which one of the
         // boxes has not laid out yet.
         t.OnMouse(rt::MouseEvent{rt::MouseAction::Press, 1, 0, 0, 0}, 2, 53);
         t.OnMouse(rt::MouseEvent{rt::MouseAction::Drag, 1, 0, 0, 0}, 7, 53);
         t.OnMouse(rt::MouseEvent{rt::MouseAction::Release, 1, 0, 0, 0}, 7, 53);
       }},
      {"a click after the drag", press(3, 0)},
      {"to the end and typed", [](TextBox& t) { t.OnKey(K(rt::KeyEnd, C)); Type(t, "!"); }},
      {"back to the start", keys({K(rt::KeyHome, C), K(rt::KeyUp)})},
  };
  for (const auto& [name, act] : steps) {
    SCOPED_TRACE(name);
    act(*lazy);
    act(*eager);
    EXPECT_EQ(Paint(*lazy).rows, Paint(*eager).rows);
    const rt::CursorState a = lazy->Cursor(), b = eager->Cursor();
    // Put together as numbers, the three values are compared in one check, and a failure prints
    // them all.
    EXPECT_EQ((std::vector<int>{a.Visible, a.Row, a.Col}), (std::vector<int>{b.Visible, b.Row, b.Col}));
    EXPECT_EQ(lazy->SelStart(), eager->SelStart());
  }
  EXPECT_EQ(lazy->Text(), eager->Text());
}

TEST(OneLineBox, ScrollsSidewaysAndLeavesEnterAndUpToOthers) {
  TextBox tb;
  tb.Width = 7;
  tb.Height = 3;  // bordered: 5 columns
  Type(tb, "abcdefgh");
  // Eight letters do not fit in five columns. The view starts at the fifth letter, which leaves a
  // free cell after the "h" for the caret.
  EXPECT_EQ(Paint(tb).rows, Pictures({"{=====}", "|efgh |", "[=====]"}));
  EXPECT_EQ(tb.Cursor().Col, 5);  // after the "h"
  EXPECT_TRUE(tb.Cursor().Visible);
  // A false result means that the box did not take the key, so it is left to whatever holds the
  // box.
  EXPECT_FALSE(tb.OnKey(K(rt::KeyReturn)));
  EXPECT_FALSE(tb.OnKey(K(rt::KeyUp)));
  EXPECT_EQ(tb.Text(), "abcdefgh");
  tb.OnKey(K(rt::KeyHome));
  EXPECT_EQ(Paint(tb).rows[1], Picture("|abcde|"));
  EXPECT_TRUE(tb.Cursor().Visible);
  EXPECT_EQ(tb.Cursor().Col, 1);
}

TEST(TextBoxCopy, AControlArrayCopyHasItsOwnText) {
  TextBox a;
  a.MultiLine = true;
  a.SetText("x");
  auto b = a.Clone();
  // Clone returns a pointer to a base type; the cast is valid because the copy was made from a
  // TextBox.
  auto& tb = static_cast<TextBox&>(*b);
  tb.SetText("y");
  // Properties such as MultiLine come over with the copy, but the texts are separate, so an edit
  // of one leaves the other alone.
  EXPECT_EQ(a.Text(), "x");
  EXPECT_TRUE(tb.MultiLine);
}

}  // namespace
