// Controls on a form: drawing, option groups, tab order, access keys, and
// key delivery through KeyDown and KeyPress.
#include <gtest/gtest.h>

#include "harness.h"
#include "ui/boxes.h"

namespace rt::testing {
namespace {

template <class T>
T& Place(Form& f, std::string name, int top, int left, int rows, int cols, std::string caption = "",
         Control* container = nullptr) {
  T& c = f.Add<T>(std::move(name), container);
  c.Top = top;
  c.Left = left;
  c.Height = rows;
  c.Width = cols;
  c.Caption = std::move(caption);
  return c;
}

TEST(CommandButton, DrawsBoxCaptionAccessKeyAndFocus) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 5, 30);
  auto& a = Place<CommandButton>(*f, "A", 0, 0, 3, 8, "&Next");
  Place<CommandButton>(*f, "B", 0, 10, 3, 7, "C&Lear");
  // Seven columns leave five inside the box for a four-letter caption; the odd blank goes to the
  // right.
  Place<CommandButton>(*f, "C", 0, 20, 3, 7, "Exit").Enabled = false;
  f->Show();
  a.SetFocus();
  h.app.Refresh();
  // Focused: a double line; others a single line; the caption centred.
  EXPECT_EQ(Ascii(h.Text(0, 0, 27)), "+======+  +-----+   +-----+");
  EXPECT_EQ(Ascii(h.Text(1, 0, 27)), "H Next H  |CLear|   |Exit |");
  EXPECT_EQ(Ascii(h.Text(2, 0, 27)), "+======+  +-----+   +-----+");
  // The access key in red on the button's grey; a disabled caption in dark grey.
  EXPECT_EQ(h.Colors(1, 2, 4), "47 07 07 07");
  // The key is the second letter here, so the second pair is the red one and the letters around it
  // keep the normal colour.
  EXPECT_EQ(h.Colors(1, 11, 5), "07 47 07 07 07");
  EXPECT_EQ(h.Colors(1, 21, 4), "87 87 87 87");
}

TEST(AccessKey, StandsOutOnDarkAndLightBackgrounds) {
  // Red on black or blue nearly vanishes: dark backgrounds take yellow or white.
  const int expect[16] = {Yellow, Yellow, BrightWhite, BrightWhite, Yellow, Yellow, BrightWhite, Red,
                          Yellow, BrightWhite, Red, Red, BrightWhite, BrightWhite, Red, Red};
  for (int back = 0; back < 16; ++back) EXPECT_EQ(AccessKeyColor(back), expect[back]) << "on " << back;
  // A button held down under the mouse shows its caption inverted, the key in yellow.
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 5, 30);
  Place<CommandButton>(*f, "A", 0, 0, 3, 8, "&Next");
  f->Show();
  // Row 1, column 3 is inside the button. No release follows, so it is still held down when the
  // colours are read.
  h.screen.Mouse({MouseAction::Press, 1, 0, 1, 3});
  h.app.Pump();
  EXPECT_EQ(h.Colors(1, 2, 4), "E0 70 70 70");
}

TEST(CommandButton, MouseClicksOnlyWhenReleasedOnIt) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 10, 30);
  auto& b = Place<CommandButton>(*f, "B", 2, 2, 3, 8, "OK");
  int clicks = 0;
  b.Click = [&] { ++clicks; };
  f->Show();
  // The button covers rows 2 to 4 and columns 2 to 9. This full click counts one; the press below,
  // released at 8, 20, must add nothing.
  h.screen.Click(3, 5);
  h.screen.Mouse({MouseAction::Press, 1, 0, 3, 5});
  h.screen.Mouse({MouseAction::Release, 1, 0, 8, 20});  // moved off before letting go
  h.app.Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b.HasFocus());
}

