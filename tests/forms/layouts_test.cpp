// The seven form layouts by what they mean to the user: every control lies
// inside its container, controls of one container do not cover each other,
// Tab walks the controls in the designed order, the captions read as the
// screens need them, and each form has the window it is meant to have.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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

// The forms as the program shows them: all full screen but the Notepad.
struct Built {
  const char* name;
  std::unique_ptr<rt::Form> (*make)(rt::App&);
  bool maximised;
};

const Built kForms[] = {
    {"Form1", [](rt::App& a) -> std::unique_ptr<rt::Form> { return std::make_unique<forms::TForm1>(a); }, true},
    {"Form2", [](rt::App& a) -> std::unique_ptr<rt::Form> { return std::make_unique<forms::TForm2>(a); }, false},
    {"Form3", [](rt::App& a) -> std::unique_ptr<rt::Form> { return std::make_unique<forms::TYearForm>(a, forms::Form3Design()); }, true},
    {"Form4", [](rt::App& a) -> std::unique_ptr<rt::Form> { return std::make_unique<forms::TYearForm>(a, forms::Form4Design()); }, true},
    {"Form5", [](rt::App& a) -> std::unique_ptr<rt::Form> { return std::make_unique<forms::THelpForm>(a, forms::Form5Design()); }, true},
    {"Form6", [](rt::App& a) -> std::unique_ptr<rt::Form> { return std::make_unique<forms::THelpForm>(a, forms::Form6Design()); }, true},
    {"Form7", [](rt::App& a) -> std::unique_ptr<rt::Form> { return std::make_unique<forms::TForm7>(a); }, true},
};

void PrintTo(const Built& b, std::ostream* os) { *os << b.name; }

std::unique_ptr<rt::Form> Shown(Rig& r, const Built& b) {
  std::unique_ptr<rt::Form> f = b.make(r.app);
  if (b.maximised) f->State = rt::WindowState::Maximized;
  f->Show();
  return f;
}

std::string Where(const rt::Control& c) {
  return c.Name + " at " + std::to_string(c.Top) + "," + std::to_string(c.Left) + " size " +
         std::to_string(c.Height) + "x" + std::to_string(c.Width);
}

bool Overlap(const rt::Control& a, const rt::Control& b) {
  return a.Top < b.Top + b.Height && b.Top < a.Top + a.Height && a.Left < b.Left + b.Width &&
         b.Left < a.Left + a.Width;
}

class EveryForm : public testing::TestWithParam<Built> {};

TEST_P(EveryForm, ControlsLieInsideTheirContainers) {
  Rig r;
  auto f = Shown(r, GetParam());
  for (const auto& c : f->Controls()) {
    if (c->Kind == rt::ControlKind::Timer) continue;
    const rt::Control& box = *c->Container;
    EXPECT_TRUE(c->Top >= 0 && c->Left >= 0 && c->Top + c->Height <= box.InsideRows() &&
                c->Left + c->Width <= box.InsideCols())
        << Where(*c) << " in " << box.Name << " of " << box.InsideRows() << "x" << box.InsideCols();
  }
}

// Only the file form's name box lies on another control: it takes the sample
// box's place while a name is typed.
TEST_P(EveryForm, ControlsOfOneContainerDoNotCoverEachOther) {
  Rig r;
  auto f = Shown(r, GetParam());
  const auto& all = f->Controls();
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const rt::Control& a = *all[i];
      const rt::Control& b = *all[j];
      if (a.Container != b.Container || a.Kind == rt::ControlKind::Timer || b.Kind == rt::ControlKind::Timer)
        continue;
      const bool nameBox = f->Name == "Form7" && a.Name == "Text1" && b.Name == "Text2";
      EXPECT_EQ(Overlap(a, b), nameBox) << Where(a) << " and " << Where(b);
    }
}

// No two controls of a form answer the same Alt+letter.
TEST_P(EveryForm, AccessKeysAreTheirOwn) {
  Rig r;
  auto f = Shown(r, GetParam());
  std::vector<char> keys;
  for (const auto& c : f->Controls())
    if (char k = c->AccessKey()) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << std::string(keys.begin(), keys.end());
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<Built>& i) { return std::string(i.param.name); });

// Tab from the first control on, once round: the names it lands on.
std::vector<std::string> TabWalk(const rt::Form& f) {
  std::vector<std::string> names;
  const rt::Control* first = f.FirstFocusable();
  for (const rt::Control* c = first; c; c = f.NextTabStop(c)) {
    names.push_back(c->Name);
    if (f.NextTabStop(c) == first) break;
  }
  return names;
}

