// Name mode and saving the Notepad's text to a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "form7_fixture.h"

namespace filestest {
namespace {

const char* const Prompt = "Type filename to Save As...then press ENTER.";
const char* const Sample = "Sample Contents of Selected File";

class SaveTest : public Form7Test {
 protected:
  forms::TForm7& NameMode() {
    forms::TForm7& f = Open();
    f.Command1.Click();
    app.Pump();
    return f;
  }
  void ExpectNameMode(forms::TForm7& f) {
    EXPECT_FALSE(f.Text1.Visible);
    EXPECT_TRUE(f.Text2.Visible);
    EXPECT_EQ(f.Label1.Caption, Prompt);
  }
  void ExpectBrowseMode(forms::TForm7& f, const char* label) {
    EXPECT_TRUE(f.Text1.Visible);
    EXPECT_FALSE(f.Text2.Visible);
    EXPECT_EQ(f.Label1.Caption, label);
    EXPECT_TRUE(f.Command3.HasFocus());
  }
};

TEST_F(SaveTest, SaveProposesNotesTxtInTheListedDirectoryKeepingItsCase) {
  const struct {
    std::string Path;
    std::string Proposed;
  } cases[] = {
      {dir, dir + "/NOTES.TXT"},
      {"/", "/NOTES.TXT"},
  };
  forms::TForm7& f = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    f.Dir1.SetPath(c.Path);
    app.Pump();
    f.Command1.Click();
    app.Pump();
    ExpectNameMode(f);
    EXPECT_EQ(f.Text2.Text(), c.Proposed);
    EXPECT_TRUE(f.Text2.HasFocus());
  }
}

TEST_F(SaveTest, EnterInTheNameBoxWritesTheTextAndALineBreakThenShowsSavedForTwoSeconds) {
  v.Form2->Text1.SetText("Dentist\r\n10am");
  forms::TForm7& f = NameMode();
  Press(rt::KeyReturn);
  EXPECT_EQ(ReadFile(dir + "/NOTES.TXT"), "Dentist\r\n10am\r\n");
  EXPECT_TRUE(app.MessageLog.empty());
  ExpectBrowseMode(f, "SAVED...");
  EXPECT_EQ(f.Timer1.Interval, 2000);
  EXPECT_TRUE(FormShown());

  screen.Advance(1999);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, "SAVED...");
  screen.Advance(1);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, Sample);
  EXPECT_EQ(f.Timer1.Interval, 0);
  // Stopped: the label is not touched again.
  f.Label1.Caption = "marker";
  screen.Advance(5000);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, "marker");
}

// The saved file appears in the file list; the highlighted file stays so.
TEST_F(SaveTest, TheSavedFileIsListedAndTheHighlightStays) {
  const struct {
    const char* Highlighted;  // "" for none
    int IndexAfter;
  } cases[] = {
      {"ZULU.TXT", 2},
      {"ALPHA.TXT", 0},
      {"", -1},
  };
  v.Form2->Text1.SetText("text");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Highlighted);
    std::filesystem::remove(dir + "/NOTES.TXT");
    forms::TForm7& f = Open();
    Put("ALPHA.TXT", "a");
    Put("ZULU.TXT", "z");
    if (*c.Highlighted) Select(c.Highlighted); else f.File1.ListIndex = -1;
    f.Command1.Click();
    app.Pump();
    Press(rt::KeyReturn);
    EXPECT_EQ(f.File1.List, (std::vector<std::string>{"ALPHA.TXT", "NOTES.TXT", "ZULU.TXT"}));
    EXPECT_EQ(f.File1.ListIndex, c.IndexAfter);
    EXPECT_EQ(f.File1.FileName(), c.Highlighted);
  }
}

// Save pressed again while "SAVED..." shows: the prompt stays until a save
// succeeds, the timer does not put the browse label over it.
TEST_F(SaveTest, SaveAgainWithinTwoSecondsKeepsThePrompt) {
  v.Form2->Text1.SetText("text");
  forms::TForm7& f = NameMode();
  Press(rt::KeyReturn);
  ASSERT_EQ(f.Label1.Caption, "SAVED...");
  screen.Advance(1000);
  app.Pump();
  f.Command1.Click();
  app.Pump();
  screen.Advance(1500);
  app.Pump();
  ExpectNameMode(f);
  EXPECT_EQ(f.Timer1.Interval, 0);
  // The next save from the name box (the file is there now: asked, then
  // replaced) starts its own two seconds.
  Press(rt::KeyReturn);
  Press(rt::KeyReturn);
  EXPECT_EQ(f.Label1.Caption, "SAVED...");
  screen.Advance(1999);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, "SAVED...");
  screen.Advance(1);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, Sample);
}