TEST(CommandButton, EnterAndSpaceClickOtherKeysDoNot) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 10, 30);
  auto& b = Place<CommandButton>(*f, "B", 0, 0, 3, 8, "OK");
  int clicks = 0;
  b.Click = [&] { ++clicks; };
  f->Show();
  // Enter comes as a bare key here and as a character below. Both click, and the space makes
  // three; x and F1 add nothing.
  h.screen.Key(KeyReturn);
  h.screen.Type(" ");
  h.screen.Type("\r");
  h.screen.Type("x");
  h.screen.Key(KeyF1);
  h.app.Pump();
  EXPECT_EQ(clicks, 3);
}

// Two groups: options in the form and options in a frame.
struct Groups {
  // Members are initialised in this order: the form needs the application, and X and Y need the
  // frame as their container. Destruction runs backwards, so the form goes before the harness.
  Harness h;
  std::unique_ptr<Form> f = MakeForm(h.app, 0, 0, 12, 40);
  Frame& frame = Place<Frame>(*f, "Frame1", 4, 0, 3, 30, "Display Note?");
  OptionButton& a = Place<OptionButton>(*f, "A", 0, 0, 1, 9, "Yes");
  OptionButton& b = Place<OptionButton>(*f, "B", 1, 0, 1, 9, "No");
  OptionButton& c = Place<OptionButton>(*f, "C", 2, 0, 1, 9, "&Maybe");
  // Positions in a frame count from inside its border: 0, 1 in a frame at row 4, column 0 lands on
  // screen row 5, column 2.
  OptionButton& x = Place<OptionButton>(*f, "X", 0, 1, 1, 9, "Yes", &frame);
  OptionButton& y = Place<OptionButton>(*f, "Y", 0, 12, 1, 9, "No", &frame);
  std::string log;
  Groups() {
    a.TabIndex = 0, b.TabIndex = 1, c.TabIndex = 2, x.TabIndex = 3, y.TabIndex = 4;
    // The handlers are in place before the values below are set, yet the expected logs hold no A
    // or Y from that: setting Value in code raises no Click here.
    for (OptionButton* o : {&a, &b, &c, &x, &y}) o->Click = [this, o] { log += o->Name; };
    a.Value = true;
    y.Value = true;
    f->Show();
  }
  // One digit per option in the order A B C X Y, so the starting state reads 10001.
  std::string Values() const {
    std::string s;
    for (const OptionButton* o : {&a, &b, &c, &x, &y}) s += o->Value ? '1' : '0';
    return s;
  }
};

struct OptionCase {
  const char* name;
  std::function<void(Groups&)> act;
  std::string values;  // A B C | X Y
  std::string clicks;
  std::string focus;
};

class OptionGroupTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionGroupTest, OneSelectedPerContainer) {
  Groups g;
  GetParam().act(g);
  g.h.app.Pump();
  EXPECT_EQ(g.Values(), GetParam().values);
  EXPECT_EQ(g.log, GetParam().clicks);
  ASSERT_NE(g.h.app.Focused(), nullptr);
  EXPECT_EQ(g.h.app.Focused()->Name, GetParam().focus);
}

