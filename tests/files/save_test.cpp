// Name mode and saving the Notepad's text to a file.
#include <signal.h>
#include <sys/resource.h>

#include "form7_fixture.h"

namespace filestest {
namespace {

const char* const Prompt = "Type filename to Save As...then press ENTER.";
const char* const Sample = "Sample Contents of Selected File";

class SaveTest : public Form7Test {
 protected:
  // Leaves the focus in the name box with a proposed name, so a test can press Enter straight away
  // to save.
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
  // The label is a parameter because it depends on how the save was made: "SAVED..." after Enter
  // in the name box, the browse caption after Enter on the Save button.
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
  // The form stays in name mode between the rounds, so the second one also shows that another
  // click on Save replaces the name proposed before.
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

  // The interval is tested to the millisecond: at 1999 the label still stands, and one more
  // reaches 2000 and restores the browse caption.
  screen.Advance(1999);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, "SAVED...");
  screen.Advance(1);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, Sample);
  EXPECT_EQ(f.Timer1.Interval, 0);
  // Stopped: the label is not touched again.
  f.Label1.Caption = "marker";
  // Long enough for two more intervals, so a timer still running would overwrite the marker.
  screen.Advance(5000);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, "marker");
}

// The saved file appears in the file list; the highlighted file stays so.
TEST_F(SaveTest, TheSavedFileIsListedAndTheHighlightStays) {
  const struct {
    const char* Highlighted;  // "" for none
    // ZULU.TXT moves from 1 to 2 because NOTES.TXT is listed before it. The highlight therefore
    // has to follow the name, not the index.
    int IndexAfter;
  } cases[] = {
      {"ZULU.TXT", 2},
      {"ALPHA.TXT", 0},
      {"", -1},
  };
  v.Form2->Text1.SetText("text");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Highlighted);
    // The round before saved this file; left in place, it would be listed already and the save
    // would add nothing new.
    std::filesystem::remove(dir + "/NOTES.TXT");
    forms::TForm7& f = Open();
    Put("ALPHA.TXT", "a");
    Put("ZULU.TXT", "z");
    // Put highlights each file it writes, so the case with no highlight must clear it explicitly.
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
  // With the 1000 before, 2500 milliseconds have passed since the first save, so its timer would
  // have fired by now had the click on Save not stopped it.
  screen.Advance(1500);
  app.Pump();
  ExpectNameMode(f);
  EXPECT_EQ(f.Timer1.Interval, 0);
  // The next save from the name box starts its own two seconds.
  Press(rt::KeyReturn);
  EXPECT_EQ(f.Label1.Caption, "SAVED...");
  screen.Advance(1999);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, "SAVED...");
  screen.Advance(1);
  app.Pump();
  EXPECT_EQ(f.Label1.Caption, Sample);
}

TEST_F(SaveTest, SavingReplacesAnExistingFileWithoutAsking) {
  const std::string target = dir + "/NOTES.TXT";
  // Longer than the new text on purpose: if the file were overwritten without being cut, the old
  // tail would remain after "short".
  WriteFile(target, "an older and much longer text that was there before\r\n");
  v.Form2->Text1.SetText("short");
  NameMode();
  Press(rt::KeyReturn);
  EXPECT_TRUE(app.MessageLog.empty());
  EXPECT_EQ(ReadFile(target), "short\r\n");
}

TEST_F(SaveTest, TheNameIsTakenExactlyAsTyped) {
  v.Form2->Text1.SetText("list");
  forms::TForm7& f = NameMode();
  f.Text2.SetText(dir + "/Agenda.txt");
  Press(rt::KeyReturn);
  EXPECT_EQ(ReadFile(dir + "/Agenda.txt"), "list\r\n");
  EXPECT_FALSE(Exists(dir + "/NOTES.TXT"));
  // Tells a name changed to capitals from the typed one, which works only where the file system
  // distinguishes case.
  EXPECT_FALSE(Exists(dir + "/AGENDA.TXT"));
}

// This path goes straight back to the browse caption: no "SAVED..." is shown, so there is nothing
// for the timer to take down.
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
  const struct {
    std::string Name;
    const char* Message;
  } cases[] = {
      {dir, "Path/File access error"},  // a directory
      {"", "Bad file name"},
      {dir + "/Missing/NOTES.TXT", "Path not found"},
      {dir + "/plain/NOTES.TXT", "Path not found"},  // under a file
  };
  // An ordinary file used as if it were a directory, for the last case.
  WriteFile(dir + "/plain", "x");
  v.Form2->Text1.SetText("text");
  forms::TForm7& f = NameMode();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The log keeps earlier messages, and the comparison below is with the whole log, so each
    // round starts with an empty one.
    app.MessageLog.clear();
    f.Text2.SetText(c.Name);
    f.Text2.SetFocus();
    Press(rt::KeyReturn);
    EXPECT_EQ(app.MessageLog, std::vector<std::string>{c.Message});
    ExpectNameMode(f);
    EXPECT_EQ(f.Timer1.Interval, 0);
  }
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
// would on a disk with no room left.
TEST_F(SaveTest, AWriteThatFailsAfterCreatingRemovesThePartialFile) {
  v.Form2->Text1.SetText(TextOfLength(200));
  forms::TForm7& f = NameMode();
  const std::string target = dir + "/NOTES.TXT";

  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  struct rlimit small = before;
  // The save needs 202 bytes, 200 of text and 2 of line break, so the file can be created but not
  // written in full.
  small.rlim_cur = 16;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the program can handle.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Press(rt::KeyReturn);
  // Restored before any check, because the limit holds for the whole process and would also cut
  // short files written later, by this test or others.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(app.MessageLog, std::vector<std::string>{"Disk full"});
  EXPECT_FALSE(Exists(target));
  ExpectNameMode(f);
  EXPECT_EQ(f.Timer1.Interval, 0);

  // With room again the same Enter saves.
  app.MessageLog.clear();
  // The key goes to the control with the focus, so the name box is given it again before the
  // retry.
  f.Text2.SetFocus();
  Press(rt::KeyReturn);
  EXPECT_TRUE(app.MessageLog.empty());
  EXPECT_EQ(ReadFile(target), TextOfLength(200) + "\r\n");
}

}  // namespace
}  // namespace filestest