// An existing file is replaced only at the second Enter, the label having
// asked; in between nothing is written.
TEST_F(SaveTest, AnExistingFileIsReplacedOnlyAtTheSecondEnter) {
  const struct {
    const char* Way;
    bool ByButton;
    const char* LabelAfter;
  } cases[] = {
      {"name box", false, "SAVED..."},
      {"Save button", true, Sample},
  };
  const std::string target = dir + "/NOTES.TXT";
  const std::string ask = target + " already exists. Press Enter again to replace it.";
  v.Form2->Text1.SetText("short");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Way);
    WriteFile(target, "an older and much longer text that was there before\r\n");
    forms::TForm7& f = NameMode();
    if (c.ByButton) f.Command1.SetFocus();
    Press(rt::KeyReturn);
    EXPECT_EQ(f.Label1.Caption, ask);
    EXPECT_EQ(ReadFile(target), "an older and much longer text that was there before\r\n");
    EXPECT_FALSE(f.Text1.Visible);
    EXPECT_TRUE(f.Text2.Visible);
    Press(rt::KeyReturn);
    EXPECT_EQ(ReadFile(target), "short\r\n");
    ExpectBrowseMode(f, c.LabelAfter);
    EXPECT_TRUE(app.MessageLog.empty());
  }
}

// Any edit of the name takes the question back: the next Enter asks again,
// for whatever name the box then holds.
TEST_F(SaveTest, AnEditOfTheNameAsksAgain) {
  const std::string target = dir + "/NOTES.TXT";
  WriteFile(target, "old\r\n");
  WriteFile(dir + "/OTHER.TXT", "other\r\n");
  v.Form2->Text1.SetText("new");
  forms::TForm7& f = NameMode();
  Press(rt::KeyReturn);
  ASSERT_EQ(f.Label1.Caption, target + " already exists. Press Enter again to replace it.");

  // Typed and taken back: the same name, yet edited.
  screen.Type("x");
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, Prompt);
  Press(rt::KeyBack);
  ASSERT_EQ(f.Text2.Text(), target);
  Press(rt::KeyReturn);
  EXPECT_EQ(f.Label1.Caption, target + " already exists. Press Enter again to replace it.");
  EXPECT_EQ(ReadFile(target), "old\r\n");

  // Another existing name is asked about in its turn, and only it is replaced.
  f.Text2.SetText(dir + "/OTHER.TXT");
  EXPECT_EQ(f.Label1.Caption, Prompt);
  Press(rt::KeyReturn);
  EXPECT_EQ(f.Label1.Caption, dir + "/OTHER.TXT already exists. Press Enter again to replace it.");
  Press(rt::KeyReturn);
  EXPECT_EQ(ReadFile(dir + "/OTHER.TXT"), "new\r\n");
  EXPECT_EQ(ReadFile(target), "old\r\n");
}

// The question names the file in full, also for a name typed relative to the
// working directory.
TEST_F(SaveTest, TheQuestionGivesTheFullName) {
  WriteFile(dir + "/HERE.TXT", "old\r\n");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  v.Form2->Text1.SetText("new");
  forms::TForm7& f = NameMode();
  f.Text2.SetText("./HERE.TXT");
  Press(rt::KeyReturn);
  EXPECT_EQ(f.Label1.Caption, dir + "/HERE.TXT already exists. Press Enter again to replace it.");
  Press(rt::KeyReturn);
  std::filesystem::current_path(was);
  EXPECT_EQ(ReadFile(dir + "/HERE.TXT"), "new\r\n");
}

TEST_F(SaveTest, TheNameIsTakenExactlyAsTyped) {
  v.Form2->Text1.SetText("list");
  forms::TForm7& f = NameMode();
  f.Text2.SetText(dir + "/Agenda.txt");
  Press(rt::KeyReturn);
  EXPECT_EQ(ReadFile(dir + "/Agenda.txt"), "list\r\n");
  EXPECT_FALSE(Exists(dir + "/NOTES.TXT"));
  EXPECT_FALSE(Exists(dir + "/AGENDA.TXT"));
}

TEST_F(SaveTest, EnterOnTheSaveButtonSavesWithoutTheTimer) {
  v.Form2->Text1.SetText("by button");
  forms::TForm7& f = NameMode();
  f.Command1.SetFocus();
  Press(rt::KeyReturn);
  EXPECT_EQ(ReadFile(dir + "/NOTES.TXT"), "by button\r\n");
  ExpectBrowseMode(f, Sample);
  EXPECT_EQ(f.Timer1.Interval, 0);
}

TEST_F(SaveTest, AnEmptyNotepadIsToldAndTheFormStaysInNameMode) {
  v.Form2->Text1.SetText("");
  forms::TForm7& f = NameMode();
  Press(rt::KeyReturn);
  EXPECT_EQ(app.MessageLog, std::vector<std::string>{"There is nothing in the Notepad."});
  EXPECT_FALSE(Exists(dir + "/NOTES.TXT"));
  ExpectNameMode(f);
  EXPECT_TRUE(FormShown());
}

