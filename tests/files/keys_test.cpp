// The keys of every control of the disk file access form.
#include "form7_fixture.h"

namespace filestest {
namespace {

struct KeyCase {
  const char* Control;
  int Code;
  bool Hides;
  const char* FocusAfter;  // when the form stays
};

const KeyCase KeyCases[] = {
    {"Drive1", rt::KeyEscape, true, ""},
    {"Drive1", rt::KeyLeft, false, "Dir1"},
    {"Drive1", rt::KeyRight, false, "Dir1"},
    {"Drive1", rt::KeyReturn, false, "Drive1"},
    {"Dir1", rt::KeyEscape, true, ""},
    {"Dir1", rt::KeyLeft, false, "File1"},
    {"Dir1", rt::KeyRight, false, "File1"},
    {"File1", rt::KeyEscape, true, ""},
    {"File1", rt::KeyLeft, false, "Dir1"},
    {"File1", rt::KeyRight, false, "Dir1"},
    {"Command1", rt::KeyEscape, true, ""},
    {"Command1", rt::KeyLeft, false, "Command1"},
    {"Command1", rt::KeyDown, false, "Command1"},
    {"Command2", rt::KeyEscape, true, ""},
    {"Command2", rt::KeyRight, false, "Command2"},
    {"Text1", rt::KeyEscape, true, ""},
    {"Command3", rt::KeyEscape, true, ""},
    {"Command3", rt::KeyReturn, true, ""},
    {"Command3", 'X', true, ""},
    {"Command3", rt::KeyF1, true, ""},
    {"Command3", rt::KeyLeft, true, ""},
    {"Command3", rt::KeySpace, true, ""},
};

class KeyTest : public Form7Test, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, KeyDoesWhatItsControlSays) {
  const KeyCase& c = GetParam();
  forms::TForm7& f = Open();
  Put("A.TXT", "alpha");
  v.Form2->Text1.SetText("note");
  f.Find(c.Control)->SetFocus();
  Press(c.Code);
  EXPECT_EQ(FormShown(), !c.Hides);
  if (!c.Hides) EXPECT_TRUE(f.Find(c.FocusAfter)->HasFocus());
  EXPECT_TRUE(app.MessageLog.empty());
  EXPECT_EQ(Note(), "note");
  // Hiding never changes the mode.
  EXPECT_TRUE(f.Text1.Visible);
  EXPECT_FALSE(f.Text2.Visible);
}

INSTANTIATE_TEST_SUITE_P(Files, KeyTest, ::testing::ValuesIn(KeyCases), [](const auto& info) {
  return std::string(info.param.Control) + "_" + std::to_string(info.param.Code);
});

TEST_F(Form7Test, EnterInTheDirectoryListOpensItsHighlightedEntry) {
  forms::TForm7& f = Open();
  std::filesystem::create_directory(dir + "/Sub");
  WriteFile(dir + "/Sub/INSIDE.TXT", "in");
  f.Dir1.SetPath(dir + "/Sub");
  f.Dir1.SetPath(dir);  // listed again, now with Sub
  app.Pump();
  int sub = -1;
  for (int i = 0; i < f.Dir1.ListCount(); ++i)
    if (f.Dir1.EntryPath(i) == dir + "/Sub") sub = i;
  ASSERT_GE(sub, 0);
  f.Dir1.ListIndex = sub;
  f.Dir1.SetFocus();
  Press(rt::KeyReturn);
  EXPECT_EQ(f.Dir1.Path(), dir + "/Sub");
  EXPECT_EQ(f.File1.Path(), dir + "/Sub");
  EXPECT_EQ(f.File1.List, std::vector<std::string>{"INSIDE.TXT"});
  EXPECT_TRUE(FormShown());
}

TEST_F(Form7Test, DoubleClickInTheDirectoryListOpensTheEntryClicked) {
  forms::TForm7& f = Open();
  std::filesystem::create_directory(dir + "/Sub");
  f.Dir1.SetPath(dir + "/Sub");
  f.Dir1.SetPath(dir);  // listed again, now with Sub
  app.Pump();
  int sub = -1;
  for (int i = 0; i < f.Dir1.ListCount(); ++i)
    if (f.Dir1.EntryPath(i) == dir + "/Sub") sub = i;
  ASSERT_GE(sub, 0);
  // Form7 fills the screen from its top left, and the list has a border.
  const int row = f.Dir1.Top + (f.Dir1.BorderStyle ? 1 : 0) + sub - f.Dir1.TopIndex;
  screen.DblClick(row, f.Dir1.Left + 3);
  app.Pump();
  EXPECT_EQ(f.Dir1.Path(), dir + "/Sub");
  EXPECT_EQ(f.File1.Path(), dir + "/Sub");
}

// In name mode the file list takes no key of its own (Esc neither) and adding
// stays off, also after the form was hidden and shown again (Esc in the name
// box alone gives up saving).
TEST_F(Form7Test, NameModeSurvivesHidingAndKeepsAddingOff) {
  forms::TForm7& f = Open();
  Put("A.TXT", "alpha");
  v.Form2->Text1.SetText("note");
  f.Command1.Click();
  app.Pump();

  f.File1.SetFocus();
  Press(rt::KeyEscape);
  EXPECT_TRUE(FormShown());
  Press(rt::KeyReturn);
  EXPECT_TRUE(FormShown());
  EXPECT_EQ(Note(), "note");

  f.Command1.SetFocus();
  Press(rt::KeyEscape);
  EXPECT_FALSE(FormShown());

  v.Form7->Show();
  app.Pump();
  EXPECT_TRUE(f.Text2.Visible);
  EXPECT_FALSE(f.Text1.Visible);
  EXPECT_EQ(f.Label1.Caption, "Type filename to Save As...then press ENTER.");
  f.Command2.Click();
  f.File1.DblClick();
  app.Pump();
  EXPECT_EQ(Note(), "note");
  EXPECT_TRUE(app.MessageLog.empty());
  EXPECT_TRUE(FormShown());
}

// Tab goes round the three lists only, and the name box joins them while it
// is shown; the buttons and the sample box are reached by mouse or access key.
TEST_F(Form7Test, TabGoesRoundTheListsAndTheNameBoxWhenShown) {
  const struct {
    bool NameMode;
    int Shift;
    std::vector<std::string> Ring;  // focus after each Tab, starting from Dir1
  } cases[] = {
      {false, 0, {"File1", "Drive1", "Dir1", "File1"}},
      {false, rt::ShiftMask, {"Drive1", "File1", "Dir1", "Drive1"}},
      {true, 0, {"File1", "Drive1", "Text2", "Dir1", "File1"}},
      {true, rt::ShiftMask, {"Text2", "Drive1", "File1", "Dir1", "Text2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.NameMode ? "name mode" : "browse mode") + (c.Shift ? " Shift+Tab" : " Tab"));
    forms::TForm7& f = Open();
    if (c.NameMode) {
      f.Command1.Click();
      app.Pump();
    }
    f.Dir1.SetFocus();
    app.Pump();
    for (const std::string& want : c.Ring) {
      Press(rt::KeyTab, c.Shift);
      rt::Control* focused = app.Focused();
      EXPECT_EQ(focused ? focused->Name : "(none)", want);
    }
    EXPECT_TRUE(FormShown());
  }
}

// From a button reached by mouse, Tab goes back into the ring.
TEST_F(Form7Test, TabFromTheExitButtonGoesToTheDirectoryList) {
  forms::TForm7& f = Open();
  f.Command3.SetFocus();
  app.Pump();
  Press(rt::KeyTab);
  EXPECT_TRUE(FormShown());
  EXPECT_TRUE(f.Dir1.HasFocus());
}

TEST_F(Form7Test, ExitButtonHidesTheFormOverTheNotepad) {
  forms::TForm7& f = Open();
  f.Command3.Click();
  app.Pump();
  EXPECT_FALSE(FormShown());
  EXPECT_TRUE(v.Form2->IsShown());
}

}  // namespace
}  // namespace filestest
