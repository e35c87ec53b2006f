// Modal message boxes: inside handlers, answered by key or click, long text,
// boxes inside boxes, and the box with OK and Cancel.
#include <gtest/gtest.h>

#include "harness.h"

namespace rt::testing {
namespace {

// These tests open modal message boxes on a simulated screen and check what the box shows, which
// input closes it and what the waiting caller gets back. Most queue a Return that presses a
// button, and Pump runs that button's Click handler, which calls MsgBox and waits inside it. While
// a box waits, OnModalIdle is called with its text; the callback reads the screen, sends input and
// returns true, or returns false to have the box closed as if by OK. The callback therefore has to
// be set before the box opens. Nested boxes go through the same callback, told apart by the text.
TEST(MsgBox, HandlerContinuesAfterOk) {
  OneButton t;
  // The handler logs on both sides of the call, and the idle callback logs in between, so the
  // order of the log shows that MsgBox returns only once the box is closed.
  t.b.Click = [&] {
    t.log += "before ";
    t.h.app.MsgBox("Saved.");
    t.log += "after ";
  };
  std::vector<std::string> rows;
  t.h.app.OnModalIdle = [&](const std::string& text) {
    t.log += "open(" + text + ") ";
    // The box is 14 columns wide from column 33, so 16 columns take in two cells to its right,
    // which must still be blank.
    for (int r = 8; r < 16; ++r) rows.push_back(Ascii(t.h.Text(r, 33, 16)));
    t.h.screen.Type("q");   // ignored by the box
    t.h.screen.Key(KeyReturn);
    return true;
  };
  // This Return is for the button under the box, whose Click opens it; the Return sent from the
  // idle callback is the one that answers.
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  EXPECT_EQ(t.log, "before open(Saved.) after ");
  EXPECT_EQ(t.h.app.MessageLog, (std::vector<std::string>{"Saved."}));
  EXPECT_EQ(t.h.app.OpenMessage(), nullptr);
  EXPECT_EQ(rows, (std::vector<std::string>{"+============+  ", "H            H  ", "H   Saved.   H  ",
                                            "H            H  ", "H  +======+  H  ", "H  H  OK  H  H  ",
                                            "H  +======+  H  ", "+============+  "}));
}

// One input sent to an open box with a lone OK button. The answered field says whether that input
// alone closes the box.
struct AnswerCase {
  const char* name;
  std::function<void(Headless&)> answer;
  bool answered;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class MsgBoxAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// The idle callback sends the answer on its first call. A second call can only come from a box
// that is still open, so it serves as the test for an input that was ignored.
TEST_P(MsgBoxAnswerTest, OkByKeyOrClick) {
  OneButton t;
  int clicks = 0;
  t.b.Click = [&] {
    ++clicks;
    t.h.app.MsgBox("Hello");
  };
  bool stillOpen = false;
  // A box that the answer closed never asks a second time.
  t.h.app.OnModalIdle = [&, first = true](const std::string&) mutable {
    if (!first) {
      stillOpen = true;
      // Returning false here ends the wait for the ignored inputs; otherwise the box would stay
      // open and Pump would not return.
      return false;
    }
    first = false;
    GetParam().answer(t.h.screen);
    return true;
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  EXPECT_EQ(clicks, 1);  // nothing got through to the button under the box
  EXPECT_EQ(stillOpen, !GetParam().answered);
}

// The OK button covers rows 12 to 14 and columns 36 to 43 of the screen. Column 38 is therefore
// inside it, and column 35 is the blank just left of its side. The names become parts of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    MsgBox, MsgBoxAnswerTest,
    ::testing::Values(AnswerCase{"Enter", [](Headless& s) { s.Key(KeyReturn); }, true},
                      AnswerCase{"Esc", [](Headless& s) { s.Key(KeyEscape); }, true},
                      AnswerCase{"Space", [](Headless& s) { s.Type(" "); }, true},
                      AnswerCase{"ClickOk", [](Headless& s) { s.Click(13, 38); }, true},
                      AnswerCase{"ClickBesideOk", [](Headless& s) { s.Click(13, 35); }, false},
                      AnswerCase{"ClickOnButtonBelow", [](Headless& s) { s.Click(1, 3); }, false},
                      AnswerCase{"OtherKey", [](Headless& s) { s.Key(KeyF1); }, false},
                      AnswerCase{"TabStaysOnOk", [](Headless& s) { s.Key(KeyTab); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// MsgBox is called straight from the test here, without a handler or Pump, and the idle callback
// closes the box as soon as it has copied the rows.
TEST(MsgBox, LongTextWrapsAtBlanks) {
  OneButton t;
  std::vector<std::string> rows;
  t.h.app.OnModalIdle = [&](const std::string&) {
    // With three lines of text the box starts at row 7. Six rows cover its top edge, the blank
    // row, the three lines and the blank row below them.
    for (int r = 7; r < 13; ++r) rows.push_back(t.h.screen.Row(r));
    return false;
  };
  std::string words;
  // Each word takes six columns with its blank. Eleven words need 11 * 6 - 1 = 65 columns and a
  // twelfth would need 71, so the first line ends with the second word0.
  for (int i = 0; i < 16; ++i) words += "word" + std::to_string(i % 10) + " ";
  t.h.app.MsgBox(words + "end\r\nSecond line");
  ASSERT_EQ(rows.size(), 6u);
  // 70 columns of text at most: the longest line is 65, so the box is 71 wide
  // at column 4, the lines a block from its column 3.
  EXPECT_EQ(rows[0].substr(0, 6), "    \xC9\xCD");
  // The right corner is at column 4 + 71 - 1 = 74.
  EXPECT_EQ(rows[0][74], '\xBB');
  EXPECT_EQ(rows[1].substr(4, 71), "\xBA" + std::string(69, ' ') + "\xBA");
  EXPECT_EQ(rows[2].substr(4, 71),
            "\xBA  word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word0  \xBA");
  EXPECT_EQ(rows[3].substr(4, 71), "\xBA  word1 word2 word3 word4 word5 end" + std::string(34, ' ') + "\xBA");
  EXPECT_EQ(rows[4].substr(4, 71), "\xBA  Second line" + std::string(56, ' ') + "\xBA");
  EXPECT_EQ(rows[5].substr(4, 71), "\xBA" + std::string(69, ' ') + "\xBA");
}

TEST(MsgBox, NestedBoxesCloseInnerFirst) {
  OneButton t;
  t.b.Click = [&] {
    t.h.app.MsgBox("outer");
    t.log += "outer-done ";
  };
  std::vector<std::string> seen;
  t.h.app.OnModalIdle = [&](const std::string& text) {
    // Each entry pairs the text handed to the callback with the one OpenMessage reports, so the
    // list shows that OpenMessage names the inner box while it is open and the outer one again
    // afterwards.
    seen.push_back(text + "@" + *t.h.app.OpenMessage());
    // The count limits this branch to the first call. When the outer box asks again the list
    // already has three entries, so the callback returns false and the box closes.
    if (text == "outer" && seen.size() == 1) {
      // A timer fires inside the box and shows one of its own.
      t.h.screen.Advance(10);
      return true;
    }
    return false;
  };
  auto& timer = t.f->Add<Timer>("T");
  timer.Interval = 10;
  timer.TimerEvent = [&] {
    // The interval is cleared before the inner box opens, so that the timer does not fire again
    // while that box waits.
    timer.Interval = 0;
    t.h.app.MsgBox("inner");
    t.log += "inner-done ";
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  EXPECT_EQ(seen, (std::vector<std::string>{"outer@outer", "inner@inner", "outer@outer"}));
  // The timer's handler ran inside the outer MsgBox call, so it has to finish before the click
  // handler can go on.
  EXPECT_EQ(t.log, "inner-done outer-done ");
}

// ---- OK and Cancel ----

using Answer = App::Answer;
constexpr auto OkCancel = App::Buttons::OkCancel;

// A handler that asks; the rows of the box as first shown.
struct Asking : OneButton {
  // One entry for each press of the button, so a single entry also proves that no key meant for
  // the box reached the button below.
  std::vector<Answer> answers;
  Asking() {
    // The handler holds this, so an Asking has to stay where it was built; a copy's button would
    // still write to the first object.
    b.Click = [this] { answers.push_back(h.app.MsgBox("Drop it?", OkCancel)); };
  }
  // The box's rows, 8 to 15 (the box spans columns 26 to 53).
  std::vector<std::string> BoxRows() const {
    std::vector<std::string> rows;
    for (int r = 8; r < 16; ++r) rows.push_back(Ascii(h.Text(r, 26, 28)));
    return rows;
  }
};

// Three frames are taken: the box as opened, after one Tab and after two. The button with the
// focus is drawn with double lines, the other with single ones.
TEST(OkCancelBox, ShowsBothButtonsWithTheFocusOnOk) {
  Asking t;
  std::vector<std::vector<std::string>> frames;
  std::string colours;
  t.h.app.OnModalIdle = [&, step = 0](const std::string& text) mutable {
    EXPECT_EQ(text, "Drop it?");
    frames.push_back(t.BoxRows());
    // These 22 cells of the middle button row are OK at columns 29 to 36, the gap at 37 and 38,
    // and Cancel at 39 to 50.
    if (step == 0) colours = t.h.Colors(13, 29, 22);
    // The third call has its frame already and sends no Tab, so the focus is on OK when the box is
    // left unanswered.
    if (step++ == 2) return false;
    t.h.screen.Key(KeyTab);  // the focus goes to Cancel, then back
    return true;
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  const std::vector<std::string> okFocused = {
      "+==========================+", "H                          H", "H         Drop it?         H",
      "H                          H", "H  +======+  +----------+  H", "H  H  OK  H  |  Cancel  |  H",
      "H  +======+  +----------+  H", "+==========================+"};
  const std::vector<std::string> cancelFocused = {
      "+==========================+", "H                          H", "H         Drop it?         H",
      "H                          H", "H  +------+  +==========+  H", "H  |  OK  |  H  Cancel  H  H",
      "H  +------+  +==========+  H", "+==========================+"};
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], okFocused);
  EXPECT_EQ(frames[1], cancelFocused);
  EXPECT_EQ(frames[2], okFocused);
  // Black on light grey throughout, buttons and the gap between them.
  std::string grey = "07";
  for (int i = 1; i < 22; ++i) grey += " 07";
  EXPECT_EQ(colours, grey);
  EXPECT_EQ(t.answers, (std::vector<Answer>{Answer::Ok}));  // unanswered: OK
  EXPECT_EQ(t.h.app.MessageLog, (std::vector<std::string>{"Drop it?"}));
}

// One input, or a short run of them, for the box with two buttons. A box left unanswered also
// returns Ok, so chosen alone cannot tell an ignored input from a press of OK; answered makes that
// difference.
struct ChoiceCase {
  const char* name;
  std::function<void(Headless&)> answer;
  Answer chosen;
  bool answered;  // false: still open after the answer, then left to the idle OK
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class OkCancelAnswerTest : public ::testing::TestWithParam<ChoiceCase> {};

// As in the one-button test, a second idle call means that the input did not close the box. The
// value returned by MsgBox is checked as well.
TEST_P(OkCancelAnswerTest, ReturnsTheButtonChosen) {
  Asking t;
  bool stillOpen = false;
  t.h.app.OnModalIdle = [&, first = true](const std::string&) mutable {
    if (!first) {
      stillOpen = true;
      return false;
    }
    first = false;
    GetParam().answer(t.h.screen);
    return true;
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  EXPECT_EQ(t.answers, (std::vector<Answer>{GetParam().chosen}));  // the button below saw nothing
  EXPECT_EQ(stillOpen, !GetParam().answered);
  EXPECT_EQ(t.h.app.OpenMessage(), nullptr);
}

// Builds a press or a release on its own, so that the two can fall on different cells. Fields not
// set here keep the defaults of MouseEvent.
MouseEvent At(MouseAction action, int row, int col) {
  MouseEvent m;
  m.Action = action;
  m.Row = row;
  m.Col = col;
  return m;
}

// With two buttons, Tab, Shift+Tab and each arrow key all lead from OK to Cancel. The clicks at
// (12, 29) and (14, 50) hit the top left corner of OK and the bottom right corner of Cancel, so
// the frames count as part of the buttons, while column 37 lies in the gap. A hangup ends the wait
// with Ok and without a second idle call.
INSTANTIATE_TEST_SUITE_P(
    OkCancelBox, OkCancelAnswerTest,
    ::testing::Values(
        ChoiceCase{"Enter", [](Headless& s) { s.Key(KeyReturn); }, Answer::Ok, true},
        ChoiceCase{"Space", [](Headless& s) { s.Type(" "); }, Answer::Ok, true},
        ChoiceCase{"Esc", [](Headless& s) { s.Key(KeyEscape); }, Answer::Cancel, true},
        ChoiceCase{"TabEnter", [](Headless& s) { s.Key(KeyTab); s.Key(KeyReturn); }, Answer::Cancel, true},
        ChoiceCase{"TabSpace", [](Headless& s) { s.Key(KeyTab); s.Type(" "); }, Answer::Cancel, true},
        ChoiceCase{"TabTabEnter", [](Headless& s) { s.Key(KeyTab); s.Key(KeyTab); s.Key(KeyReturn); },
                   Answer::Ok, true},
        ChoiceCase{"ShiftTabEnter", [](Headless& s) { s.Key(KeyTab, ShiftMask); s.Key(KeyReturn); },
                   Answer::Cancel, true},
        ChoiceCase{"RightEnter", [](Headless& s) { s.Key(KeyRight); s.Key(KeyReturn); }, Answer::Cancel, true},
        ChoiceCase{"LeftEnter", [](Headless& s) { s.Key(KeyLeft); s.Key(KeyReturn); }, Answer::Cancel, true},
        ChoiceCase{"DownEnter", [](Headless& s) { s.Key(KeyDown); s.Key(KeyReturn); }, Answer::Cancel, true},
        ChoiceCase{"UpEnter", [](Headless& s) { s.Key(KeyUp); s.Key(KeyReturn); }, Answer::Cancel, true},
        ChoiceCase{"TabEscIsStillCancel", [](Headless& s) { s.Key(KeyTab); s.Key(KeyEscape); }, Answer::Cancel,
                   true},
        ChoiceCase{"ClickOk", [](Headless& s) { s.Click(13, 32); }, Answer::Ok, true},
        ChoiceCase{"ClickCancel", [](Headless& s) { s.Click(13, 44); }, Answer::Cancel, true},
        ChoiceCase{"ClickCancelEdge", [](Headless& s) { s.Click(14, 50); }, Answer::Cancel, true},
        ChoiceCase{"TabThenClickOk", [](Headless& s) { s.Key(KeyTab); s.Click(12, 29); }, Answer::Ok, true},
        ChoiceCase{"ClickBetween", [](Headless& s) { s.Click(13, 37); }, Answer::Ok, false},
        ChoiceCase{"PressCancelReleaseOk",
                   [](Headless& s) {
                     // A button is pressed only if the release falls on it too, so this pair
                     // chooses neither and the box stays open.
                     s.Mouse(At(MouseAction::Press, 13, 44));
                     s.Mouse(At(MouseAction::Release, 13, 32));
                   },
                   Answer::Ok, false},
        // The press moved the focus there: Enter presses Cancel.
        ChoiceCase{"PressCancelReleaseOffThenEnter",
                   [](Headless& s) {
                     s.Mouse(At(MouseAction::Press, 13, 44));
                     s.Mouse(At(MouseAction::Release, 3, 3));
                     s.Key(KeyReturn);
                   },
                   Answer::Cancel, true},
        ChoiceCase{"RightButtonOnCancel", [](Headless& s) { s.Click(13, 44, 2); }, Answer::Ok, false},
        ChoiceCase{"OtherKey", [](Headless& s) { s.Key(KeyF1); }, Answer::Ok, false},
        ChoiceCase{"TerminalGoes", [](Headless& s) { s.Hangup(); }, Answer::Ok, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each step reads the colours before it sends the next event, so it sees the frame drawn for the
// event of the step before: held after the press, after once the button is let go.
TEST(OkCancelBox, PressedButtonShowsInverted) {
  Asking t;
  std::string held, after;
  t.h.app.OnModalIdle = [&, step = 0](const std::string&) mutable {
    if (step == 1) held = t.h.Colors(13, 39, 12);
    if (step == 2) after = t.h.Colors(13, 39, 12);
    if (step == 0) t.h.screen.Mouse(At(MouseAction::Press, 13, 44));
    // The release is outside the box, so Cancel is not chosen and the box is still open for the
    // last reading.
    if (step == 1) t.h.screen.Mouse(At(MouseAction::Release, 20, 10));
    return step++ < 2;
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  // The sides keep black on grey; inside, grey on black while held.
  EXPECT_EQ(held, "07 70 70 70 70 70 70 70 70 70 70 07");
  EXPECT_EQ(after, "07 07 07 07 07 07 07 07 07 07 07 07");
  EXPECT_EQ(t.answers, (std::vector<Answer>{Answer::Ok}));
}

TEST(OkCancelBox, LongTextWidensTheBoxAndCentresTheButtons) {
  Harness h;
  std::vector<std::string> rows;
  h.app.OnModalIdle = [&](const std::string&) {
    // The rows from 10 on are the two lines of text, a blank row and the three rows of the
    // buttons.
    for (int r = 10; r < 16; ++r) rows.push_back(Ascii(h.screen.Row(r)));
    h.screen.Key(KeyEscape);
    return true;
  };
  const std::string text = "The note for Wednesday, March 4, 1998 is not stored. OK goes back to it; Cancel drops it.";
  EXPECT_EQ(h.app.MsgBox(text, OkCancel), Answer::Cancel);
  // Two lines, the longest 68: the box is 74 wide from column 3, rows 8 to
  // 16; the buttons (22 columns) start at column 3 + (74 - 22) / 2.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].substr(3, 74), "H  The note for Wednesday, March 4, 1998 is not stored. OK goes back to  H");
  EXPECT_EQ(rows[1].substr(3, 74), "H  it; Cancel drops it." + std::string(50, ' ') + "H");
  EXPECT_EQ(rows[2].substr(3, 74), "H" + std::string(72, ' ') + "H");
  EXPECT_EQ(rows[3].substr(26, 28), "   +======+  +----------+   ");
  EXPECT_EQ(rows[4].substr(26, 28), "   H  OK  H  |  Cancel  |   ");
}

TEST(OkCancelBox, OneButtonBoxInsideItIsAnsweredFirst) {
  Asking t;
  auto& timer = t.f->Add<Timer>("T");
  timer.TimerEvent = [&] {
    timer.Interval = 0;
    t.h.app.MsgBox("inner");
  };
  std::vector<std::string> seen;
  t.h.app.OnModalIdle = [&](const std::string& text) {
    seen.push_back(text);
    if (text == "Drop it?" && seen.size() == 1) {
      // The timer is started only once the outer box is open, so the inner box is sure to open
      // inside it.
      timer.Interval = 10;
      t.h.screen.Advance(10);
      return true;
    }
    if (text == "inner") {
      t.h.screen.Key(KeyEscape);  // the inner box's OK; the outer box stays open
      return true;
    }
    t.h.screen.Key(KeyEscape);
    return true;
  };
  t.h.screen.Key(KeyReturn);
  t.h.app.Pump();
  // The third entry shows that the first Esc closed the inner box alone; the second Esc then
  // cancels the outer one.
  EXPECT_EQ(seen, (std::vector<std::string>{"Drop it?", "inner", "Drop it?"}));
  EXPECT_EQ(t.answers, (std::vector<Answer>{Answer::Cancel}));
}

}  // namespace
}  // namespace rt::testing
