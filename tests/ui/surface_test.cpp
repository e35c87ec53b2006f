// Printing on a surface: line ends, cutting at the edges, the print position.
#include <gtest/gtest.h>

#include "ui/surface.h"

namespace rt {
namespace {

// The surface's rows with '.' where nothing was printed.
std::vector<std::string> Rows(const Surface& s) {
  std::vector<std::string> out;
  for (int r = 0; r < s.Rows(); ++r) {
    std::string line;
    // A printed blank comes out as a blank and an untouched cell as a dot, so the tests can tell
    // the two apart.
    for (int c = 0; c < s.Cols(); ++c) line.push_back(s.At(r, c).Printed ? static_cast<char>(s.At(r, c).Ch) : '.');
    out.push_back(line);
  }
  return out;
}

// One run of Print calls on a fresh surface, with the text and the print position expected
// afterwards. Here x is the column and y the row, both from 0.
struct PrintCase {
  const char* name;
  int x, y;  // print position before
  std::vector<std::pair<std::string, bool>> prints;  // text, end the line
  std::vector<std::string> rows;                     // 3 x 6 surface after
  // The position may end outside the surface, since text that is cut still moves it: six letters
  // from column 3 end at 9 on 6 columns, and two ended lines from row 2 end at row 4 of 3.
  int afterX, afterY;
};

class PrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintTest, LeavesTextAndPosition) {
  const PrintCase& c = GetParam();
  Surface s;
  s.Resize(3, 6);
  s.CurrentX = c.x;
  s.CurrentY = c.y;
  for (const auto& [text, end] : c.prints) s.Print(text, end);
  EXPECT_EQ(Rows(s), c.rows);
  EXPECT_EQ(s.CurrentX, c.afterX);
  EXPECT_EQ(s.CurrentY, c.afterY);
}

// A line end goes to column 0, not to the column where printing began. From column -2, "abcd"
// loses its first two letters and ends at column 2.
INSTANTIATE_TEST_SUITE_P(
    Surface, PrintTest,
    ::testing::Values(
        PrintCase{"EndLine", 0, 0, {{"ab", true}, {"c", true}}, {"ab....", "c.....", "......"}, 0, 2},
        PrintCase{"NoEndLine", 0, 0, {{"ab", false}, {"cd", false}}, {"abcd..", "......", "......"}, 4, 0},
        PrintCase{"AtPosition", 2, 1, {{"xy", false}}, {"......", "..xy..", "......"}, 4, 1},
        PrintCase{"CutAtRight", 3, 0, {{"abcdef", false}}, {"...abc", "......", "......"}, 9, 0},
        PrintCase{"CutAtBottom", 0, 2, {{"a", true}, {"b", true}}, {"......", "......", "a....."}, 0, 4},
        PrintCase{"CR", 0, 0, {{"ab\rcd", false}}, {"ab....", "cd....", "......"}, 2, 1},
        PrintCase{"LF", 0, 0, {{"ab\ncd", false}}, {"ab....", "cd....", "......"}, 2, 1},
        PrintCase{"CRLFIsOneLineEnd", 0, 0, {{"ab\r\ncd", false}}, {"ab....", "cd....", "......"}, 2, 1},
        PrintCase{"LFCRIsTwo", 0, 0, {{"a\n\rb", false}}, {"a.....", "......", "b....."}, 1, 2},
        PrintCase{"LineEndFromColumn", 4, 0, {{"a\rb", false}}, {"....a.", "b.....", "......"}, 1, 1},
        PrintCase{"LeftOfEdgeCut", -2, 0, {{"abcd", false}}, {"cd....", "......", "......"}, 2, 0},
        PrintCase{"BlanksArePrinted", 0, 0, {{" a ", false}}, {" a ...", "......", "......"}, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The colour is stored in each cell as it is printed, so a later change of ForeColor leaves
// earlier text alone.
TEST(Surface, PrintUsesForeColorOfTheMoment) {
  Surface s;
  s.Resize(1, 4);
  s.ForeColor = 9;
  s.Print("a", false);
  s.ForeColor = 12;
  s.Print("b", false);
  EXPECT_EQ(s.At(0, 0).Fg, 9);
  EXPECT_EQ(s.At(0, 1).Fg, 12);
  EXPECT_FALSE(s.At(0, 2).Printed);
}

TEST(Surface, ClsErasesAndHomes) {
  Surface s;
  s.Resize(2, 3);
  s.Print("abc");
  // This leaves the position at column 1 of row 1, so the zeros checked below can only come from
  // Cls.
  s.Print("d", false);
  s.Cls();
  EXPECT_EQ(Rows(s), (std::vector<std::string>{"...", "..."}));
  EXPECT_EQ(s.CurrentX, 0);
  EXPECT_EQ(s.CurrentY, 0);
}

TEST(Surface, ResizeKeepsWhatFits) {
  Surface s;
  s.Resize(2, 3);
  s.Print("abc");
  s.Print("def");
  s.Resize(3, 2);
  EXPECT_EQ(Rows(s), (std::vector<std::string>{"ab", "de", ".."}));
  // Widening again brings back blank cells, not the "c" and "f" that the narrower size cut off.
  s.Resize(3, 4);
  EXPECT_EQ(Rows(s), (std::vector<std::string>{"ab..", "de..", "...."}));
}

}  // namespace
}  // namespace rt
