// The seven form layouts: places, sizes, captions, tab order and settings of
// every form and control, as the forms are built from them.
#include <gtest/gtest.h>

#include <ostream>

#include "forms/forms.h"
#include "term/headless.h"
#include "sys/printer.h"
#include "sys/shell.h"

namespace {

struct Rig {
  rt::Headless screen;
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  rt::App app{screen, printer, shell};
};

struct Place {
  std::string name;
  int top, left, height, width;
  std::string caption;
  int tab;
};

void ExpectPlaces(const rt::Form& f, const std::vector<Place>& places) {
  for (const Place& p : places) {
    const rt::Control* c = f.Find(p.name, p.name == "Picture1" ? 1 : 0);
    ASSERT_NE(c, nullptr) << p.name;
    EXPECT_EQ(c->Top, p.top) << p.name;
    EXPECT_EQ(c->Left, p.left) << p.name;
    EXPECT_EQ(c->Height, p.height) << p.name;
    EXPECT_EQ(c->Width, p.width) << p.name;
    EXPECT_EQ(c->Caption, p.caption) << p.name;
    EXPECT_EQ(c->TabIndex, p.tab) << p.name;
  }
}

struct FormPlace {
  int top, left, height, width;
  rt::BorderKind border;
  std::string caption;
  bool controlBox, minButton, maxButton;
};

void ExpectForm(const rt::Form& f, const FormPlace& p) {
  EXPECT_EQ(f.Top, p.top);
  EXPECT_EQ(f.Left, p.left);
  EXPECT_EQ(f.Height, p.height);
  EXPECT_EQ(f.Width, p.width);
  EXPECT_EQ(f.Border, p.border);
  EXPECT_EQ(f.Caption, p.caption);
  EXPECT_EQ(f.ControlBox, p.controlBox);
  EXPECT_EQ(f.MinButton, p.minButton);
  EXPECT_EQ(f.MaxButton, p.maxButton);
  EXPECT_EQ(f.BackColor, rt::LightGrey);
  EXPECT_EQ(f.ForeColor, rt::Black);
  EXPECT_EQ(f.State, rt::WindowState::Normal);
}

TEST(Layouts, MonthView) {
  Rig r;
  forms::TForm1 f(r.app);
  ExpectForm(f, {0, 0, 25, 80, rt::BorderKind::None, "Form1", false, false, false});
  ExpectPlaces(f, {{"Frame1", 2, 0, 22, 72, "", 0},
                   {"Picture1", 0, 1, 4, 10, "", 1},
                   {"Command4", 2, 72, 3, 7, "&Next", 5},
                   {"Command5", 5, 72, 3, 7, "&Back", 6},
                   {"Command3", 8, 72, 3, 7, "&Year", 4},
                   {"Command2", 12, 72, 3, 7, "&Print", 3},
                   {"Command7", 15, 72, 3, 7, "&Shell", 8},
                   {"Command6", 18, 72, 3, 7, "&Help", 7},
                   {"Command1", 21, 72, 3, 7, "&Quit", 2}});
  EXPECT_EQ(f.Frame1.ForeColor, rt::LightBlue);
  EXPECT_EQ(&f.Picture1[1], f.Find("Picture1", 1));
  EXPECT_EQ(f.Picture1.Count(), 1);
  EXPECT_EQ(f.Picture1[1].Container, &f.Frame1);
  EXPECT_FALSE(f.Picture1[1].BorderStyle);
  EXPECT_TRUE(f.Picture1[1].TabStop);
  EXPECT_EQ(f.Picture1[1].BackColor, rt::LightGrey);
  EXPECT_EQ(f.Picture1[1].ForeColor, rt::Black);
  EXPECT_EQ(f.Command4.Caption, "&Next");
}

TEST(Layouts, DayCellEventsCarryTheirIndex) {
  Rig r;
  forms::TForm1 f(r.app);
  rt::PictureBox& cell = f.LoadElement(f.Picture1, 9);
  int clicked = 0;
  f.Picture1.Click = [&](int i) { clicked = i; };
  cell.Click();
  EXPECT_EQ(clicked, 9);
  f.Picture1[1].Click();
  EXPECT_EQ(clicked, 1);
  EXPECT_FALSE(cell.Visible);
  EXPECT_EQ(cell.Width, 10);
}

TEST(Layouts, Notepad) {
  Rig r;
  forms::TForm2 f(r.app);
  ExpectForm(f, {2, 13, 24, 57, rt::BorderKind::Fixed, "Form2", true, false, false});
  ExpectPlaces(f, {{"Text1", 0, 0, 16, 55, "", 4},
                   {"Frame1", 16, 0, 3, 27, "Only for current year?", 5},
                   {"Option5", 0, 1, 1, 9, "Yes", 6},
                   {"Option6", 0, 12, 1, 9, "No", 7},
                   {"Frame2", 16, 28, 3, 27, "Display Note?", 8},
                   {"Option7", 0, 0, 1, 9, "Yes", 9},
                   {"Option8", 0, 11, 1, 9, "No", 10},
                   {"Command2", 19, 1, 3, 7, "C&Lear", 1},
                   {"Command3", 19, 8, 3, 7, "&Undo", 2},
                   {"Command4", 19, 15, 3, 7, "&Print", 3},
                   {"Command7", 19, 23, 3, 10, "&File", 13},
                   {"Command6", 19, 34, 3, 7, "&Help", 12},
                   {"Command1", 19, 41, 3, 8, "&Cancel", 0},
                   {"Command5", 19, 49, 3, 6, "&OK", 11}});
  EXPECT_TRUE(f.Text1.MultiLine);
  EXPECT_TRUE(f.Text1.ScrollBars);
  EXPECT_TRUE(f.Text1.BorderStyle);
  EXPECT_EQ(f.Text1.Text(), "");
  EXPECT_EQ(f.Option5.Container, &f.Frame1);
  EXPECT_EQ(f.Option7.Container, &f.Frame2);
  EXPECT_TRUE(f.Option5.Value);
  EXPECT_FALSE(f.Option6.Value);
  EXPECT_FALSE(f.Option7.Value);
  EXPECT_TRUE(f.Option8.Value);
  EXPECT_TRUE(f.Option5.TabStop);
  EXPECT_FALSE(f.Option6.TabStop);
  EXPECT_FALSE(f.Option7.TabStop);
  EXPECT_TRUE(f.Option8.TabStop);
}

struct YearCase {
  const rt::FormDesign& (*design)();
  int left, width;
  std::string display;
};

void PrintTo(const YearCase& p, std::ostream* os) { *os << p.display; }

class YearLayouts : public testing::TestWithParam<YearCase> {};

TEST_P(YearLayouts, HalfYearForms) {
  Rig r;
  forms::TYearForm f(r.app, GetParam().design());
  ExpectForm(f, {2, GetParam().left, 23, GetParam().width, rt::BorderKind::Sizable, "", true, true, true});
  ExpectPlaces(f, {{"Command6", 20, 9, 3, 6, "&-10", 5},
                   {"Command4", 20, 16, 3, 6, "&Prev", 4},
                   {"Command1", 20, 28, 3, 20, GetParam().display, 0},
                   {"Command3", 20, 54, 3, 6, "&Next", 3},
                   {"Command5", 20, 61, 3, 6, "&+10", 2},
                   {"Command2", 20, 71, 3, 6, "&Exit", 1}});
}

INSTANTIATE_TEST_SUITE_P(Forms, YearLayouts,
                         testing::Values(YearCase{forms::Form3Design, 15, 65, "&Display July-Dec"},
                                         YearCase{forms::Form4Design, 8, 70, "&Display Jan-June"}));

TEST(Layouts, HelpForms) {
  Rig r;
  forms::THelpForm month(r.app, forms::Form5Design());
  ExpectForm(month, {3, 5, 25, 80, rt::BorderKind::None, "HELP", false, false, false});
  ExpectPlaces(month, {{"Command1", 21, 69, 3, 8, "Exit", 0}});
  forms::THelpForm notepad(r.app, forms::Form6Design());
  ExpectForm(notepad, {3, 15, 17, 63, rt::BorderKind::Sizable, "Form6", true, true, true});
  ExpectPlaces(notepad, {{"Command1", 20, 68, 3, 8, "EXIT", 0}});
}

TEST(Layouts, FileAccess) {
  Rig r;
  forms::TForm7 f(r.app);
  ExpectForm(f, {2, 1, 25, 79, rt::BorderKind::None, "NOTEPAD Disk File Access", false, false, false});
  ExpectPlaces(f, {{"Drive1", 6, 2, 1, 18, "", 2},
                   {"Dir1", 7, 2, 18, 17, "", 0},
                   {"File1", 6, 20, 19, 22, "", 1},
                   {"Label1", 6, 44, 2, 33, "Sample Contents of Selected File", 7},
                   {"Text1", 8, 43, 11, 35, "", 6},
                   {"Text2", 8, 43, 3, 34, "", 8},
                   {"Command1", 19, 43, 3, 22, "&Save Notepad to file", 3},
                   {"Command2", 22, 43, 3, 22, "&Add file to Notepad", 4},
                   {"Command3", 19, 65, 6, 13, "&Exit", 5}});
  EXPECT_EQ(f.File1.Pattern, "*.*");
  EXPECT_EQ(f.Label1.BackColor, rt::LightBlue);
  EXPECT_EQ(f.Label1.ForeColor, rt::Black);
  EXPECT_EQ(f.Label1.Align, rt::Alignment::Left);
  EXPECT_FALSE(f.Label1.BorderStyle);
  EXPECT_TRUE(f.Text1.MultiLine);
  EXPECT_TRUE(f.Text1.ScrollBars);
  EXPECT_FALSE(f.Text1.TabStop);
  EXPECT_TRUE(f.Text1.Visible);
  EXPECT_FALSE(f.Text2.MultiLine);
  EXPECT_FALSE(f.Text2.Visible);
  EXPECT_TRUE(f.Text2.TabStop);
  for (rt::CommandButton* b : {&f.Command1, &f.Command2, &f.Command3}) EXPECT_FALSE(b->TabStop) << b->Name;
  EXPECT_TRUE(f.Timer1.Enabled);
  EXPECT_EQ(f.Timer1.Interval, 0);
}

TEST(Pointer, FollowsWhatTheTerminalReports) {
  for (bool pointer : {true, false}) {
    Rig r;
    r.screen.Pointer = pointer;
    EXPECT_EQ(forms::PointerPresent(r.app), pointer);
  }
}

}  // namespace
