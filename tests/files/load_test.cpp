// Loading the disk file access form and showing it again.
#include "form7_fixture.h"

namespace filestest {
namespace {

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST_F(Form7Test, LoadFillsTheScreenAndPrintsTheInstructionsFromTheTopLeft) {
  forms::TForm7& f = v.Form7.Load();
  app.Pump();
  EXPECT_TRUE(f.IsShown());
  EXPECT_EQ(f.State, rt::WindowState::Maximized);
  const std::string rows[] = {
      "",
      "  * Use TAB or mouse to move between controls.",
      "  * Use the ARROW KEYS to move within the list boxes.",
      "  * ENTER (or double-click with mouse) selects a new directory.",
      "  * ENTER in File List (or click) loads selected file into Notepad.",
      "  * ESC exits.",
  };
  for (int r = 0; r < 6; ++r) EXPECT_EQ(screen.Row(r), Padded(rows[r])) << "row " << r;
  EXPECT_EQ(screen.At(1, 4).Fg, rt::Black);
  EXPECT_EQ(screen.At(1, 4).Bg, rt::LightGrey);
  // Browse mode as designed.
  EXPECT_TRUE(f.Text1.Visible);
  EXPECT_FALSE(f.Text2.Visible);
  EXPECT_EQ(f.Label1.Caption, "Sample Contents of Selected File");
  EXPECT_EQ(f.Timer1.Interval, 0);
}

// The drives are the test's own: a directory standing for a mounted disk,
// and one whose disk has gone.
TEST_F(Form7Test, ListsFollowTheDirectoryAndTheDirectoryTheDrive) {
  forms::TForm7& f = Open();
  EXPECT_EQ(f.File1.Path(), dir);
  const std::string disk = root + "/disk";
  std::filesystem::create_directories(disk + "/Sub");
  f.Drive1.List.push_back(disk);
  f.Text1.SetText("kept");
  f.Drive1.SetDrive(disk);
  app.Pump();
  EXPECT_EQ(f.Drive1.Drive(), disk);
  EXPECT_EQ(f.Dir1.Path(), disk);
  EXPECT_EQ(f.File1.Path(), disk);
  EXPECT_EQ(f.Text1.Text(), "kept");  // a change of lists leaves the sample alone
  EXPECT_TRUE(app.MessageLog.empty());
}

TEST_F(Form7Test, ADriveThatCannotBeListedIsToldAndTheDriveBeforeComesBack) {
  forms::TForm7& f = Open();
  const std::string disk = root + "/disk";
  const std::string gone = root + "/unplugged";
  std::filesystem::create_directories(disk + "/Sub");
  f.Drive1.List.push_back(disk);
  f.Drive1.List.push_back(gone);
  f.Drive1.SetDrive(disk);
  f.Dir1.SetPath(disk + "/Sub");
  app.Pump();
  f.Drive1.SetDrive(gone);
  app.Pump();
  EXPECT_EQ(app.MessageLog, std::vector<std::string>{"File not found"});
  EXPECT_EQ(f.Drive1.Drive(), disk);
  EXPECT_EQ(f.Dir1.Path(), disk + "/Sub");
  EXPECT_EQ(f.File1.Path(), disk + "/Sub");
}

// Esc with the drive list dropped down hides the form as always; the list
// closes without taking the drive it highlighted, and the next showing finds
// it closed.
TEST_F(Form7Test, EscOnTheOpenDriveListHidesTheFormAndClosesTheList) {
  forms::TForm7& f = Open();
  const std::string disk = root + "/disk";
  std::filesystem::create_directories(disk);
  f.Drive1.List = {root, disk};
  f.Drive1.SetDrive(root);
  f.Dir1.SetPath(dir);
  app.Pump();
  f.Drive1.SetFocus();
  Press(rt::KeyF4);  // drops the list down
  ASSERT_TRUE(f.Drive1.Dropped());
  Press(rt::KeyDown);  // highlights the other drive, not yet chosen
  Press(rt::KeyEscape);
  EXPECT_FALSE(FormShown());
  EXPECT_FALSE(f.Drive1.Dropped());
  EXPECT_EQ(f.Drive1.Drive(), root);
  EXPECT_EQ(f.Dir1.Path(), dir);

  v.Form7->Show();
  app.Pump();
  EXPECT_FALSE(f.Drive1.Dropped());
  EXPECT_EQ(f.Drive1.Height, 1);
}

TEST_F(Form7Test, LeftOrRightOnTheOpenDriveListClosesItAndGoesToTheDirectories) {
  for (int key : {int{rt::KeyLeft}, int{rt::KeyRight}}) {
    SCOPED_TRACE(key);
    forms::TForm7& f = Open();
    const std::string disk = root + "/disk";
    std::filesystem::create_directories(disk);
    f.Drive1.List = {root, disk};
    f.Drive1.SetDrive(root);
    f.Dir1.SetPath(dir);
    app.Pump();
    f.Drive1.SetFocus();
    Press(rt::KeyF4);
    ASSERT_TRUE(f.Drive1.Dropped());
    Press(rt::KeyDown);
    Press(key);
    EXPECT_TRUE(f.Dir1.HasFocus());
    EXPECT_FALSE(f.Drive1.Dropped());
    EXPECT_EQ(f.Drive1.Drive(), root);
    EXPECT_EQ(f.Dir1.Path(), dir);
  }
}

TEST_F(Form7Test, TheDriveListStartsOnTheDriveOfTheListedDirectory) {
  forms::TForm7& f = v.Form7.Load();
  const std::string& path = f.Dir1.Path();
  std::string holder = "/";  // the longest mount point that holds the path
  for (const std::string& m : f.Drive1.List)
    if ((path == m || path.rfind(m + "/", 0) == 0) && m.size() > holder.size()) holder = m;
  EXPECT_EQ(f.Drive1.Drive(), holder) << path;
  EXPECT_EQ(f.File1.Path(), path);
}

TEST_F(Form7Test, ShowingAgainFindsTheFormAsItWasLeft) {
  forms::TForm7& f = Open();
  Put("A.TXT", "first sample");
  f.File1.Click();
  f.Command1.Click();
  f.Text2.SetText(dir + "/LATER.TXT");
  f.Command3.Click();
  app.Pump();
  EXPECT_FALSE(FormShown());

  v.Form7->Show();
  app.Pump();
  EXPECT_TRUE(FormShown());
  EXPECT_EQ(&*v.Form7, &f);
  EXPECT_TRUE(f.Text2.Visible);
  EXPECT_FALSE(f.Text1.Visible);
  EXPECT_EQ(f.Text2.Text(), dir + "/LATER.TXT");
  EXPECT_EQ(f.Text1.Text(), "first sample");
  EXPECT_EQ(f.Label1.Caption, "Type filename to Save As...then press ENTER.");
  EXPECT_EQ(f.File1.Path(), dir);
}

}  // namespace
}  // namespace filestest
