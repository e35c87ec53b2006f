// The built program's command line and where it keeps the notes, run as an
// unprivileged user (root passes every permission check, so the rule's
// fallback shows only to someone else): --help names the file and the rule
// for each kind of program directory, and a copy the user cannot write in
// keeps its notes in the user's data directory from one start to the next.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "calendar.h"
#include "tmux.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

struct Result {
  std::string out, err;
  int status = -1;  // the exit status, -1 when it did not exit
};

std::string Drain(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return s;
}

// Runs a program without a terminal; its output and errors go to files so
// that neither pipe can fill while the other is read.
Result RunProgram(const TempDir& scratch, const std::vector<std::string>& args) {
  const std::string out = scratch.File(".run-out"), err = scratch.File(".run-err");
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  Result r;
  r.out = Drain(open(out.c_str(), O_RDONLY));
  r.err = Drain(open(err.c_str(), O_RDONLY));
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string outStart, err;
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, AnswerAndExitStatus) {
  const OptionCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = {VESTA_BINARY};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const Result r = RunProgram(dir, args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart);
  if (c.outStart.empty()) EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, c.err);
}

const std::string TryHelp = "Try 'vesta --help' for more information.\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        OptionCase{"Help", {"--help"}, 0, "Usage: vesta [--file PATH] [SUBCOMMAND ...]\n", ""},
        OptionCase{"HelpWithFile", {"--file", "/n/x.dat", "-h"}, 0, "Usage: vesta", ""},
        OptionCase{"Version", {"--version"}, 0, "vesta 1.", ""},
        OptionCase{"UnknownOption", {"--colour"}, 2, "", "vesta: unknown option '--colour'\n" + TryHelp},
        OptionCase{"FileWithoutPath", {"--file"}, 2, "", "vesta: option '--file' needs a path\n" + TryHelp},
        OptionCase{"UnknownSubcommand", {"frobnicate", "--x"}, 2, "",
                   "vesta: unknown subcommand 'frobnicate'\n" + TryHelp}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineHelp, NamesTheFileGivenOutright) {
  TempDir dir;
  const Result r = RunProgram(dir, {VESTA_BINARY, "--file", "/n/x.dat", "--help"});
  EXPECT_NE(r.out.find("\nNotes file: /n/x.dat (--file)\n"), std::string::npos) << r.out;
}