// From 10001, a click on B turns A off and leaves Y alone, giving 01001. A click on X turns Y off
// and leaves A alone, giving 10010.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionGroupTest,
    ::testing::Values(
        OptionCase{"ClickSelects", [](Groups& g) { g.h.screen.Click(1, 5); }, "01001", "B", "B"},
        OptionCase{"ClickInFrameLeavesFormGroup", [](Groups& g) { g.h.screen.Click(5, 3); }, "10010", "X", "X"},
        OptionCase{"SpaceSelectsFocused",
                   [](Groups& g) {
                     g.c.SetFocus();
                     g.h.screen.Type(" ");
                   },
                   "00101", "C", "C"},
        OptionCase{"DownMovesAndSelects",
                   [](Groups& g) {
                     g.a.SetFocus();
                     g.h.screen.Key(KeyDown);
                     g.h.screen.Key(KeyRight);
                   },
                   "00101", "BC", "C"},
        OptionCase{"DownWrapsWithinGroup",
                   [](Groups& g) {
                     // Focus alone neither selects C nor raises its Click, so the log holds just
                     // A. Down wraps from the last option to A, whose Click fires although A was
                     // already on.
                     g.c.SetFocus();
                     g.h.screen.Key(KeyDown);
                   },
                   "10001", "A", "A"},
        OptionCase{"UpStaysInFrame",
                   [](Groups& g) {
                     g.x.SetFocus();
                     // X is first in its frame, so Up wraps round to Y instead of going to C,
                     // which precedes X in tab order.
                     g.h.screen.Key(KeyUp);
                   },
                   "10001", "Y", "Y"},
        OptionCase{"ArrowSkipsHidden",
                   [](Groups& g) {
                     g.b.Visible = false;
                     g.a.SetFocus();
                     g.h.screen.Key(KeyDown);
                   },
                   "00101", "C", "C"},
        OptionCase{"AccessKeySelects", [](Groups& g) { g.h.screen.Key('M', AltMask); }, "00101", "C", "C"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OptionButton, DrawsMarkAndFocusedCaptionInReverse) {
  Groups g;
  g.b.SetFocus();
  g.h.app.Refresh();
  EXPECT_EQ(Ascii(g.h.Text(0, 0, 9)), "(*) Yes  ");
  EXPECT_EQ(Ascii(g.h.Text(1, 0, 9)), "( ) No   ");
  // Column 3 is the blank after the mark and stays plain; the reverse starts with the caption at
  // column 4.
  EXPECT_EQ(g.h.Colors(1, 3, 3), "07 70 70");
  EXPECT_EQ(Ascii(g.h.Text(4, 0, 30)), "+ Display Note? -------------+");
  EXPECT_EQ(Ascii(g.h.Text(5, 0, 30)), "| ( ) Yes    (*) No          |");
  // The cursor sits in the focused option's mark.
  EXPECT_TRUE(g.h.screen.Cursor().Visible);
  EXPECT_EQ(g.h.screen.Cursor().Row, 1);
  EXPECT_EQ(g.h.screen.Cursor().Col, 1);
}

// Tab order: TabIndex decides, tab stops off and hidden or disabled controls are skipped.
struct TabForm {
  Harness h;
  std::unique_ptr<Form> f = MakeForm(h.app, 0, 0, 20, 60);
  Frame& frame = Place<Frame>(*f, "Frame1", 10, 0, 3, 30);
  CommandButton& b0 = Place<CommandButton>(*f, "B0", 0, 0, 3, 8, "Zero");
  CommandButton& b1 = Place<CommandButton>(*f, "B1", 0, 10, 3, 8, "One");
  CommandButton& b2 = Place<CommandButton>(*f, "B2", 0, 20, 3, 8, "Two");
  OptionButton& o3 = Place<OptionButton>(*f, "O3", 0, 0, 1, 9, "Yes", &frame);
  PictureBox& p4 = Place<PictureBox>(*f, "P4", 5, 0, 2, 10);
  TabForm() {
    // The frame has the lowest number but is no tab stop, so focus starts on B2. The round is B2,
    // B0, O3, B1, P4: O3 takes its turn by number although it sits inside the frame.
    frame.TabIndex = 0;
    b2.TabIndex = 1;
    b0.TabIndex = 2;
    o3.TabIndex = 3;
    b1.TabIndex = 4;
    p4.TabIndex = 5;
  }
};

struct TabCase {
  const char* name;
  std::function<void(TabForm&)> setup;
  std::vector<int> shifts;  // one Tab per entry, with that shift state
  std::vector<std::string> focus;
};

class TabOrderTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabOrderTest, FollowsTabIndexAndStops) {
  TabForm t;
  // Calling an empty std::function throws, so cases without a setup skip it. Focus set here waits
  // for the Show below.
  if (GetParam().setup) GetParam().setup(t);
  t.f->Show();
  std::vector<std::string> seen;
  for (int shift : GetParam().shifts) {
    t.h.screen.Key(KeyTab, shift);
    t.h.app.Pump();
    seen.push_back(t.h.app.Focused() ? t.h.app.Focused()->Name : "-");
  }
  EXPECT_EQ(seen, GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, TabOrderTest,
    ::testing::Values(
        TabCase{"Forward", nullptr, {0, 0, 0, 0, 0}, {"B0", "O3", "B1", "P4", "B2"}},
        TabCase{"Backward", nullptr, {ShiftMask, ShiftMask, ShiftMask}, {"P4", "B1", "O3"}},
        TabCase{"TabStopOffSkipped",
                [](TabForm& t) {
                  t.b0.TabStop = false;
                  t.o3.TabStop = false;
                },
                {0, 0, 0}, {"B1", "P4", "B2"}},
        TabCase{"FromControlWithTabStopOff",
                [](TabForm& t) {
                  t.o3.TabStop = false;
                  // O3 can hold focus though Tab skips it, and its number still counts as the
                  // starting point: Tab goes on from 3 to B1 at 4, and Shift+Tab then passes over
                  // O3 to B0 at 2.
                  t.o3.SetFocus();
                },
                {0, ShiftMask}, {"B1", "B0"}},
        TabCase{"HiddenAndDisabledSkipped",
                [](TabForm& t) {
                  t.frame.Visible = false;  // hides O3 inside it
                  t.b1.Enabled = false;
                },
                {0, 0, 0}, {"B0", "P4", "B2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TabOrder, ShowFocusesFirstTabStop) {
  TabForm t;
  t.b2.TabStop = false;
  t.f->Show();
  ASSERT_NE(t.h.app.Focused(), nullptr);
  EXPECT_EQ(t.h.app.Focused()->Name, "B0");
}

// Access keys need not be letters: "&+10" and "&-10" answer Alt++ and Alt+-.
// Alt with other punctuation reaches no handler as a typed character.
TEST(AccessKeys, PunctuationMarksWorkAndOtherAltPunctuationTypesNothing) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 20, 60);
  auto& plus = Place<CommandButton>(*f, "Plus", 0, 0, 3, 8, "&+10");
  auto& minus = Place<CommandButton>(*f, "Minus", 0, 10, 3, 8, "&-10");
  std::string log;
  plus.Click = [&] { log += "+"; };
  minus.Click = [&] { log += "-"; };
  plus.KeyPress = [&](int& ascii) { log += "typed " + std::string(1, static_cast<char>(ascii)); };
  f->Show();
  // The order matters: Alt++ comes second and leaves focus on Plus, so Alt+; arrives while the
  // control with the KeyPress handler has the focus and would log it.
  for (char ch : {'-', '+', ';'}) {
    Event ev;
    ev.kind = Event::Kind::Key;
    ev.key = KeyEvent{0, AltMask, static_cast<std::uint8_t>(ch)};
    h.app.Dispatch(ev);
  }
  EXPECT_EQ(log, "-+");
}

TEST(AccessKeys, AltLetterActsOnTheMarkedControl) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 20, 60);
  auto& quit = Place<CommandButton>(*f, "Quit", 0, 0, 3, 8, "&Quit");
  auto& next = Place<CommandButton>(*f, "Next", 0, 10, 3, 8, "&Next");
  // Shares N with the Next button until the caption changes below. Both Alt+N presses act on Next,
  // the earlier of the two in tab order.
  auto& label = Place<Label>(*f, "L", 4, 0, 1, 10, "&Name:");
  auto& after = Place<CommandButton>(*f, "After", 5, 0, 3, 8, "Go");
  auto& hidden = Place<CommandButton>(*f, "H", 9, 0, 3, 8, "&Hide");
  quit.TabIndex = 0, next.TabIndex = 1, label.TabIndex = 2, after.TabIndex = 3, hidden.TabIndex = 4;
  hidden.Visible = false;
  std::string log;
  quit.Click = [&] { log += "Q"; };
  next.Click = [&] { log += "N"; };
  after.Click = [&] { log += "A"; };
  hidden.Click = [&] { log += "H"; };
  int unknown = 0;
  quit.KeyDown = [&](int& code, int shift) {
    if (code == 'Z' && shift == AltMask) ++unknown;
  };
  f->Show();
  h.screen.Key('N', AltMask);
  h.app.Pump();
  EXPECT_EQ(log, "N");
  EXPECT_EQ(h.app.Focused(), &next);
  Event ev;
  ev.kind = Event::Kind::Key;
  // Key code 0 and a lower-case letter: the match works from the character alone and ignores case.
  ev.key = KeyEvent{0, AltMask, 'n'};  // the same letter typed as a character
  h.app.Dispatch(ev);
  EXPECT_EQ(log, "NN");
  // A label's access key goes to the next control in tab order.
  label.Caption = "&Enter:";
  // The key is taken from the caption as it stands now. After gets the focus but no click, so the
  // log stays NN.
  h.screen.Key('E', AltMask);
  h.app.Pump();
  EXPECT_EQ(h.app.Focused(), &after);
  EXPECT_EQ(log, "NN");
  // A hidden control's key does nothing; an unmarked letter goes to KeyDown.
  quit.SetFocus();
  h.screen.Key('H', AltMask);
  h.screen.Key('Z', AltMask);
  h.app.Pump();
  EXPECT_EQ(log, "NN");
  EXPECT_EQ(unknown, 1);
}