// The captions of a form's command buttons in the order the eye reads them:
// down the rows, left to right along each.
std::vector<std::string> ButtonsAsRead(const rt::Form& f) {
  std::vector<const rt::Control*> buttons;
  for (const auto& c : f.Controls())
    if (c->Kind == rt::ControlKind::CommandButton) buttons.push_back(c.get());
  std::sort(buttons.begin(), buttons.end(), [](const rt::Control* a, const rt::Control* b) {
    return a->Top != b->Top ? a->Top < b->Top : a->Left < b->Left;
  });
  std::vector<std::string> captions;
  for (const rt::Control* b : buttons) captions.push_back(b->Caption);
  return captions;
}

// A frame's caption and its options' captions, left to right.
std::string FrameAsRead(const rt::Form& f, const std::string& frame) {
  const rt::Control* box = f.Find(frame);
  std::vector<const rt::Control*> inside;
  for (const auto& c : f.Controls())
    if (c->Container == box) inside.push_back(c.get());
  std::sort(inside.begin(), inside.end(), [](const rt::Control* a, const rt::Control* b) { return a->Left < b->Left; });
  std::string s = box->Caption + ":";
  for (const rt::Control* c : inside) s += " " + c->Caption;
  return s;
}

TEST(Layouts, MonthView) {
  Rig r;
  forms::TForm1 f(r.app);
  EXPECT_EQ(f.Border, rt::BorderKind::None);
  EXPECT_FALSE(f.ControlBox);
  EXPECT_EQ(ButtonsAsRead(f), (std::vector<std::string>{"&Next", "&Back", "&Year", "&Print", "&Shell", "&Help", "&Quit"}));
  // The day cells come first, then the buttons from Quit up, Shell last.
  f.Show();
  EXPECT_EQ(TabWalk(f), (std::vector<std::string>{"Picture1", "Command1", "Command2", "Command3", "Command4",
                                                  "Command5", "Command6", "Command7"}));
  // The button column stands right of the grid's frame; the designed day cell,
  // a copy of which every other cell is, lies in the frame and takes the focus.
  EXPECT_EQ(f.Frame1.Left + f.Frame1.Width, f.Command4.Left);
  EXPECT_EQ(f.Picture1.Count(), 1);
  EXPECT_EQ(&f.Picture1[1], f.Find("Picture1", 1));
  EXPECT_EQ(f.Picture1[1].Container, &f.Frame1);
  EXPECT_FALSE(f.Picture1[1].BorderStyle);
  EXPECT_TRUE(f.Picture1[1].TabStop);
  EXPECT_EQ(f.Frame1.ForeColor, rt::LightBlue);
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
  EXPECT_EQ(cell.Width, f.Picture1[1].Width);
}

TEST(Layouts, Notepad) {
  Rig r;
  forms::TForm2 f(r.app);
  EXPECT_EQ(f.Border, rt::BorderKind::Fixed);
  EXPECT_TRUE(f.ControlBox);
  EXPECT_FALSE(f.MinButton || f.MaxButton);
  EXPECT_EQ(FrameAsRead(f, "Frame1"), "Only for current year?: Yes No");
  EXPECT_EQ(FrameAsRead(f, "Frame2"), "Display Note?: Yes No");
  EXPECT_EQ(f.Option5.Container, &f.Frame1);
  EXPECT_EQ(f.Option7.Container, &f.Frame2);
  EXPECT_EQ(ButtonsAsRead(f),
            (std::vector<std::string>{"C&Lear", "&Undo", "&Print", "&File", "&Help", "&Cancel", "&OK"}));
  // Tab starts on Cancel and reaches the text box after the first four
  // buttons; in each frame it stops on one option only.
  f.Show();
  EXPECT_EQ(TabWalk(f), (std::vector<std::string>{"Command1", "Command2", "Command3", "Command4", "Text1", "Option5",
                                                  "Option8", "Command5", "Command6", "Command7"}));
  // As designed, "Yes" is chosen for this year only and "No" for the words
  // (the form's Load chooses "Yes" there).
  EXPECT_TRUE(f.Option5.Value && !f.Option6.Value);
  EXPECT_TRUE(!f.Option7.Value && f.Option8.Value);
  EXPECT_TRUE(f.Text1.MultiLine && f.Text1.ScrollBars && f.Text1.BorderStyle);
  EXPECT_EQ(f.Text1.Text(), "");
  // The text box fills the width above the frames and the buttons.
  EXPECT_EQ(f.Text1.Width, f.InsideCols());
  EXPECT_EQ(f.Text1.Top + f.Text1.Height, f.Frame1.Top);
}