// The command that runs the rest as the unprivileged user with this home,
// or "" with the reason it cannot be done here.
std::string Unprivileged(std::vector<std::string>& prefix, const std::string& home) {
  if (geteuid() != 0) return "the tests do not run as root, so they cannot act as another user";
  bool found = false;
  for (const char* d : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"})
    found = found || access((std::string(d) + "/setpriv").c_str(), X_OK) == 0;
  if (!found) return "setpriv (util-linux) is missing, so the data location rule is not run as an unprivileged user";
  prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", "HOME=" + home};
  return "";
}

void Own(const std::string& path, uid_t uid) {
  if (lchown(path.c_str(), uid, uid) != 0) throw std::runtime_error("lchown " + path);
}

// A program directory, what is in it, and the notes file and rule that
// --help must name. $P stands for the program directory, $H for the home.
struct Layout {
  const char* name;
  uid_t dirOwner;
  mode_t dirMode;
  enum { None, RootFile, UnreadableRootFile, OwnFile, LinkToOwnFile } beside;
  bool dataFileThere;
  std::string xdg;  // XDG_DATA_HOME below the home, or ""
  std::string notes, rule, readFrom;
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class DataLocation : public testing::TestWithParam<Layout> {};

TEST_P(DataLocation, HelpNamesTheFileAndTheRuleThatChoseIt) {
  const Layout& l = GetParam();
  TempDir root;
  chmod(root.path.c_str(), 0755);
  const std::string prog = root.File("prog"), home = root.File("home");
  std::vector<std::string> as;
  if (const std::string why = Unprivileged(as, home); !why.empty()) GTEST_SKIP() << why;

  fs::create_directories(prog);
  fs::create_directories(home);
  Own(home, Nobody);
  fs::copy_file(VESTA_BINARY, prog + "/vesta");
  const std::string beside = prog + "/CAL.DAT";
  if (l.beside == Layout::RootFile || l.beside == Layout::OwnFile || l.beside == Layout::UnreadableRootFile) {
    WriteFile(beside, "old");
    chmod(beside.c_str(), l.beside == Layout::UnreadableRootFile ? 0600 : 0644);
    if (l.beside == Layout::OwnFile) Own(beside, Nobody);
  } else if (l.beside == Layout::LinkToOwnFile) {
    fs::create_directories(home + "/notes");
    WriteFile(home + "/notes/CAL.DAT", "mine");
    Own(home + "/notes", Nobody);
    Own(home + "/notes/CAL.DAT", Nobody);
    fs::create_symlink(home + "/notes/CAL.DAT", beside);
  }
  const std::string dataHome = l.xdg.empty() ? home + "/.local/share" : home + "/" + l.xdg;
  if (l.dataFileThere) {
    fs::create_directories(dataHome + "/vesta");
    WriteFile(dataHome + "/vesta/CAL.DAT", "new");
    for (std::string p = dataHome + "/vesta"; p != home; p = fs::path(p).parent_path()) Own(p, Nobody);
    Own(dataHome + "/vesta/CAL.DAT", Nobody);
  }
  Own(prog, l.dirOwner);
  chmod(prog.c_str(), l.dirMode);

  std::vector<std::string> args = as;
  args.push_back(l.xdg.empty() ? "XDG_DATA_HOME=" : "XDG_DATA_HOME=" + home + "/" + l.xdg);
  args.insert(args.end(), {"ASAN_OPTIONS=detect_leaks=0", prog + "/vesta", "--help"});
  const Result r = RunProgram(root, args);
  ASSERT_EQ(r.status, 0) << r.err;

  auto expand = [&](std::string s) {
    for (std::size_t at; (at = s.find("$P")) != std::string::npos;) s.replace(at, 2, prog);
    for (std::size_t at; (at = s.find("$H")) != std::string::npos;) s.replace(at, 2, home);
    return s;
  };
  std::string expected = "\nNotes file: " + expand(l.notes) + " (" + l.rule + ")\n";
  if (!l.readFrom.empty()) expected += "  read from " + expand(l.readFrom) + " until the first save\n";
  expected += "The notes file is";
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
  // Asking makes nothing.
  if (!l.dataFileThere) EXPECT_FALSE(fs::exists(dataHome)) << dataHome;
}

const std::string Beside = "beside the program", Data = "the user's data directory";
const std::string DataFile = "$H/.local/share/vesta/CAL.DAT";

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataLocation,
    testing::Values(
        Layout{"NotWritableNoFile", 0, 0755, Layout::None, false, "", DataFile, Data, ""},
        Layout{"NotWritableOldFile", 0, 0755, Layout::RootFile, false, "", DataFile, Data, "$P/CAL.DAT"},
        Layout{"NotWritableUnreadableOldFile", 0, 0755, Layout::UnreadableRootFile, false, "", DataFile, Data,
               "$P/CAL.DAT"},
        Layout{"NotWritableOldFileAndNewFile", 0, 0755, Layout::RootFile, true, "", DataFile, Data, ""},
        Layout{"XdgDataHome", 0, 0755, Layout::None, false, "xdg", "$H/xdg/vesta/CAL.DAT", Data, ""},
        Layout{"OwnDirectory", Nobody, 0755, Layout::None, false, "", "$P/CAL.DAT", Beside, ""},
        Layout{"OwnDirectoryOthersFile", Nobody, 0755, Layout::RootFile, false, "", "$P/CAL.DAT", Beside, ""},
        Layout{"OpenDirectoryOthersFile", 0, 0777, Layout::RootFile, true, "", "$P/CAL.DAT", Beside, ""},
        Layout{"StickyDirectoryNoFile", 0, 01777, Layout::None, false, "", "$P/CAL.DAT", Beside, ""},
        Layout{"StickyDirectoryOwnFile", 0, 01777, Layout::OwnFile, false, "", "$P/CAL.DAT", Beside, ""},
        Layout{"StickyDirectoryOthersFile", 0, 01777, Layout::RootFile, false, "", DataFile, Data, "$P/CAL.DAT"},
        Layout{"LinkToAFileOfTheUsers", 0, 0755, Layout::LinkToOwnFile, false, "", "$P/CAL.DAT", Beside, ""}),
    [](const auto& info) { return std::string(info.param.name); });

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Opens a day by a click, types the note and stores it with OK.
void StoreNote(Tmux& t, const Date& day, const std::string& text) {
  const int cell = DayCell(day.Year, day.Month, day.Day);
  t.Click(CellRow(cell), CellCol(cell));
  ASSERT_TRUE(t.WaitForText(LongDate(day))) << t.ScreenText();
  t.Literal(text);
  ASSERT_TRUE(t.WaitForText(text)) << t.ScreenText();
  t.Keys("M-o");
  ASSERT_TRUE(t.WaitForNoText(LongDate(day))) << t.ScreenText();
}

std::string CellWord(Tmux& t, const Date& day, std::size_t n) {
  const int cell = DayCell(day.Year, day.Month, day.Day);
  return Columns(t.Screen()[static_cast<std::size_t>(CellRow(cell) + 1)], CellCol(cell), static_cast<int>(n));
}

// The program copied where the user cannot write, beside notes of the old
// place: they show, the first Quit writes the user's own file (its
// directories for the user alone) and the old file is never touched; the
// next start reads the new file.
TEST(Installed, OutOfTheUsersReachKeepsTheNotesInTheDataDirectory) {
  TempDir dir;
  chmod(dir.path.c_str(), 0755);
  const std::string home = dir.File("home");
  std::vector<std::string> as;
  if (const std::string why = Unprivileged(as, home); !why.empty()) GTEST_SKIP() << why;
  fs::create_directories(home);
  Own(home, Nobody);

  const Date today = Today();
  const Date old{today.Year, today.Month, 12}, added{today.Year, today.Month, 13};
  const std::string legacy = Record(old, '*', "Old note");
  WriteFile(dir.File("CAL.DAT"), legacy);
  const auto stamp = fs::last_write_time(dir.File("CAL.DAT"));
  const std::string data = home + "/.local/share/vesta/CAL.DAT";

  std::vector<std::string> launch = {"XDG_DATA_HOME="};
  launch.insert(launch.end(), as.begin(), as.end());
  {
    Tmux t(dir, {}, launch);
    ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
    ASSERT_TRUE(t.WaitFor([&](const std::string&) { return CellWord(t, old, 3) == "Old"; })) << t.ScreenText();
    StoreNote(t, added, "New note");
    t.Escape();
    ASSERT_TRUE(t.WaitForExit()) << t.ScreenText();
  }
  EXPECT_EQ(ReadFile(data), legacy + Record(added, '*', "New note"));
  struct stat st {};
  ASSERT_EQ(stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, Nobody);
  for (const char* d : {"/.local", "/.local/share", "/.local/share/vesta"}) EXPECT_EQ(ModeOf(home + d), 0700u) << d;
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), legacy);
  EXPECT_EQ(fs::last_write_time(dir.File("CAL.DAT")), stamp);

  // From now on the new file: the note stored there shows.
  Tmux again(dir, {}, launch);
  ASSERT_TRUE(WaitForMonth(again, today.Year, today.Month)) << again.ScreenText();
  EXPECT_TRUE(again.WaitFor([&](const std::string&) { return CellWord(again, added, 3) == "New"; }))
      << again.ScreenText();
  EXPECT_EQ(CellWord(again, old, 3), "Old");
}

}  // namespace
}  // namespace e2e