TEST(Keys, KeyDownSeesKeyFirstAndZeroDropsIt) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 20, 60);
  auto& b = Place<CommandButton>(*f, "B", 0, 0, 3, 8, "OK");
  std::string log;
  b.Click = [&] { log += "click "; };
  // The code is passed by reference, so setting it to 0 drops the key: neither KeyPress nor the
  // click follows. KeyPress uses the same rule for the character.
  b.KeyDown = [&](int& code, int shift) {
    log += "down" + std::to_string(code) + "/" + std::to_string(shift) + " ";
    if (code == KeyReturn && shift == CtrlMask) code = 0;
  };
  b.KeyPress = [&](int& ascii) {
    log += "press" + std::to_string(ascii) + " ";
    if (ascii == ' ') ascii = 0;
  };
  f->Show();
  h.screen.Key(KeyReturn, CtrlMask);  // dropped by KeyDown
  h.screen.Key(KeyReturn);            // clicks after KeyDown
  h.screen.Type(" ");                 // key and character: dropped at KeyPress
  // The byte has to be widened as unsigned: it is logged as 130, where a signed char would give
  // -126.
  h.screen.Type("\x82");              // a character no key has: KeyPress only
  h.screen.Type("\r");                // Enter typed: both, then the click
  h.app.Pump();
  // The bare Enter key leaves no press entry, while the typed one does; each clicks once, after
  // its handlers have run.
  EXPECT_EQ(log, "down13/2 down13/0 click down32/0 press32 press130 down13/0 press13 click ");
}

