// Forms: borders and titles, client area, z-order, the window menu, and the
// mouse on a form (MouseDown places, double clicks).
#include <gtest/gtest.h>

#include <stdexcept>

#include "harness.h"

namespace rt::testing {
namespace {

// Takes forms through drawing, window states, stacking, the window menu, mouse events, focus and
// unloading, and checks the screen and the logged events. A bordered form's client area starts one
// row and one column inside its outer edge, and the usual screen is 25 rows by 80 columns. Queued
// input waits for Pump, while Show, Hide and SetFocus change the order and focus directly. The
// menu and stacking tests share a fixture of three overlapping forms, where ZOrder runs from the
// bottom up and its last form is the active one.
struct BorderCase {
  const char* name;
  BorderKind border;
  bool box, min, max;
  WindowState state;
  std::string caption;
  std::vector<std::string> rows;  // the form's rows on the screen (4 x 24 at 1, 2)
};

class BorderTest : public ::testing::TestWithParam<BorderCase> {};

TEST_P(BorderTest, DrawsFrameAndTitle) {
  const BorderCase& c = GetParam();
  Harness h;
  auto f = MakeForm(h.app, 1, 2, 4, 24, c.border, c.caption);
  f->ControlBox = c.box;
  f->MinButton = c.min;
  f->MaxButton = c.max;
  f->State = c.state;
  // The text shows where the client area begins: in the form's corner without a border, one cell
  // in with one.
  f->Print("ab");
  f->Show();
  h.app.Refresh();
  Canvas::Rect r = f->OuterRect();
  std::vector<std::string> rows;
  // Compares as many rows as the case lists, so a case about the title can give just the first
  // row.
  for (int i = 0; i < static_cast<int>(c.rows.size()); ++i) rows.push_back(Ascii(h.Text(r.Top + i, r.Left, r.Cols)));
  EXPECT_EQ(rows, c.rows);
}

// A title with a blank on either side is centred over the whole top edge: Help takes 6 of 22 inner
// cells, so 8 come before it, 3 of them the control box. A long title is cut to the free room: 22
// less 3 for the box and 6 for the buttons leaves 13, or 11 letters between blanks. A fixed form
// shows no size buttons even with both flags set.
INSTANTIATE_TEST_SUITE_P(
    Forms, BorderTest,
    ::testing::Values(
        BorderCase{"NoneShowsNoTitle", BorderKind::None, false, false, false, WindowState::Normal, "Form1",
                   {"ab                      ", "                        "}},
        BorderCase{"FixedIsDouble", BorderKind::Fixed, false, false, false, WindowState::Normal, "Form2",
                   {"+======= Form2 ========+", "Hab                    H", "H                      H",
                    "+======================+"}},
        BorderCase{"ControlBoxOnly", BorderKind::Fixed, true, false, false, WindowState::Normal, "",
                   {"+[#]===================+", "Hab                    H"}},
        BorderCase{"SizableWithButtons", BorderKind::Sizable, true, true, true, WindowState::Normal, "Help",
                   {"+[#]----- Help --[v][^]+", "|ab                    |", "|                      |",
                    "+----------------------+"}},
        BorderCase{"LongTitleIsCut", BorderKind::Sizable, true, true, true, WindowState::Normal,
                   "Wednesday, 1 January", {"+[#] Wednesday,  [v][^]+"}},
        BorderCase{"FixedFormHasNoTitleButtons", BorderKind::Fixed, true, true, true, WindowState::Normal, "",
                   {"+[#]===================+"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Form, MaximisedFillsScreenWithRestoreButton) {
  Harness h;
  auto f = MakeForm(h.app, 2, 15, 10, 30, BorderKind::Sizable, "Year");
  f->ControlBox = f->MinButton = f->MaxButton = true;
  f->State = WindowState::Maximized;
  f->Show();
  h.app.Refresh();
  // Year with its blanks takes 6 of 78 inner cells, so it starts at column 1 + 36 = 37. The colour
  // check below begins at column 36 to catch the edge of the reversed part.
  EXPECT_EQ(Ascii(h.screen.Row(0)),
            "+[#]--------------------------------- Year ------------------------------[v][%]+");
  EXPECT_EQ(Ascii(h.screen.Row(24)), "+" + std::string(78, '-') + "+");
  EXPECT_EQ(f->InsideRows(), 23);
  EXPECT_EQ(f->InsideCols(), 78);
  // The active form's title is in reverse; the frame in the form's colours.
  EXPECT_EQ(h.Colors(0, 36, 3), "07 70 70");
  EXPECT_EQ(h.Colors(0, 0, 1), "07");
}

TEST(Form, ControlsAreCutAtTheClientArea) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 6, 20, BorderKind::Sizable, "");
  auto& b = f->Add<CommandButton>("B");
  // The client area is 4 rows by 18 columns. From 3, 12 the button has one row and six columns of
  // room, so just its top edge shows, without the right corner.
  b.Top = 3, b.Left = 12, b.Height = 3, b.Width = 8, b.Caption = "Exit";
  f->Show();
  h.app.Refresh();
  // The focused button's right-hand part is cut at the border.
  EXPECT_EQ(Ascii(h.Text(4, 0, 22)), "|            +=====|  ");
  EXPECT_EQ(Ascii(h.Text(5, 0, 22)), "+------------------+  ");
  // The same button is drawn whole once there is room; screen row 5 is its caption row.
  f->State = WindowState::Maximized;
  h.app.Refresh();
  EXPECT_EQ(Ascii(h.Text(5, 0, 22)), "|            H Exit H ");
}

TEST(Form, PrintedTextSurvivesRestoreAndMaximise) {
  Harness h;
  auto f = MakeForm(h.app, 2, 2, 5, 12, BorderKind::Sizable, "");
  f->State = WindowState::Maximized;
  // CurrentX and CurrentY return references, so assigning moves the print position. Client row 10,
  // column 40 is screen row 11, column 41, far outside the 3 by 10 client area of the normal
  // state.
  f->CurrentX() = 40;
  f->CurrentY() = 10;
  f->Print("far out");
  f->Show();
  h.app.Refresh();
  EXPECT_EQ(h.Text(11, 41, 7), "far out");
  f->State = WindowState::Normal;
  h.app.Refresh();
  // The text is out of view but still held by the form, and comes back below without being printed
  // again.
  EXPECT_EQ(h.Text(11, 41, 7), "       ");
  f->State = WindowState::Maximized;
  h.app.Refresh();
  EXPECT_EQ(h.Text(11, 41, 7), "far out");
}

TEST(Form, ScreenBehindFormsUsesFillSetting) {
  Harness h;
  h.app.FillChar = 176;
  h.app.FillFore = LightGrey;
  h.app.FillBack = Blue;
  // Ten columns wide from column 78, so two of them fit on the screen.
  auto f = MakeForm(h.app, 0, 78, 3, 10, BorderKind::Fixed, "");
  f->Show();
  h.app.Refresh();
  EXPECT_EQ(h.screen.At(10, 10), (Cell{176, LightGrey, Blue}));
  // A form past the right edge is cut there.
  EXPECT_EQ(h.screen.At(0, 77), (Cell{176, LightGrey, Blue}));
  EXPECT_EQ(h.screen.At(0, 78).Ch, 201);
  EXPECT_EQ(h.screen.At(0, 79).Ch, 205);
}

// Three forms over each other.
struct Stack {
  Harness h;
  // A fills the screen. B covers rows 2 to 11 and columns 10 to 39, C rows 5 to 14 and columns 30
  // to 59, so they overlap in rows 5 to 11, columns 30 to 39. The click positions in the tests
  // depend on these numbers.
  std::unique_ptr<Form> a = MakeForm(h.app, 0, 0, 25, 80);
  std::unique_ptr<Form> b = MakeForm(h.app, 2, 10, 10, 30, BorderKind::Sizable, "B");
  std::unique_ptr<Form> c = MakeForm(h.app, 5, 30, 10, 30, BorderKind::Fixed, "C");
  Stack() {
    a->Name = "A", b->Name = "B", c->Name = "C";
    b->ControlBox = b->MinButton = b->MaxButton = true;
    c->ControlBox = true;
    b->Print("bee");
    a->Show();
    b->Show();
    c->Show();
  }
  std::string Order() const {
    std::string s;
    // The last letter is the form on top. Hidden and unloaded forms have no letter.
    for (const Form* f : h.app.ZOrder()) s += f->Name;
    return s;
  }
};

TEST(ZOrder, LastShownOnTopAndClickBringsForward) {
  Stack s;
  EXPECT_EQ(s.Order(), "ABC");
  EXPECT_EQ(s.h.app.ActiveForm(), s.c.get());
  s.h.screen.Click(4, 12);  // on B, outside C
  s.h.app.Pump();
  EXPECT_EQ(s.Order(), "ACB");
  s.h.screen.Click(20, 5);  // on A
  s.h.app.Pump();
  EXPECT_EQ(s.Order(), "CBA");
}

TEST(ZOrder, HideKeepsContentsAndShowBringsBack) {
  Stack s;
  s.b->Hide();
  EXPECT_EQ(s.Order(), "AC");
  EXPECT_FALSE(s.b->IsShown());
  s.b->Show();
  s.h.app.Refresh();
  // B stood between A and C before; showing it again puts it on top and not back in its old place.
  EXPECT_EQ(s.Order(), "ACB");
  EXPECT_EQ(s.h.Text(3, 11, 3), "bee");
}

void AltSpace(Stack& s);

// Every window-state change the user makes reaches the form's Resize event,
// after the change: from the menu, the title buttons and the minimised strip.
TEST(WindowMenu, ResizeFollowsEveryStateTheUserChooses) {
  Stack s;
  // B is already shown, but a further Show raises it above C, so the menu keys go to it.
  s.b->Show();
  std::string log;
  s.b->Resize = [&] {
    // State is read inside the handler, so the letters come out right only if the event follows
    // the change.
    log += s.b->State == WindowState::Maximized ? 'X' : s.b->State == WindowState::Minimized ? 'N' : 'R';
  };
  AltSpace(s), s.h.screen.Type("x");  // maximise from the menu
  AltSpace(s), s.h.screen.Type("r");  // restore from the menu
  // B's top edge ends in two buttons of three cells and the corner at column 39: minimise is at 33
  // to 35, maximise at 36 to 38.
  s.h.screen.Click(2, 38);            // the maximise button
  s.h.app.Pump();
  // A gap of 1000 is past the 500 that still makes a double click, so the presses stay single.
  s.h.screen.Advance(1000);
  s.h.screen.Click(0, 77);            // the restore button, at the maximised title's end
  s.h.app.Pump();
  s.h.screen.Advance(1000);
  s.h.screen.Click(2, 35);            // the minimise button
  s.h.screen.Advance(1000);
  s.h.screen.Click(24, 3);            // the strip gives it back
  s.h.app.Pump();
  EXPECT_EQ(log, "XRXRNR");
}

struct MenuCase {
  const char* name;
  std::function<void(Stack&)> act;  // with B active and its menu reachable
  std::string order;
  WindowState state;
  bool unloaded;
};

class WindowMenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(WindowMenuTest, ActsOnTheForm) {
  Stack s;
  // Raises B, so a case starts from ACB. Sending B down then gives BAC, and closing it leaves AC.
  s.b->Show();
  GetParam().act(s);
  s.h.app.Pump();
  EXPECT_EQ(s.Order(), GetParam().order);
  // The fixture owns B even after the menu has closed it, so its fields can still be read here.
  EXPECT_EQ(s.b->State, GetParam().state);
  EXPECT_EQ(s.b->IsUnloaded(), GetParam().unloaded);
}

void AltSpace(Stack& s) { s.h.screen.Key(KeySpace, AltMask); }

INSTANTIATE_TEST_SUITE_P(
    Menu, WindowMenuTest,
    ::testing::Values(
        MenuCase{"CloseByLetter", [](Stack& s) { AltSpace(s), s.h.screen.Type("c"); }, "AC", WindowState::Normal, true},
        MenuCase{"CloseByClickOnItem",
                 [](Stack& s) {
                   s.h.screen.Click(2, 12);  // the control box
                   // The menu's border is on row 3, just under the title, and its first item on
                   // row 4; Close is five further down, on row 9.
                   s.h.screen.Click(3 + 1 + 5, 12);  // the sixth item
                 },
                 "AC", WindowState::Normal, true},
        MenuCase{"MaximiseByArrowsAndEnter",
                 [](Stack& s) {
                   AltSpace(s);
                   // Restore is off while normal: the bar starts on Move.
                   for (int i = 0; i < 3; ++i) s.h.screen.Key(KeyDown);
                   // Three steps from Move go to Size, Minimize and then Maximize.
                   s.h.screen.Key(KeyReturn);
                 },
                 "ACB", WindowState::Maximized, false},
        MenuCase{"RestoreAfterMaximise",
                 [](Stack& s) {
                   AltSpace(s), s.h.screen.Type("x");
                   AltSpace(s), s.h.screen.Type("r");
                 },
                 "ACB", WindowState::Normal, false},
        MenuCase{"MinimiseGoesToTheBottom", [](Stack& s) { AltSpace(s), s.h.screen.Type("n"); }, "BAC",
                 WindowState::Minimized, false},
        MenuCase{"NextWindow", [](Stack& s) { AltSpace(s), s.h.screen.Type("w"); }, "BAC", WindowState::Normal, false},
        MenuCase{"EscClosesMenuOnly",
                 [](Stack& s) {
                   AltSpace(s);
                   s.h.screen.Key(KeyEscape);
                   // With the menu gone this is an ordinary character; with the menu still open it
                   // would close B.
                   s.h.screen.Type("c");
                 },
                 "ACB", WindowState::Normal, false},
        MenuCase{"MaxButton", [](Stack& s) { s.h.screen.Click(2, 38); }, "ACB", WindowState::Maximized, false},
        MenuCase{"MinButtonThenStripRestores",
                 [](Stack& s) {
                   s.h.screen.Click(2, 35);
                   s.h.screen.Click(24, 3);
                 },
                 "ACB", WindowState::Normal, false},
        // A, with no window menu, can still hand the keys on to the forms behind it.
        MenuCase{"CtrlF6CyclesFromAnyForm",
                 [](Stack& s) {
                   AltSpace(s), s.h.screen.Type("w");  // BAC: C on top
                   s.h.screen.Key(KeyF6, CtrlMask);     // CBA: A on top
                   s.h.screen.Key(KeyF6, CtrlMask);     // ACB
                 },
                 "ACB", WindowState::Normal, false},
        MenuCase{"EnterRestoresTheMinimisedFormOnTop",
                 [](Stack& s) {
                   AltSpace(s), s.h.screen.Type("n");  // BAC
                   s.h.screen.Key(KeyF6, CtrlMask);
                   s.h.screen.Key(KeyF6, CtrlMask);  // the minimised B is active
                   // Minimising sent B to the bottom, but Ctrl+F6 does not skip it, so B can be
                   // active as a strip and Enter restores it.
                   s.h.screen.Key(KeyReturn);
                 },
                 "ACB", WindowState::Normal, false},
        MenuCase{"StripGivesBackTheMaximisedState",
                 [](Stack& s) {
                   AltSpace(s), s.h.screen.Type("x");
                   AltSpace(s), s.h.screen.Type("n");
                   // Restoring a minimised form returns it to the state it had before, here
                   // Maximized and not Normal.
                   s.h.screen.Click(24, 3);
                 },
                 "ACB", WindowState::Maximized, false},
        MenuCase{"RestoreFromTheMenuGivesBackTheMaximisedState",
                 [](Stack& s) {
                   AltSpace(s), s.h.screen.Type("x");
                   AltSpace(s), s.h.screen.Type("n");
                   s.h.screen.Key(KeyF6, CtrlMask);
                   s.h.screen.Key(KeyF6, CtrlMask);
                   // The result of Restore depends on the state it starts from: a minimised form
                   // goes back to Maximized here, while a maximised one goes to Normal.
                   AltSpace(s), s.h.screen.Type("r");
                 },
                 "ACB", WindowState::Maximized, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowMenu, DrawsItemsWithDisabledOnesGrey) {
  Stack s;
  s.c->Show();
  s.h.screen.Key(KeySpace, AltMask);
  s.h.app.Pump();
  ASSERT_EQ(s.h.app.ActiveForm(), s.c.get());
  std::vector<std::string> rows;
  // C's top edge is row 5, so the menu takes rows 6 to 14: seven items between two border rows.
  // The item letters stand in column 32, and item n is on row 6 + n, which puts Close, the sixth,
  // on row 12.
  for (int r = 6; r < 15; ++r) rows.push_back(Ascii(s.h.Text(r, 30, 15)));
  EXPECT_EQ(rows, (std::vector<std::string>{"+-------------+", "| Restore     |", "| Move        |", "| Size        |",
                                            "| Minimize    |", "| Maximize    |", "| Close       |", "| Next Window |",
                                            "+-------------+"}));
  // C is fixed with no buttons: only Move, Close and Next Window are on.
  EXPECT_EQ(s.h.Colors(7, 32, 1), "87");
  EXPECT_EQ(s.h.Colors(8, 32, 2), "E0 70");  // the bar on Move, its key marked in yellow on black
  EXPECT_EQ(s.h.Colors(9, 32, 1), "87");
  EXPECT_EQ(s.h.Colors(12, 32, 1), "47");
  EXPECT_FALSE(s.h.screen.Cursor().Visible);
}

TEST(WindowMenu, MoveAndSizeWithArrows) {
  Stack s;
  s.b->Show();
  s.h.screen.Key(KeySpace, AltMask);
  s.h.screen.Type("m");
  // B starts at 2, 10 with 10 rows and 30 columns. Two steps right and one down make that 3, 12.
  // Sizing by one left and two up then gives width 29 and height 8, and the top left corner stays
  // put.
  s.h.screen.Key(KeyRight);
  s.h.screen.Key(KeyRight);
  s.h.screen.Key(KeyDown);
  s.h.screen.Key(KeyReturn);
  s.h.screen.Key(KeySpace, AltMask);
  s.h.screen.Type("s");
  s.h.screen.Key(KeyLeft);
  s.h.screen.Key(KeyUp);
  s.h.screen.Key(KeyUp);
  s.h.screen.Key(KeyReturn);
  s.h.app.Pump();
  EXPECT_EQ(s.b->Top, 3);
  EXPECT_EQ(s.b->Left, 12);
  EXPECT_EQ(s.b->Height, 8);
  EXPECT_EQ(s.b->Width, 29);
  // Esc puts it back.
  s.h.screen.Key(KeySpace, AltMask);
  s.h.screen.Type("m");
  // The step to column 11 gives Esc something to undo; both the field and the drawn corner must be
  // back at 12.
  s.h.screen.Key(KeyLeft);
  s.h.screen.Key(KeyEscape);
  s.h.app.Pump();
  EXPECT_EQ(s.b->Left, 12);
  EXPECT_EQ(Ascii(s.h.Text(3, 12, 4)), "+[#]");
}

TEST(WindowMenu, TheFrameStandsOutWhileMovingOrSizing) {
  for (const char* item : {"m", "s"}) {
    SCOPED_TRACE(item);
    Stack s;
    // B has to be on top, since C would otherwise cover its right side at row 5, column 39.
    s.b->Show();
    s.h.app.Refresh();
    const std::string normal = "07 07 07";  // corner, control box bracket, a side
    auto frame = [&] { return s.h.Colors(2, 10, 1) + " " + s.h.Colors(2, 11, 1) + " " + s.h.Colors(5, 10, 1); };
    EXPECT_EQ(frame(), normal);
    s.h.screen.Key(KeySpace, AltMask);
    s.h.screen.Type(item);
    s.h.app.Pump();
    EXPECT_EQ(frame(), "70 70 70");
    EXPECT_EQ(s.h.Colors(5, 39, 1), "70");  // the right side
    EXPECT_EQ(s.h.Colors(4, 12, 1), "07");  // the client area is as it was
    s.h.screen.Key(KeyReturn);
    s.h.app.Pump();
    EXPECT_EQ(frame(), normal);
  }
}

TEST(FormSlot, CloseFromMenuUnloadsAndNextLoadMakesItAfresh) {
  Harness h;
  int made = 0, loads = 0;
  // The slot calls this when a form is wanted and none is loaded. It captures by reference, so the
  // harness and the counters must outlive the slot, which declaring them first ensures.
  FormSlot<Form> slot([&] {
    auto f = MakeForm(h.app, 2, 2, 10, 30, BorderKind::Fixed, "N");
    f->ControlBox = true;
    f->Load = [&loads] { ++loads; };
    ++made;
    return f;
  });
  // Reading a form never loads it.
  EXPECT_THROW(slot->Show(), std::logic_error);
  EXPECT_FALSE(slot.Loaded());
  EXPECT_EQ(made, 0);
  // This call builds the form and the next returns the same one. The printed text is there for the
  // last check, which looks for it in a later form.
  slot.Load().Print("kept");
  slot.Load().Show();  // loaded already: the same form
  EXPECT_EQ(made, 1);
  EXPECT_EQ(loads, 1);
  // Closing from the form's own button handler: deleted only after the event.
  auto& b = slot->Add<CommandButton>("B");
  b.Top = 3, b.Height = 3, b.Width = 6;
  b.Click = [&] {
    // The slot is empty at once, so using it throws and Load builds a second form, while the first
    // stays alive until its handler is done. That is why writing to b, a control of the first
    // form, still works.
    slot->Unload();
    EXPECT_TRUE(slot.IfLoaded() == nullptr);
    EXPECT_THROW(slot->Print("lost"), std::logic_error);
    slot.Load().Print("new");  // makes the form anew while the old one's handler runs
    b.Caption = "still here";
  };
  // The client area starts at row 3 and the button three rows below that, so row 6 is its top
  // edge.
  h.screen.Click(6, 5);
  h.app.Pump();
  EXPECT_EQ(made, 2);
  EXPECT_EQ(loads, 2);
  slot->Show();
  EXPECT_EQ(made, 2);
  h.screen.Key(KeySpace, AltMask);
  h.screen.Type("c");
  h.app.Pump();
  EXPECT_FALSE(slot.Loaded());
  EXPECT_TRUE(h.app.ZOrder().empty());
  // Show on the slot itself loads a form when there is none, unlike slot->Show(), which throws on
  // an empty slot.
  slot.Show();
  h.app.Refresh();
  EXPECT_EQ(made, 3);
  // The first form had its printed text at this place; one built anew starts blank.
  EXPECT_EQ(h.Text(3, 3, 4), "    ");
}

struct MouseCase {
  const char* name;
  BorderKind border;
  WindowState state;
  int row, col;
  std::string expect;  // "X,Y" or "-" for no MouseDown
};

class MouseDownTest : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseDownTest, ClientCoordinatesFromZero) {
  const MouseCase& c = GetParam();
  Harness h;
  auto f = MakeForm(h.app, 2, 8, 23, 70, c.border, "");
  f->State = c.state;
  auto& b = f->Add<CommandButton>("B");
  // In the maximised form this covers screen rows 21 to 23 and columns 10 to 15, where the
  // OnAControl case presses.
  b.Top = 20, b.Left = 9, b.Height = 3, b.Width = 6;
  std::string got = "-";
  f->MouseDown = [&](int button, int shift, double x, double y) {
    // x is the column and y the row, the reverse of the order that Click takes.
    got = std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    EXPECT_EQ(button, 1);
    EXPECT_EQ(shift, 0);
  };
  f->Show();
  h.screen.Click(c.row, c.col);
  h.app.Pump();
  EXPECT_EQ(got, c.expect);
}

// The form's place and its border come off the screen position: 5, 20 on the sizable form gives x
// = 20 - 8 - 1 = 11 and y = 5 - 2 - 1 = 2. Maximised, just the border comes off, so 23, 78 gives
// 77,22. A press on the border, on a control or outside the form leaves the dash.
INSTANTIATE_TEST_SUITE_P(
    Mouse, MouseDownTest,
    ::testing::Values(MouseCase{"BorderlessTopLeft", BorderKind::None, WindowState::Normal, 2, 8, "0,0"},
                      MouseCase{"SizableInside", BorderKind::Sizable, WindowState::Normal, 5, 20, "11,2"},
                      MouseCase{"OnTheBorder", BorderKind::Sizable, WindowState::Normal, 2, 20, "-"},
                      MouseCase{"MaximisedCorner", BorderKind::Sizable, WindowState::Maximized, 1, 1, "0,0"},
                      MouseCase{"MaximisedFar", BorderKind::Sizable, WindowState::Maximized, 23, 78, "77,22"},
                      MouseCase{"OnAControl", BorderKind::Sizable, WindowState::Maximized, 22, 12, "-"},
                      MouseCase{"OffTheForm", BorderKind::None, WindowState::Normal, 0, 0, "-"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DoubleCase {
  const char* name;
  Millis gap;
  // Applies to the second press on the picture; the two presses on the bare form share a row in
  // every case.
  int secondRow;
  std::string events;
};

class DoubleClickTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleClickTest, BuiltFromTwoPressesOnOneCell) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 25, 80);
  auto& p = f->Add<PictureBox>("P");
  // The picture covers rows 5 to 8, so presses on 6 and 7 both hit it, while row 15 is bare form.
  p.Top = 5, p.Left = 5, p.Height = 4, p.Width = 10;
  std::string log;
  p.Click = [&] { log += "c"; };
  p.DblClick = [&] { log += "D"; };
  f->MouseDown = [&](int, int, double, double) { log += "m"; };
  f->DblClick = [&] { log += "F"; };
  f->Show();
  for (int row : {6, 15}) {
    h.screen.Click(row, 6);
    h.screen.Advance(GetParam().gap);
    h.screen.Click(row == 6 ? GetParam().secondRow : row, 6);
    h.screen.Advance(1000);
  }
  // The presses are all queued by now, so the gap has to count between the presses and not between
  // the moments they are handled.
  h.app.Pump();
  EXPECT_EQ(log, GetParam().events);
}

// A pair on the picture gives Click and then DblClick in place of a second Click, hence cD; on the
// form it gives MouseDown and DblClick, hence mF. A gap of 500 still pairs and 501 does not.
// OtherCell splits the picture's pair alone, so the form still logs mF.
INSTANTIATE_TEST_SUITE_P(Mouse, DoubleClickTest,
                         ::testing::Values(DoubleCase{"Quick", 0, 6, "cDmF"}, DoubleCase{"AtTheLimit", 500, 6, "cDmF"},
                                           DoubleCase{"TooSlow", 501, 6, "ccmm"},
                                           DoubleCase{"OtherCell", 0, 7, "ccmF"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mouse, ThirdPressStartsAfresh) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 25, 80);
  int doubles = 0;
  f->DblClick = [&] { ++doubles; };
  f->Show();
  // The first two presses make the double click and the third counts as a new first press. If it
  // paired with the second, the count would be 2.
  for (int i = 0; i < 3; ++i) h.screen.Click(3, 3);
  h.app.Pump();
  EXPECT_EQ(doubles, 1);
}

}  // namespace
}  // namespace rt::testing

namespace rt::testing {
namespace {

TEST(Focus, FormRemembersItsControlUnderAnotherForm) {
  Harness h;
  auto a = MakeForm(h.app, 0, 0, 25, 80);
  auto b = MakeForm(h.app, 5, 5, 10, 30, BorderKind::Fixed, "B");
  CommandButton* buttons[3];
  for (int i = 0; i < 3; ++i) {
    CommandButton& c = a->Add<CommandButton>("A" + std::to_string(i));
    c.Top = 4 * i, c.Height = 3, c.Width = 6, c.TabIndex = i;
    // The pointers are kept while more buttons are added, so Add must leave existing controls
    // where they are in memory.
    buttons[i] = &c;
  }
  auto& other = b->Add<CommandButton>("B0");
  other.Height = 3, other.Width = 6;
  a->Show();
  EXPECT_EQ(h.app.Focused(), buttons[0]);
  // Not the first in tab order, so its return after B is hidden shows that A remembered it and did
  // not choose its first stop again.
  buttons[2]->SetFocus();
  b->Show();
  EXPECT_EQ(h.app.Focused(), &other);
  b->Hide();
  EXPECT_EQ(h.app.Focused(), buttons[2]);
  // Focus set on a hidden form's control waits for its showing.
  other.SetFocus();
  EXPECT_EQ(h.app.Focused(), buttons[2]);
  EXPECT_EQ(h.app.ZOrder().back(), a.get());
  b->Show();
  EXPECT_EQ(h.app.Focused(), &other);
  // Setting focus on a control of a form below brings that form forward.
  buttons[1]->SetFocus();
  EXPECT_EQ(h.app.ActiveForm(), a.get());
  EXPECT_EQ(h.app.Focused(), buttons[1]);
}

TEST(Focus, HiddenFocusedControlGivesKeysToTheFirstOne) {
  Harness h;
  auto a = MakeForm(h.app, 0, 0, 25, 80);
  std::string log;
  for (int i = 0; i < 2; ++i) {
    CommandButton& c = a->Add<CommandButton>("A" + std::to_string(i));
    c.Top = 4 * i, c.Height = 3, c.Width = 6, c.TabIndex = i;
    c.Click = [&log, i] { log += std::to_string(i); };
  }
  a->Show();
  auto& second = a->Get<CommandButton>("A1");
  second.SetFocus();
  second.Visible = false;
  EXPECT_EQ(h.app.Focused(), nullptr);
  // No control has the focus, so the key goes to the first one in tab order and clicks A0; the
  // hidden A1 gets nothing.
  h.screen.Key(KeyReturn);
  h.app.Pump();
  EXPECT_EQ(log, "0");
}

TEST(Screen, ResizePresentsAgain) {
  Harness h;
  auto f = MakeForm(h.app, 0, 0, 25, 80);
  f->Show();
  h.app.Pump();  // the loop presents once as it starts
  // Later counts are measured from here. The next Pump adds one for its start; the one after the
  // resize adds its own start and one more for the new size, which makes three.
  int before = h.screen.Presents;
  h.app.Pump();
  EXPECT_EQ(h.screen.Presents, before + 1);
  h.screen.Resize(30, 100);
  h.app.Pump();
  EXPECT_EQ(h.screen.Presents, before + 3);
}

}  // namespace
}  // namespace rt::testing

// A control that opens over its neighbours, as a dropped-down list does.
class Overlay : public rt::PictureBox {
 public:
  bool Open = false;
  // Follows Open directly, so changing that flag raises or lowers the control without adding it to
  // the form again.
  bool OnTop() const override { return Open; }
  // Copies as an Overlay, so Open and the drawing rule that depends on it survive cloning.
  std::unique_ptr<rt::Control> Clone() const override { return std::make_unique<Overlay>(*this); }
};

TEST(Form, ControlOpenOverItsNeighboursIsDrawnLastAndTakesTheClick) {
  rt::testing::Harness h;
  auto f = rt::testing::MakeForm(h.app, 0, 0, 10, 20);
  auto& over = f->Add<Overlay>("Over");
  over.Height = 3, over.Width = 10, over.BackColor = rt::Red;
  auto& below = f->Add<rt::PictureBox>("Below");  // made later, so normally drawn over it
  // Both boxes cover row 1, column 2, so the colour and the click there show which one is in
  // front.
  below.Top = 1, below.Height = 1, below.Width = 10, below.BackColor = rt::Green;
  int overClicks = 0, belowClicks = 0;
  over.Click = [&] { ++overClicks; };
  below.Click = [&] { ++belowClicks; };
  f->Show();

  // Open has to come first because the counts run on across the passes: the upper box gets its one
  // click now and keeps it, and the lower one gets its own in the second pass.
  for (bool open : {true, false}) {
    over.Open = open;
    h.screen.Advance(1000);  // two separate clicks, not a double click
    h.screen.Click(1, 2);
    h.app.Pump();
    EXPECT_EQ(h.screen.At(1, 2).Bg, open ? rt::Red : rt::Green) << "open " << open;
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(belowClicks, open ? 0 : 1);
  }
}