// Beside the open Notepad the month view still shows its Sunday column and
// its buttons.
TEST(Layouts, NotepadLeavesTheSundaysAndTheButtonsInSight) {
  Rig r;
  forms::TForm1 month(r.app);
  forms::TForm2 notepad(r.app);
  month.State = rt::WindowState::Maximized;
  const auto pad = notepad.OuterRect();
  const auto sunday = month.ScreenArea(month.Picture1[1]);
  EXPECT_LE(sunday.Left + sunday.Cols, pad.Left);
  EXPECT_LT(pad.Left + pad.Cols, month.ScreenArea(month.Command4).Left);
}

struct YearCase {
  const rt::FormDesign& (*design)();
  std::string display;
};

void PrintTo(const YearCase& p, std::ostream* os) { *os << p.display; }

class YearLayouts : public testing::TestWithParam<YearCase> {};

// Each half names the other on its middle button.
TEST_P(YearLayouts, HalfYearForms) {
  Rig r;
  forms::TYearForm f(r.app, GetParam().design());
  EXPECT_EQ(f.Border, rt::BorderKind::Sizable);
  EXPECT_TRUE(f.ControlBox && f.MinButton && f.MaxButton);
  EXPECT_EQ(f.Caption, "");
  EXPECT_EQ(ButtonsAsRead(f),
            (std::vector<std::string>{"&-10", "&Prev", GetParam().display, "&Next", "&+10", "&Exit"}));
  f.State = rt::WindowState::Maximized;
  f.Show();
  EXPECT_EQ(TabWalk(f), (std::vector<std::string>{"Command1", "Command2", "Command5", "Command3", "Command4", "Command6"}));
}

INSTANTIATE_TEST_SUITE_P(Forms, YearLayouts,
                         testing::Values(YearCase{forms::Form3Design, "&Display July-Dec"},
                                         YearCase{forms::Form4Design, "&Display Jan-June"}));

TEST(Layouts, HelpForms) {
  Rig r;
  forms::THelpForm month(r.app, forms::Form5Design());
  EXPECT_EQ(month.Border, rt::BorderKind::None);
  EXPECT_EQ(ButtonsAsRead(month), std::vector<std::string>{"Exit"});
  forms::THelpForm notepad(r.app, forms::Form6Design());
  EXPECT_EQ(notepad.Border, rt::BorderKind::Sizable);
  EXPECT_TRUE(notepad.ControlBox && notepad.MinButton && notepad.MaxButton);
  EXPECT_EQ(ButtonsAsRead(notepad), std::vector<std::string>{"EXIT"});
  // The button sits in the bottom right corner of the screen.
  for (rt::Form* f : {static_cast<rt::Form*>(&month), static_cast<rt::Form*>(&notepad)}) {
    f->State = rt::WindowState::Maximized;
    const auto button = f->ScreenArea(f->Get<rt::CommandButton>("Command1"));
    EXPECT_GE(button.Top + button.Rows, rt::ScreenRows - 1) << f->Name;
    EXPECT_GT(button.Left, rt::ScreenCols - 13) << f->Name;
  }
}

TEST(Layouts, FileAccess) {
  Rig r;
  forms::TForm7 f(r.app);
  EXPECT_EQ(f.Border, rt::BorderKind::None);
  EXPECT_EQ(f.Caption, "NOTEPAD Disk File Access");
  EXPECT_EQ(ButtonsAsRead(f), (std::vector<std::string>{"&Save Notepad to file", "&Exit", "&Add file to Notepad"}));
  EXPECT_EQ(f.Label1.Caption, "Sample Contents of Selected File");
  // The sample box stands under its label; the name box takes its place.
  EXPECT_EQ(f.Label1.Top + f.Label1.Height, f.Text1.Top);
  EXPECT_EQ(f.Text2.Top, f.Text1.Top);
  EXPECT_EQ(f.Text2.Left, f.Text1.Left);
  EXPECT_FALSE(f.Text2.Visible);
  EXPECT_TRUE(f.Text1.Visible);
  // Tab goes round the three lists only (the buttons have their access keys).
  f.State = rt::WindowState::Maximized;
  f.Show();
  EXPECT_EQ(TabWalk(f), (std::vector<std::string>{"Dir1", "File1", "Drive1"}));
  EXPECT_EQ(f.File1.Pattern, "*.*");
  EXPECT_EQ(f.Label1.BackColor, rt::LightBlue);
  EXPECT_EQ(f.Label1.ForeColor, rt::Black);
  EXPECT_EQ(f.Label1.Align, rt::Alignment::Left);
  EXPECT_FALSE(f.Label1.BorderStyle);
  EXPECT_TRUE(f.Text1.MultiLine && f.Text1.ScrollBars);
  EXPECT_FALSE(f.Text2.MultiLine);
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
