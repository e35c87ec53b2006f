// Adding a text file to the end of the Notepad's text, in its three ways.
#include "files/transfer.h"
#include "notepad/notepad.h"
#include "form7_fixture.h"

namespace filestest {
namespace {

enum class Way { Button, DoubleClick, Enter };

// The result goes into generated test names and failure traces. The return after the switch is
// reached only by a value outside the three enumerators.
const char* WayName(Way w) {
  switch (w) {
    case Way::Button: return "Button";
    case Way::DoubleClick: return "DoubleClick";
    case Way::Enter: return "Enter";
  }
  return "";
}

class AddTest : public Form7Test {
 protected:
  // Acts on whichever file is highlighted, so the form must be loaded and a file selected first,
  // as Open and Put do. Enter travels through the event loop, while the other two ways call the
  // control directly.
  void Add(Way way) {
    forms::TForm7& f = *v.Form7;
    switch (way) {
      case Way::Button: f.Command2.Click(); break;
      case Way::DoubleClick: f.File1.DblClick(); break;
      case Way::Enter:
        // Press sends the key to the control that has the focus, so the list must get it first.
        f.File1.SetFocus();
        Press(rt::KeyReturn);
        break;
    }
    app.Pump();
  }
};

struct AddCase {
  const char* Name;
  std::string Content;
  Way How;
  // The message, with "@" standing for the full name; "" for none.
  std::string Message;
  // Stands for two outcomes: when true the content is appended and the form hides, when false the
  // note is unchanged and the form stays.
  bool Added;
};

// The temporary directory is known only at run time, so the table cannot hold full names. With
// "/t/A.TXT" as the full name, "@ is not text." becomes "/t/A.TXT is not text."
std::string WithName(const std::string& pattern, const std::string& full) {
  std::string s;
  for (char c : pattern) s += c == '@' ? full : std::string(1, c);
  return s;
}

// The limit is tested from both sides: 30000 bytes are taken, 30001 refused. These strings must
// stay above AddCases, because objects in one file are initialized in order of definition and the
// table copies them.
const std::string Exact = TextOfLength(30000);
const std::string Huge = TextOfLength(30001);
const std::string TooBig = "@ is over  5000 words long.  It's too big for Notepad to absorb.";

// CTRLZ.TXT is refused in different words by each way, so every row carries its own message.
// EMPTY.TXT has no Enter row because that way closes the form without adding anything, which Added
// cannot express. TELECOM is added although the preview refuses it as a .com file.
const AddCase AddCases[] = {
    {"EXACT.TXT", Exact, Way::Button, "", true},
    {"EXACT.TXT", Exact, Way::DoubleClick, "", true},
    {"EXACT.TXT", Exact, Way::Enter, "", true},
    {"HUGE.TXT", Huge, Way::Button, TooBig, false},
    {"HUGE.TXT", Huge, Way::DoubleClick, TooBig, false},
    {"HUGE.TXT", Huge, Way::Enter, TooBig, false},
    {"CTRLZ.TXT", "Agenda\r\n\x1a", Way::Button, "@ is not text. It is not being loaded into Notepad.", false},
    {"CTRLZ.TXT", "Agenda\r\n\x1a", Way::DoubleClick, "@ is not a text file.  It is not being added to Notepad.", false},
    {"CTRLZ.TXT", "Agenda\r\n\x1a", Way::Enter, "Input past end of file.  We are not able to load @ into Notepad.", false},
    {"EMPTY.TXT", "", Way::Button, "@ has nothing in it. It is not being loaded into Notepad.", false},
    {"EMPTY.TXT", "", Way::DoubleClick, "@ has nothing in it. It is not being loaded into Notepad.", false},
    {"TELECOM", "Call Bob\r\n", Way::Button, "", true},
    {"TELECOM", "Call Bob\r\n", Way::DoubleClick, "", true},
    {"TELECOM", "Call Bob\r\n", Way::Enter, "", true},
};

class AddCaseTest : public AddTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddCaseTest, AddsTheWholeFileOrTellsWhyNot) {
  const AddCase& c = GetParam();
  Open();
  // The bar marks the join: anything slipped in between the old text and the file's content would
  // show in the comparison.
  v.Form2->Text1.SetText("Old text|");
  const std::string full = Put(c.Name, c.Content);
  Add(c.How);
  if (c.Message.empty()) {
    EXPECT_TRUE(app.MessageLog.empty());
  } else {
    EXPECT_EQ(app.MessageLog, std::vector<std::string>{WithName(c.Message, full)});
  }
  EXPECT_EQ(Note(), c.Added ? "Old text|" + c.Content : "Old text|");
  EXPECT_EQ(FormShown(), !c.Added);
}

// Test names may hold only letters, digits and underscores, and must be unique. The way is
// appended because one file has several rows: EXACT.TXT by button becomes EXACT_TXT_Button.
INSTANTIATE_TEST_SUITE_P(Files, AddCaseTest, ::testing::ValuesIn(AddCases), [](const auto& info) {
  std::string n;
  for (char ch : std::string(info.param.Name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n + "_" + WayName(info.param.How);
});

TEST_F(AddTest, EnterOnAnEmptyFileClosesTheFormAndGoesBackToTheNote) {
  Open();
  v.Form2->Text1.SetText("Old text|");
  Put("EMPTY.TXT", "");
  Add(Way::Enter);
  EXPECT_TRUE(app.MessageLog.empty());
  EXPECT_EQ(Note(), "Old text|");
  EXPECT_FALSE(FormShown());
  EXPECT_TRUE(v.Form2->Text1.HasFocus());
}

TEST_F(AddTest, AddingHidesOnlyTheFileFormNotTheNotepad) {
  Open();
  Put("A.TXT", "alpha");
  v.Form7->Command2.SetFocus();
  Add(Way::Button);
  EXPECT_EQ(Note(), "alpha");
  EXPECT_FALSE(FormShown());
  EXPECT_TRUE(v.Form2->IsShown());
  EXPECT_TRUE(v.Form2->Command7.HasFocus());  // back where the user left the Notepad
}

// A file that went away after it was listed counts as empty for the button
// and the double click; Enter tells the error.
TEST_F(AddTest, AFileThatCannotBeOpenedIsToldInEachWaysWords) {
  const struct {
    Way How;
    const char* Message;
  } cases[] = {
      {Way::Button, "@ has nothing in it. It is not being loaded into Notepad."},
      {Way::DoubleClick, "@ has nothing in it. It is not being loaded into Notepad."},
      {Way::Enter, "File not found.  We are not able to load @ into Notepad."},
  };
  // One opening serves all three rounds, since a failed add leaves the form shown.
  Open();
  v.Form2->Text1.SetText("kept");
  for (const auto& c : cases) {
    SCOPED_TRACE(WayName(c.How));
    app.MessageLog.clear();
    const std::string full = Put("GONE.TXT", "soon deleted");
    // Removed only after Put has listed and highlighted it; Select could not find a file that is
    // already gone.
    std::filesystem::remove(full);
    Add(c.How);
    EXPECT_EQ(app.MessageLog, std::vector<std::string>{WithName(c.Message, full)});
    EXPECT_EQ(Note(), "kept");
    EXPECT_TRUE(FormShown());
  }
}

TEST_F(AddTest, TheRecordSeparatorFromAFileGetsTheNotesStandIn) {
  Open();
  v.Form2->Text1.SetText("x");
  // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  Put("SEP.TXT", "a\xEE" "b");
  Add(Way::Button);
  EXPECT_EQ(Note(), std::string("xa") + NoteStandIn + "b");
  EXPECT_FALSE(FormShown());
}

TEST_F(AddTest, TheFullNameJoinsPathAndFileWithOneSeparator) {
  forms::TForm7& f = Open();
  Put("A.TXT", "alpha");
  EXPECT_EQ(FullName(f), dir + "/A.TXT");
  // With no file highlighted the name is the directory and its separator. For the root, which
  // already ends in one, no second is added.
  f.File1.ListIndex = -1;
  EXPECT_EQ(FullName(f), dir + "/");
  f.Dir1.SetPath("/");
  app.Pump();
  f.File1.ListIndex = -1;
  EXPECT_EQ(FullName(f), "/");
}

}  // namespace
}  // namespace filestest

namespace filestest {
namespace {

// With the mouse: a click on a file previews it, a double click adds it.
TEST_F(AddTest, MouseClickPreviewsAndDoubleClickAdds) {
  forms::TForm7& f = Open();
  Put("A.TXT", "alpha");
  Put("B.TXT", "bravo");
  // Put left B.TXT highlighted; clearing that proves the click itself makes the selection.
  f.File1.ListIndex = -1;
  // Form7 fills the screen from its top left; the list has a border.
  const int firstRow = f.File1.Top + (f.File1.BorderStyle ? 1 : 0);
  screen.Click(firstRow + 1, f.File1.Left + 3);
  app.Pump();
  EXPECT_EQ(f.File1.FileName(), "B.TXT");
  EXPECT_EQ(f.Text1.Text(), "bravo");
  EXPECT_EQ(Note(), "");
  // The first row is A.TXT while B.TXT is highlighted, so the double click must select before it
  // adds.
  screen.DblClick(firstRow, f.File1.Left + 3);
  app.Pump();
  EXPECT_EQ(Note(), "alpha");
  EXPECT_FALSE(FormShown());
}

}  // namespace
}  // namespace filestest
