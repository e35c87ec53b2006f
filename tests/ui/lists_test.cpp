// The drive, directory and file lists on a temporary directory tree.
#include "ui/lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "harness.h"
#include "sys/charset.h"
#include "sys/fsnames.h"

namespace {

namespace fs = std::filesystem;

TEST(MountPoints, VirtualFileSystemsAreLeftOutAndRootComesFirst) {
  const std::string table =
      "proc /proc proc rw 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "/dev/sdb1 /home ext4 rw 0 0\n"
      "devtmpfs /dev devtmpfs rw 0 0\n"
      "tmpfs /dev/shm tmpfs rw 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "tmpfs /run/user/1000 tmpfs rw 0 0\n"
      "/dev/sdc1 /media/my\\040stick vfat rw 0 0\n"
      "/dev/sdd1 /run/media/ann/DISK vfat rw 0 0\n"
      "overlay /var/lib/docker/overlay2/x/merged overlay rw 0 0\n"
      "mqueue /dev/mqueue mqueue rw 0 0\n"
      "binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
      "/dev/sdb1 /home ext4 rw 0 0\n"
      "short line\n";
  const auto isDir = [](const std::string& p) { return p != "/etc/hosts"; };
  EXPECT_EQ(rt::UserMountPoints(table, isDir),
            (std::vector<std::string>{"/", "/home", "/media/my stick", "/run/media/ann/DISK", "/tmp"}));
  EXPECT_EQ(rt::UserMountPoints(""), (std::vector<std::string>{"/"}));
  EXPECT_FALSE(rt::IsVirtualMount("overlay", "/"));  // a container's root is its disk
}

TEST(Patterns, StarDotStarMatchesEveryNameAndLettersMatchInEitherCase) {
  struct { const char* name; const char* pattern; bool match; } cases[] = {
      {"README", "*.*", true},    {"notes.txt", "*.*", true}, {".profile", "*.*", true},
      {"notes.txt", "*.TXT", true}, {"NOTES.TXT", "*.txt", true}, {"notes.txt", "*.dat", false},
      {"a1.txt", "a?.txt", true}, {"a12.txt", "a?.txt", false}, {"abc", "a*c", true},
      {"abcd", "a*c", false},     {"x", "*", true},
  };
  for (auto c : cases) EXPECT_EQ(rt::MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(Paths, MadePlainAndFallingBackToAnExistingParent) {
  EXPECT_EQ(rt::NormalPath("/a//b/./c/../d/"), "/a/b/d");
  EXPECT_EQ(rt::NormalPath("/.."), "/");
  EXPECT_EQ(rt::PathParts("/usr/lib"), (std::vector<std::string>{"usr", "lib"}));
  EXPECT_EQ(rt::NearestDirectory("/proc/self/no/such/dir"), "/proc/self");
  EXPECT_EQ(rt::JoinPath("/", "x"), "/x");
  EXPECT_EQ(rt::JoinPath("/a", "x"), "/a/x");
}

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vesta_lists_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    for (const char* d : {"alpha/x", "alpha/y", "Beta", ".hidden", "gamma"}) fs::create_directories(root_ / d);
    for (const char* f : {"b.txt", "A.TXT", "c.dat", ".secret", "alpha/inner.txt"}) std::ofstream(root_ / f) << "x";
    fs::create_symlink(root_ / "b.txt", root_ / "link.txt");
    fs::create_directory_symlink(root_ / "gamma", root_ / "to_gamma");
    ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
    parts_ = rt::PathParts(root_.string());
  }
  void TearDown() override {
    fs::permissions(root_ / "alpha", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  // The tree part of a directory list down to `dir` below the root.
  std::vector<std::string> TreeTo(const std::vector<std::string>& below) const {
    std::vector<std::string> out{"-/"};
    std::vector<std::string> all = parts_;
    all.insert(all.end(), below.begin(), below.end());
    for (std::size_t i = 0; i < all.size(); ++i) out.push_back(std::string(i + 1, ' ') + "-" + all[i]);
    return out;
  }
  std::string Sub(std::size_t depth, const std::string& name) const { return std::string(depth, ' ') + "+" + name; }
  fs::path root_;
  std::vector<std::string> parts_;
};

TEST_F(TreeTest, DirectoryListShowsTheWayDownAndTheSubdirectoriesSorted) {
  rt::DirList d;
  int changes = 0;
  d.Change = [&] { ++changes; };
  d.SetPath(root_.string() + "/");
  EXPECT_EQ(d.Path(), root_.string());
  EXPECT_EQ(changes, 1);
  std::vector<std::string> want = TreeTo({});
  const std::size_t depth = parts_.size() + 1;
  for (const char* s : {"alpha", "Beta", "gamma", "to_gamma"}) want.push_back(Sub(depth, s));
  EXPECT_EQ(d.List, want);
  const int here = static_cast<int>(parts_.size());
  EXPECT_EQ(d.ListIndex, here);
  EXPECT_EQ(d.EntryPath(0), "/");
  EXPECT_EQ(d.EntryPath(here), root_.string());
  EXPECT_EQ(d.EntryPath(here + 2), (root_ / "Beta").string());
  d.SetPath(root_.string());
  EXPECT_EQ(changes, 1);  // the same path
}

TEST_F(TreeTest, KeysMoveTheHighlightButNotThePath) {
  rt::DirList d;
  d.Height = 6;  // bordered: 4 rows
  d.Width = 20;
  d.SetPath(root_.string());
  const int here = static_cast<int>(parts_.size());
  struct { int code; int index; } steps[] = {
      {rt::KeyDown, here + 1}, {rt::KeyDown, here + 2}, {rt::KeyEnd, here + 4}, {rt::KeyDown, here + 4},
      {rt::KeyUp, here + 3},   {rt::KeyHome, 0},        {rt::KeyUp, 0},         {rt::KeyPageDown, 4},
  };
  for (auto s : steps) {
    EXPECT_TRUE(d.OnKey(rt::KeyEvent{s.code, 0, 0}));
    EXPECT_EQ(d.ListIndex, s.index) << s.code;
    EXPECT_GE(d.ListIndex, d.TopIndex);
    EXPECT_LT(d.ListIndex, d.TopIndex + 4);
  }
  EXPECT_EQ(d.Path(), root_.string());
  EXPECT_FALSE(d.OnKey(rt::KeyEvent{rt::KeyReturn, 0, 0}));  // Enter is the program's
}

TEST_F(TreeTest, AClickSelectsAndADoubleClickOpens) {
  rt::DirList d;
  d.Height = 30;
  d.Width = 40;
  d.SetPath((root_ / "alpha").string());
  int clicks = 0, changes = 0;
  d.Click = [&] { ++clicks; };
  d.Change = [&] { ++changes; };
  const int here = static_cast<int>(parts_.size()) + 1;
  ASSERT_EQ(d.List[static_cast<std::size_t>(here + 2)], Sub(parts_.size() + 2, "y"));
  rt::MouseEvent press{rt::MouseAction::Press, 1, 0, 0, 0};
  d.OnMouse(press, here + 2 + 1, 3);  // row 0 is the border
  EXPECT_EQ(d.ListIndex, here + 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(d.Path(), (root_ / "alpha").string());
  press.Clicks = 2;
  d.OnMouse(press, here + 2 + 1, 3);
  EXPECT_EQ(d.Path(), (root_ / "alpha" / "y").string());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(d.List.back(), std::string(parts_.size() + 2, ' ') + "-y");
}

TEST_F(TreeTest, UnreadableDirectoriesHaveNoChildrenAndVanishedPathsFallBack) {
  rt::DirList d;
  if (::geteuid() != 0) {  // root reads anything
    fs::permissions(root_ / "alpha", fs::perms::none);
    d.SetPath((root_ / "alpha").string());
    EXPECT_EQ(d.Path(), (root_ / "alpha").string());
    EXPECT_EQ(d.List, TreeTo({"alpha"}));
    fs::permissions(root_ / "alpha", fs::perms::owner_all);
  }
  d.SetPath((root_ / "alpha" / "x").string());
  fs::remove(root_ / "alpha" / "x");
  d.SetPath((root_ / "alpha" / "x" / "deeper").string());
  EXPECT_EQ(d.Path(), (root_ / "alpha").string());
  EXPECT_EQ(d.List.back(), Sub(parts_.size() + 2, "y"));
}

TEST_F(TreeTest, FileListShowsRegularVisibleFilesMatchingThePattern) {
  rt::FileList f;
  f.SetPath(root_.string());
  EXPECT_EQ(f.List, (std::vector<std::string>{"A.TXT", "b.txt", "c.dat", "link.txt"}));
  EXPECT_EQ(f.ListIndex, -1);
  EXPECT_EQ(f.FileName(), "");
  f.Pattern = "*.txt";
  f.Refresh();
  EXPECT_EQ(f.List, (std::vector<std::string>{"A.TXT", "b.txt", "link.txt"}));
  f.SetPath((root_ / "Beta").string());
  EXPECT_EQ(f.ListCount(), 0);
  EXPECT_TRUE(f.OnKey(rt::KeyEvent{rt::KeyDown, 0, 0}));
  EXPECT_EQ(f.FileName(), "");
}

TEST_F(TreeTest, FileListIsWalkedWithKeysAndClicksAndScrolls) {
  rt::FileList f;
  f.Width = 10;
  f.Height = 5;  // bordered: 3 rows, and a scroll bar for 4 files
  f.SetPath(root_.string());
  int clicks = 0;
  f.Click = [&] { ++clicks; };
  f.OnKey(rt::KeyEvent{rt::KeyDown, 0, 0});
  EXPECT_EQ(f.FileName(), "A.TXT");
  f.OnKey(rt::KeyEvent{rt::KeyEnd, 0, 0});
  EXPECT_EQ(f.FileName(), "link.txt");
  EXPECT_EQ(f.TopIndex, 1);
  rt::Grid g(5, 10);
  rt::Canvas cv(g, {0, 0, 5, 10}, {0, 0, 5, 10});
  f.Paint(cv, true);  // focused: the box doubled, the highlight black
  EXPECT_EQ(g.RowText(0), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(g.RowText(1), "\xBA" "b.txt  \x18\xBA");
  EXPECT_EQ(g.RowText(2), "\xBA" "c.dat  \xDB\xBA");
  EXPECT_EQ(g.RowText(3), "\xBAlink.tx\x19\xBA");
  EXPECT_EQ(g.RowText(4), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(g.At(3, 1).Bg, rt::Black);
  EXPECT_EQ(g.At(2, 1).Bg, rt::BrightWhite);
  f.Paint(cv, false);  // without the focus: single lines, the highlight grey
  EXPECT_EQ(g.RowText(0), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(g.RowText(1), "\xB3" "b.txt  \x18\xB3");
  EXPECT_EQ(g.RowText(3), "\xB3link.tx\x19\xB3");
  EXPECT_EQ(g.RowText(4), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(g.At(3, 1).Bg, rt::LightGrey);
  f.OnMouse(rt::MouseEvent{rt::MouseAction::Press, 1, 0, 0, 0}, 1, 2);
  EXPECT_EQ(f.FileName(), "b.txt");
  EXPECT_EQ(clicks, 1);
  f.OnMouse(rt::MouseEvent{rt::MouseAction::Press, 1, 0, 0, 0}, 1, 8);  // the up arrow scrolls
  EXPECT_EQ(f.TopIndex, 0);
  EXPECT_EQ(f.FileName(), "b.txt");
  EXPECT_EQ(clicks, 1);
  f.OnKey(rt::KeyEvent{rt::KeyHome, 0, 0});
  EXPECT_EQ(f.FileName(), "A.TXT");
}

TEST_F(TreeTest, TenThousandFilesAreListedInOrder) {
  fs::create_directory(root_ / "many");
  for (int i = 0; i < 10000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05d.txt", 9999 - i);
    std::ofstream(root_ / "many" / name);
  }
  rt::FileList f;
  f.Height = 19;
  f.Width = 22;
  f.SetPath((root_ / "many").string());
  ASSERT_EQ(f.ListCount(), 10000);
  EXPECT_EQ(f.List.front(), "f00000.txt");
  EXPECT_EQ(f.List[5000], "f05000.txt");
  f.OnKey(rt::KeyEvent{rt::KeyEnd, 0, 0});
  EXPECT_EQ(f.FileName(), "f09999.txt");
  EXPECT_EQ(f.TopIndex, 10000 - 17);
}

TEST(DriveListTest, ChoosingADriveFiresChangeAndTheDropDownOpensAndCloses) {
  rt::DriveList d;
  ASSERT_FALSE(d.List.empty());
  EXPECT_EQ(d.List.front(), "/");  // from this machine's mount table
  d.List = {"/", "/home", "/mnt/usb"};
  d.Width = 12;
  d.Height = 1;
  int changes = 0;
  d.Change = [&] { ++changes; };
  d.SetDrive("/mnt/usb/docs");
  EXPECT_EQ(d.Drive(), "/mnt/usb");
  EXPECT_EQ(changes, 1);
  d.SetDrive("/mnt/usb");
  EXPECT_EQ(changes, 1);
  // Closed, the arrows step through the drives.
  d.OnKey(rt::KeyEvent{rt::KeyUp, 0, 0});
  EXPECT_EQ(d.Drive(), "/home");
  EXPECT_EQ(changes, 2);
  // Alt+Down opens; arrows highlight; Enter chooses and closes.
  d.OnKey(rt::KeyEvent{rt::KeyDown, rt::AltMask, 0});
  ASSERT_TRUE(d.Dropped());
  EXPECT_EQ(d.Height, 4);
  d.OnKey(rt::KeyEvent{rt::KeyUp, 0, 0});
  EXPECT_EQ(d.Drive(), "/home");  // not chosen yet
  EXPECT_EQ(changes, 2);
  rt::Grid g(4, 12);
  rt::Canvas cv(g, {0, 0, 4, 12}, {0, 0, 4, 12});
  d.Paint(cv, true);
  EXPECT_EQ(g.RowText(0), "/home      \x19");
  EXPECT_EQ(g.RowText(1), "/           ");
  EXPECT_EQ(g.At(1, 0).Bg, rt::Black);  // highlighted
  EXPECT_EQ(g.RowText(3), "/mnt/usb    ");
  d.OnKey(rt::KeyEvent{rt::KeyReturn, 0, 0});
  EXPECT_FALSE(d.Dropped());
  EXPECT_EQ(d.Height, 1);
  EXPECT_EQ(d.Drive(), "/");
  EXPECT_EQ(changes, 3);
  // A click opens; a click on an entry chooses it.
  d.OnMouse(rt::MouseEvent{rt::MouseAction::Press, 1, 0, 0, 0}, 0, 3);
  ASSERT_TRUE(d.Dropped());
  d.OnMouse(rt::MouseEvent{rt::MouseAction::Press, 1, 0, 0, 0}, 3, 3);
  EXPECT_FALSE(d.Dropped());
  EXPECT_EQ(d.Drive(), "/mnt/usb");
  EXPECT_EQ(changes, 4);
}

TEST_F(TreeTest, ATypedInitialHighlightsTheNextNameWithIt) {
  rt::FileList f;
  f.Width = 12;
  f.Height = 4;
  f.SetPath(root_.string());  // A.TXT b.txt c.dat link.txt
  int clicks = 0;
  f.Click = [&] { ++clicks; };
  const struct {
    char typed;
    std::string name;
    int clicks;
  } files[] = {
      {'b', "b.txt", 1}, {'L', "link.txt", 2}, {'a', "A.TXT", 3}, {'a', "A.TXT", 3},  // the only one
      {'z', "A.TXT", 3}, {'C', "c.dat", 4},
  };
  for (const auto& c : files) {
    EXPECT_TRUE(f.OnKey(rt::KeyEvent{0, 0, static_cast<std::uint8_t>(c.typed)})) << c.typed;
    EXPECT_EQ(f.FileName(), c.name) << c.typed;
    EXPECT_EQ(clicks, c.clicks) << c.typed;
  }
  EXPECT_EQ(f.TopIndex, 1);  // c.dat is scrolled into the two rows
  EXPECT_FALSE(f.OnKey(rt::KeyEvent{'B', rt::AltMask, 0}));  // Alt+letter is an access key, not an initial

  // In the tree the marks and the indent are not part of a name; the highlight
  // moves on from where it is and comes round.
  rt::DirList d;
  d.Height = 30;
  d.SetPath(root_.string());
  const int here = d.ListIndex;
  d.OnKey(rt::KeyEvent{0, 0, 'g'});
  EXPECT_EQ(d.List[static_cast<std::size_t>(d.ListIndex)], std::string(parts_.size() + 1, ' ') + "+gamma");
  d.OnKey(rt::KeyEvent{0, 0, 'a'});
  EXPECT_EQ(d.List[static_cast<std::size_t>(d.ListIndex)], std::string(parts_.size() + 1, ' ') + "+alpha");
  d.OnKey(rt::KeyEvent{0, 0, '/'});
  EXPECT_EQ(d.ListIndex, 0);
  EXPECT_EQ(d.Path(), root_.string());  // only the highlight moves
  EXPECT_NE(here, 0);
}

// With UTF-8 names the typed key is a PC character and meets the name as
// it is shown; a name that is not UTF-8 is met byte by byte.
TEST(Lists, ATypedInitialMeetsTheNameAsShown) {
  rt::FileList f;
  f.Height = 10;
  f.List = {"apple", "\xC3\xA9" "cole.txt", "\xE9t\xE9.txt"};
  const struct {
    bool utf8;
    std::uint8_t typed;
    int index;  // -1: no name starts with it
  } cases[] = {
      {true, 0x82, 1},   // e acute, as typed
      {true, 0xE9, 2},   // the Latin-1 byte, shown as itself
      {false, 0x82, -1},
      {false, 0xC3, 1},  // without UTF-8, names are their bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.typed) + (c.utf8 ? " utf8" : " pc"));
    rt::SetOutsideUtf8(c.utf8);
    f.ListIndex = -1;
    f.OnKey(rt::KeyEvent{0, 0, c.typed});
    EXPECT_EQ(f.ListIndex, c.index);
  }
  rt::SetOutsideUtf8(false);
}

// A bordered list of 20 items showing 5: the bar in column 8, its arrows on
// rows 1 and 5, the track on rows 2 to 4, first items 0 to 15.
rt::FileList TwentyItems() {
  rt::FileList f;
  f.Width = 10;
  f.Height = 7;
  f.List.clear();
  for (int i = 0; i < 20; ++i) f.List.push_back("i" + std::to_string(100 + i));
  return f;
}

TEST(ListScrollBar, TheTrackPagesTowardsThePressAndTheArrowsStep) {
  struct Case {
    int top, row, expect;
  };
  const Case cases[] = {
      {0, 3, 5},    // just below the thumb (row 2), in the upper half: down a page
      {0, 4, 5},
      {15, 3, 10},  // just above the thumb (row 4), in the lower half: up a page
      {15, 2, 10},
      {7, 3, 7},    // on the thumb: no page
      {7, 1, 6},    // the arrows
      {7, 5, 8},
      {0, 1, 0},
      {15, 5, 15},
  };
  for (const Case& c : cases) {
    rt::FileList f = TwentyItems();
    f.TopIndex = c.top;
    f.OnMouse(rt::MouseEvent{rt::MouseAction::Press, 1, 0, 0, 0}, c.row, 8);
    EXPECT_EQ(f.TopIndex, c.expect) << "from " << c.top << " at row " << c.row;
    EXPECT_EQ(f.ListIndex, -1);  // the bar highlights nothing
  }
}

TEST(ListScrollBar, TheThumbIsDraggedUntilLetGo) {
  rt::FileList f = TwentyItems();
  int clicks = 0;
  f.Click = [&] { ++clicks; };
  struct Step {
    rt::MouseAction action;
    int row, top;
  };
  const Step steps[] = {
      {rt::MouseAction::Press, 2, 0},  // the thumb
      {rt::MouseAction::Drag, 4, 15},  // the bottom of the track
      {rt::MouseAction::Drag, 3, 8},   // its middle
      {rt::MouseAction::Drag, 0, 0},   // above it
      {rt::MouseAction::Drag, 3, 8},
      {rt::MouseAction::Release, 3, 8},
      {rt::MouseAction::Drag, 4, 8},   // let go: no more scrolling
  };
  for (const Step& s : steps) {
    f.OnMouse(rt::MouseEvent{s.action, 1, 0, 0, 0}, s.row, 8);
    EXPECT_EQ(f.TopIndex, s.top) << "row " << s.row;
  }
  EXPECT_EQ(f.ListIndex, -1);
  EXPECT_EQ(clicks, 0);
  // A press on an item is no thumb: dragging after it leaves the list as it is.
  f.OnMouse(rt::MouseEvent{rt::MouseAction::Press, 1, 0, 0, 0}, 2, 3);
  f.OnMouse(rt::MouseEvent{rt::MouseAction::Drag, 1, 0, 0, 0}, 4, 8);
  EXPECT_EQ(f.TopIndex, 8);
  EXPECT_EQ(f.FileName(), "i109");
}

// An open drive list folds up, choosing nothing, however the focus leaves it.
struct DropFixture {
  rt::testing::Harness h;
  std::unique_ptr<rt::Form> form = rt::testing::MakeForm(h.app, 0, 0, 12, 30);
  rt::DriveList& drive = form->Add<rt::DriveList>("Drive");
  rt::FileList& files = form->Add<rt::FileList>("Files");
  int changes = 0;
  DropFixture() {
    drive.List = {"/", "/home", "/mnt/usb"};
    drive.Width = 12, drive.Height = 1, drive.TabIndex = 0;
    files.Top = 5, files.Width = 10, files.Height = 5, files.TabIndex = 1;
    drive.Change = [this] { ++changes; };
    drive.KeyDown = [this](int& code, int) {
      if (code == rt::KeyEscape) form->Hide();  // as a form that leaves on Esc does
    };
    form->Show();
    drive.SetFocus();
  }
  void Open() {
    h.screen.Key(rt::KeyDown, rt::AltMask);
    h.screen.Key(rt::KeyDown);  // "/home" highlighted, not chosen
    h.app.Pump();
    ASSERT_TRUE(drive.Dropped());
    ASSERT_EQ(h.screen.Row(2).substr(0, 12), "/home       ");
  }
};

TEST(DriveListTest, AnOpenListFoldsUpWhenTheFocusLeavesIt) {
  const struct {
    const char* name;
    std::function<void(DropFixture&)> leave;
    bool shown;
  } cases[] = {
      {"click on another list", [](DropFixture& x) { x.h.screen.Click(7, 3); }, true},
      {"Tab", [](DropFixture& x) { x.h.screen.Key(rt::KeyTab); }, true},
      {"the form hidden by Esc", [](DropFixture& x) { x.h.screen.Key(rt::KeyEscape); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DropFixture x;
    x.Open();
    c.leave(x);
    x.h.app.Pump();
    EXPECT_EQ(x.form->IsShown(), c.shown);
    x.form->Show();
    x.h.app.Refresh();
    EXPECT_FALSE(x.drive.Dropped());
    EXPECT_EQ(x.drive.Height, 1);
    EXPECT_EQ(x.drive.Drive(), "/");
    EXPECT_EQ(x.changes, 0);
    EXPECT_EQ(x.h.screen.Row(1).substr(0, 12), std::string(12, ' '));  // nothing hangs below it
  }
}

}  // namespace