TEST_F(SaveTest, ANameThatCannotBeCreatedShowsTheRunTimesTextAndStaysInNameMode) {
  WriteFile(dir + "/plain", "x");
  const struct {
    std::string Name;
    const char* Message;
  } cases[] = {
      {dir + "/missing/NOTES.TXT", "Path not found"},
      {dir + "/plain/NOTES.TXT", "Path not found"},
      {"", "Bad file name"},
      {dir + "/Missing/NOTES.TXT", "Path not found"},
      {dir + "/plain/NOTES.TXT", "Path not found"},  // under a file
  };
  WriteFile(dir + "/plain", "x");
  v.Form2->Text1.SetText("text");
  forms::TForm7& f = NameMode();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    app.MessageLog.clear();
    f.Text2.SetText(c.Name);
    f.Text2.SetFocus();
    Press(rt::KeyReturn);
    EXPECT_EQ(app.MessageLog, std::vector<std::string>{c.Message});
    ExpectNameMode(f);
    EXPECT_EQ(f.Timer1.Interval, 0);
  }
  EXPECT_FALSE(Exists(dir + "/missing"));
}

// A name that is there but is no file is refused at once, and nothing is
// opened for writing: a pipe would hang the program (here a reader waits, so
// that a write would show), a device would get the note's bytes.
TEST_F(SaveTest, ANameThatIsNoFileIsRefusedAndNothingIsWritten) {
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  const int reader = open((dir + "/pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::filesystem::create_symlink("/dev/full", dir + "/full");
  std::filesystem::create_directory(dir + "/Sub");
  const struct {
    std::string Name;
    const char* What;
  } cases[] = {
      {dir + "/pipe", "a named pipe"},
      {dir + "/full", "a device"},
      {dir + "/Sub", "a directory"},
  };
  v.Form2->Text1.SetText("text");
  forms::TForm7& f = NameMode();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    app.MessageLog.clear();
    f.Text2.SetText(c.Name);
    f.Text2.SetFocus();
    Press(rt::KeyReturn);
    EXPECT_EQ(app.MessageLog, std::vector<std::string>{c.Name + " is " + c.What +
                                                       ", not a file. The Notepad is not being saved to it."});
    ExpectNameMode(f);
  }
  char buf[16];
  EXPECT_LE(read(reader, buf, sizeof buf), 0);  // nothing came down the pipe
  close(reader);
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/full"));
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/Sub"));
}

// Before the first Save click the name box is empty, and Enter on the button
// uses it all the same.
TEST_F(SaveTest, EnterOnTheSaveButtonBeforeNameModeUsesTheEmptyNameBox) {
  v.Form2->Text1.SetText("text");
  forms::TForm7& f = Open();
  f.Command1.SetFocus();
  Press(rt::KeyReturn);
  EXPECT_EQ(app.MessageLog, std::vector<std::string>{"Bad file name"});
  EXPECT_TRUE(f.Text1.Visible);
  EXPECT_FALSE(f.Text2.Visible);
  EXPECT_EQ(f.Label1.Caption, Sample);
}

// A full disk: the size limit makes writes past a few bytes fail as they
// would on a disk with no room left. The old file stays exactly as it was and
// nothing else is left beside it.
TEST_F(SaveTest, AWriteThatFailsLeavesTheOldFileAsItWas) {
  const std::string target = dir + "/NOTES.TXT";
  WriteFile(target, "the old text\r\n");
  v.Form2->Text1.SetText(TextOfLength(200));
  forms::TForm7& f = NameMode();

  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 16;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Press(rt::KeyReturn);  // asks to replace
  const std::string asked = f.Label1.Caption;
  Press(rt::KeyReturn);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(asked, target + " already exists. Press Enter again to replace it.");
  EXPECT_EQ(app.MessageLog, std::vector<std::string>{"Disk full"});
  EXPECT_EQ(ReadFile(target), "the old text\r\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"NOTES.TXT"});
  EXPECT_FALSE(f.Text1.Visible);
  EXPECT_TRUE(f.Text2.Visible);
  EXPECT_EQ(f.Timer1.Interval, 0);

  // With room again the same Enter replaces it.
  app.MessageLog.clear();
  f.Text2.SetFocus();
  Press(rt::KeyReturn);
  EXPECT_TRUE(app.MessageLog.empty());
  EXPECT_EQ(ReadFile(target), TextOfLength(200) + "\r\n");
}

// Esc in the name box gives up saving: the form goes, and comes back in
// browse mode, where adding works again. An empty Notepad, which cannot be
// saved, used to keep the form in name mode for the rest of the run.
TEST_F(SaveTest, EscInTheNameBoxEndsNameMode) {
  v.Form2->Text1.SetText("");
  forms::TForm7& f = NameMode();
  Press(rt::KeyReturn);
  ASSERT_EQ(app.MessageLog, std::vector<std::string>{"There is nothing in the Notepad."});
  f.Text2.SetFocus();
  Press(rt::KeyEscape);
  EXPECT_FALSE(FormShown());
  EXPECT_FALSE(Exists(dir + "/NOTES.TXT"));

  v.Form2->Command7.SetFocus();
  v.Form2->Command7.Click();
  app.Pump();
  ASSERT_TRUE(FormShown());
  EXPECT_TRUE(f.Text1.Visible);
  EXPECT_FALSE(f.Text2.Visible);
  EXPECT_EQ(f.Label1.Caption, Sample);
  Put("A.TXT", "alpha");
  f.Command2.Click();
  app.Pump();
  EXPECT_EQ(Note(), "alpha");
  EXPECT_FALSE(FormShown());
}

}  // namespace
}  // namespace filestest
