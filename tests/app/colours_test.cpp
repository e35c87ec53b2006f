// The Notepad and its file form on the colours of their layouts: a control
// the layout gives no colours is black on light grey, and so are the
// Notepad's text box, the three lists, the sample box and the name box,
// whatever the colours of their kinds on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/form7_fixture.h"

namespace {

using filestest::Form7Test;

// The background and the foreground of a control's cells on the screen, a
// hex digit a cell, one string a row.
struct Layers {
  std::vector<std::string> back, fore;
};

Layers LayersOf(const vtest::Calendar& c, const rt::Form& f, const rt::Control& ctl) {
  Layers l;
  const rt::Canvas::Rect a = f.ScreenArea(ctl);
  for (int r = a.Top; r < a.Top + a.Rows; ++r) {
    std::string fg;
    for (int col = a.Left; col < a.Left + a.Cols; ++col) fg += "0123456789ABCDEF"[c.screen.At(r, col).Fg & 15];
    l.back.push_back(c.Bg(r, a.Left, a.Cols));
    l.fore.push_back(fg);
  }
  return l;
}

// `rows` rows of `cols` cells of one colour digit.
std::vector<std::string> Solid(int rows, int cols, char digit) {
  return std::vector<std::string>(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), digit));
}

TEST_F(Form7Test, TheNotepadTextBoxIsBlackOnLightGrey) {
  screen.Type("Lunch at noon");
  app.Pump();
  const Layers l = LayersOf(cal, *v.Form2, v.Form2->Text1);
  EXPECT_EQ(l.back, Solid(16, 55, '7'));  // its box, the text and the scroll bar
  EXPECT_EQ(l.fore, Solid(16, 55, '0'));
}

TEST_F(Form7Test, TheListsAndTheSampleBoxAreBlackOnLightGrey) {
  forms::TForm7& f = Open();
  Put("A.TXT", "hello\r\n");
  f.File1.Click();
  app.Pump();
  ASSERT_EQ(f.Text1.Text(), "hello\r\n");
  EXPECT_EQ(LayersOf(cal, f, f.Drive1).back, Solid(1, 18, '7'));
  EXPECT_EQ(LayersOf(cal, f, f.File1).back, Solid(19, 22, '7'));
  EXPECT_EQ(LayersOf(cal, f, f.File1).fore, Solid(19, 22, '0'));
  EXPECT_EQ(LayersOf(cal, f, f.Text1).back, Solid(11, 35, '7'));
  EXPECT_EQ(LayersOf(cal, f, f.Text1).fore, Solid(11, 35, '0'));
  // The open directory's row is the list's colours the other way round.
  std::vector<std::string> back = Solid(18, 17, '7'), fore = Solid(18, 17, '0');
  const auto open = static_cast<std::size_t>(1 + f.Dir1.ListIndex - f.Dir1.TopIndex);
  ASSERT_LT(open, back.size() - 1);
  back[open] = "7" + std::string(15, '0') + "7";
  fore[open] = "0" + std::string(15, '7') + "0";
  const Layers dir = LayersOf(cal, f, f.Dir1);
  EXPECT_EQ(dir.back, back);
  EXPECT_EQ(dir.fore, fore);
}

TEST_F(Form7Test, TheNameBoxIsBlackOnLightGrey) {
  forms::TForm7& f = Open();
  f.Command1.Click();
  app.Pump();
  ASSERT_TRUE(f.Text2.Visible);
  EXPECT_EQ(LayersOf(cal, f, f.Text2).back, Solid(3, 34, '7'));
  EXPECT_EQ(LayersOf(cal, f, f.Text2).fore, Solid(3, 34, '0'));
}

}  // namespace