TEST(Keys, HandlerThatMovesFocusEndsTheKey) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 20, 60);
  auto& a = Place<CommandButton>(*f, "A", 0, 0, 3, 8, "A");
  auto& b = Place<CommandButton>(*f, "B", 4, 0, 3, 8, "B");
  std::string log;
  a.Click = [&] { log += "A"; };
  b.Click = [&] { log += "B"; };
  a.KeyDown = [&](int& code, int) {
    // Focus moves during the first Enter, which then clicks neither button; the second clicks B.
    // Had the first gone on to the new focus the log would read BB, and had it stayed with A, AB.
    if (code == KeyReturn) b.SetFocus();
  };
  f->Show();
  a.SetFocus();
  h.screen.Key(KeyReturn);
  h.screen.Key(KeyReturn);
  h.app.Pump();
  EXPECT_EQ(log, "B");
}

TEST(Keys, FormGetsKeysWhenNothingCanFocus) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 20, 60);
  Place<Label>(*f, "L", 0, 0, 1, 10, "Hello");
  std::vector<int> codes;
  f->KeyDown = [&](int& code, int) { codes.push_back(code); };
  f->Show();
  h.screen.Key(KeyF1);
  h.screen.Key(KeyPageDown);
  h.app.Pump();
  EXPECT_EQ(codes, (std::vector<int>{KeyF1, KeyPageDown}));
}

TEST(Label, WrapsAtWordsAndAligns) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 10, 40);
  // Sample Contents needs 15 columns and the label has 12, so the line breaks after Sample;
  // Contents of needs 11 and fits on the second row.
  Place<Label>(*f, "A", 0, 0, 2, 12, "Sample Contents of");
  auto& r = Place<Label>(*f, "B", 3, 0, 1, 12, "right");
  r.Align = Alignment::Right;
  auto& c = Place<Label>(*f, "C", 4, 0, 1, 12, "mid");
  c.Align = Alignment::Center;
  f->Show();
  h.app.Refresh();
  EXPECT_EQ(h.Text(0, 0, 12), "Sample      ");
  EXPECT_EQ(h.Text(1, 0, 12), "Contents of ");
  EXPECT_EQ(h.Text(3, 0, 12), "       right");
  EXPECT_EQ(h.Text(4, 0, 12), "    mid     ");
}

TEST(PictureBox, KeepsPrintedTextOnItsBackColor) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 10, 40);
  auto& p = Place<PictureBox>(*f, "P", 1, 2, 3, 6);
  p.BackColor = BrightWhite;
  p.ForeColor = Red;
  p.Print(" 12 ");
  p.ForeColor = Blue;
  // Each Print ends its line. Text past the sixth column is cut, leaving Holida, and nothing
  // carries over to the next row.
  p.Print("Holiday text");
  p.Print("x");
  // A fourth line has no room in a box three rows high: it is dropped, and the earlier lines do
  // not scroll up.
  p.Print("cut");
  f->Show();
  h.app.Refresh();
  EXPECT_EQ(h.Text(1, 0, 10), "   12     ");
  EXPECT_EQ(h.Text(2, 0, 10), "  Holida  ");
  EXPECT_EQ(h.Text(3, 0, 10), "  x       ");
  EXPECT_EQ(h.Text(4, 0, 10), "          ");
  // Column 1 is the form beside the box. Row 1 stays red although ForeColor is blue by now,
  // because the foreground is kept with each printed cell, blanks included.
  EXPECT_EQ(h.Colors(1, 1, 5), "07 4F 4F 4F 4F");
  // A new back colour shows under the text at once.
  p.BackColor = LightGrey;
  h.app.Refresh();
  EXPECT_EQ(h.Colors(1, 2, 3), "47 47 47");
  EXPECT_EQ(h.Colors(2, 2, 2), "17 17");
  p.Cls();
  h.app.Refresh();
  EXPECT_EQ(h.Text(1, 0, 10), "          ");
  EXPECT_EQ(p.CurrentX(), 0);
}

TEST(ControlArray, LoadedElementIsHiddenCopyWithItsIndex) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 10, 40);
  auto& cell = Place<PictureBox>(*f, "Picture1", 0, 0, 2, 5);
  cell.BackColor = Cyan;
  cell.Print("one");
  ControlArray<PictureBox> arr;
  arr.Adopt(1, cell);
  PictureBox& two = f->LoadElement(arr, 2);
  two.Left = 6;
  std::vector<int> clicked;
  // Set after both elements have joined the array and still called for both; the index tells them
  // apart.
  arr.Click = [&](int i) { clicked.push_back(i); };
  f->Show();
  h.app.Refresh();
  EXPECT_FALSE(two.Visible);
  EXPECT_EQ(two.Index, 2);
  EXPECT_EQ(two.BackColor, Cyan);
  EXPECT_EQ(&f->Get<PictureBox>("Picture1", 2), &two);
  EXPECT_EQ(h.Text(0, 0, 11), "one        ");
  two.Visible = true;
  h.screen.Click(0, 7);
  h.screen.Click(1, 1);
  h.app.Pump();
  EXPECT_EQ(h.Text(0, 0, 11), "one        ");  // the copy starts blank
  EXPECT_EQ(clicked, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace rt::testing
