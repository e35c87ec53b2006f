// vesta sync-dir on its own, without a server: its words, the lock, the files
// it writes and reads, and the state it keeps beside the notes.
#include "sync/syncdir.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/tempfiles.h"
#include "sync/state.h"
#include "sync/vdir.h"
#include "notes/lock.h"
#include "notes/notes.h"

namespace {

namespace fs = std::filesystem;

// Runs the sync-dir command in-process on a temporary CAL.DAT and vdir, checking its exit status,
// its words and the files it leaves, and then tests the pieces beneath it directly. Notes go out
// of CAL.DAT as .ics files, events from other programs come back as notes, and a .sync file beside
// CAL.DAT records which events belong to which note. The later tests check two inverse pairs,
// state to text and back and note to event file and back, since a byte lost in either would look
// like an edit on the next sync.
constexpr char Separator = static_cast<char>(238);
const std::string May7 = "46149";  // 7 May 2026
// 24 December 2026. The keys count days, so this is May7 plus the 231 days between: 46149 + 231 =
// 46380.
const std::string Dec24 = "46380";

// Each test gets a fresh fixture and so a directory of its own. Neither CAL.DAT nor the vdir
// exists until a test or the command creates it, which lets the tests check for their absence.
class SyncDirCommand : public ::testing::Test {
 protected:
  std::string Cal() const { return tmp.str() + "/CAL.DAT"; }
  fs::path Vdir() const { return tmp.path / "vdir"; }

  // Calls the command as the program would, with string streams for its output and an empty input.
  // Each call replaces out and err, so they must be checked before the next Run.
  int Run(const std::vector<std::string>& args) {
    std::ostringstream o, e;
    std::istringstream in;
    cli::Io io{o, e, in};
    cli::Command cmd{"sync-dir", args, Cal(), tmp.str(), io};
    const int status = syncdir::SyncDir(cmd);
    out = o.str();
    err = e.str();
    return status;
  }

  // The directory iterator throws when the vdir does not exist, so an empty result means a
  // directory that is there and holds nothing. Names come back sorted, as the iterator's own order
  // is unspecified.
  std::set<std::string> VdirNames() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(Vdir())) names.insert(e.path().filename().string());
    return names;
  }

  vtest::TempDir tmp;
  std::string out, err;
};

TEST_F(SyncDirCommand, IsRefusedWhileAnInteractiveVestaHoldsTheLock) {
  vtest::WriteFile(Cal(), May7 + "*Dentist" + Separator);
  core::Calendar c;
  c.ProgramDir = tmp.str();
  FileLock interactive;
  // The lock has to be on the CAL.DAT that Run uses, hence the calendar that points at the
  // fixture's directory.
  ASSERT_EQ(interactive.AcquireForNotes(notes::NotesPath(c)), FileLock::Result::Held);
  EXPECT_EQ(Run({Vdir().string()}), 1);
  EXPECT_EQ(err, "CAL.DAT is in use by another VESTA.\n");
  EXPECT_EQ(out, "");
  // The refusal must come before anything is written: no vdir is created and no state is recorded.
  EXPECT_FALSE(fs::exists(Vdir()));
  EXPECT_FALSE(fs::exists(Cal() + ".sync"));

  interactive.Release();
  // The same call now succeeds, which shows that the held lock alone stood in the way.
  EXPECT_EQ(Run({Vdir().string()}), 0) << err;
  EXPECT_EQ(VdirNames(), std::set<std::string>{"46149.once@vesta.ics"});
}

TEST_F(SyncDirCommand, WantsOneDirectory) {
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{}, "give the one DIR to sync with"},
      {{"a", "b"}, "give the one DIR to sync with"},
      {{"--fast", "a"}, "unknown option --fast"},
  };
  // Wrong usage gives status 2, apart from the 1 of a sync that is refused. The message goes to
  // err, while the help asked for goes to out with status 0.
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_EQ(err, std::string("vesta sync-dir: ") + c.said + "; see vesta sync-dir --help\n");
  }
  EXPECT_EQ(Run({"--help"}), 0);
  // With a start position of 0, rfind can match only at the front, so this asks whether the help
  // begins with the usage line.
  EXPECT_EQ(out.rfind("Usage: vesta [--file PATH] sync-dir DIR\n", 0), 0u) << out;
}

TEST_F(SyncDirCommand, WritesEachNoteAsAFileByRenameAndKeepsItsStateBesideCalDat) {
  const std::string notes = May7 + "*Dentist" + Separator + Dec24 + "@Christmas Eve" + Separator;
  vtest::WriteFile(Cal(), notes);
  ASSERT_EQ(Run({Vdir().string()}), 0) << err;
  // The "notes" half counts what the sync did to CAL.DAT and the "vdir" half what it did to the
  // files, so two new notes are two additions to the vdir.
  EXPECT_EQ(out, "notes: 0 added, 0 changed, 0 deleted, 0 conflicts; vdir: 2 added, 0 changed, 0 deleted, 0 conflicts\n");
  EXPECT_EQ(VdirNames(), (std::set<std::string>{"46149.once@vesta.ics", "46380.yearly@vesta.ics"}));
  const syncdir::VdirFile dentist =
      syncdir::ReadEventFile("46149.once@vesta.ics", vtest::ReadFile(Vdir() / "46149.once@vesta.ics"));
  EXPECT_EQ(dentist.Uid, "46149.once@vesta");
  EXPECT_EQ(dentist.Meaning, May7 + "*Dentist");
  // Nothing came from the vdir, so CAL.DAT must keep exactly the bytes it had.
  EXPECT_EQ(vtest::ReadFile(Cal()), notes);

  syncdir::StateFile state;
  std::string error;
  ASSERT_TRUE(syncdir::StateFromText(vtest::ReadFile(Cal() + ".sync"), state, error)) << error;
  ASSERT_EQ(state.size(), 1u);
  // The state is keyed by the directory's canonical path, so the same vdir reached through a
  // symbolic link or a relative path finds the same entry.
  EXPECT_EQ(state.begin()->first, fs::canonical(Vdir()).string());
  EXPECT_EQ(state.begin()->second.size(), 2u);

  // A changed note replaces its file by a rename, so the file is a new one
  // (vdirsyncer tells changes by inode and time), and no temporary file stays.
  struct stat before {}, after {};
  ASSERT_EQ(::stat((Vdir() / "46149.once@vesta.ics").c_str(), &before), 0);
  vtest::WriteFile(Cal(), May7 + "*Dentist at 10" + Separator + Dec24 + "@Christmas Eve" + Separator);
  ASSERT_EQ(Run({Vdir().string()}), 0) << err;
  EXPECT_EQ(out, "notes: 0 added, 0 changed, 0 deleted, 0 conflicts; vdir: 0 added, 1 changed, 0 deleted, 0 conflicts\n");
  ASSERT_EQ(::stat((Vdir() / "46149.once@vesta.ics").c_str(), &after), 0);
  // With a rename the old file still holds its inode while the new one is written, so the numbers
  // must differ. Writing in place would keep the number.
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(VdirNames(), (std::set<std::string>{"46149.once@vesta.ics", "46380.yearly@vesta.ics"}));
}

TEST_F(SyncDirCommand, LeavesAFileThatDoesNotParseAsItIsAndSaysWhy) {
  fs::create_directories(Vdir());
  const std::string broken = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\n";
  vtest::WriteFile(Vdir() / "broken.ics", broken);
  // One unreadable file does not fail the sync: the status is 0 and the reason goes to out, ahead
  // of the totals.
  ASSERT_EQ(Run({Vdir().string()}), 0) << err;
  EXPECT_EQ(out,
            "broken.ics: line 2: \"BEGIN:VEVENT\" has no END; left as it is.\n"
            "notes: 0 added, 0 changed, 0 deleted, 0 conflicts; vdir: 0 added, 0 changed, 0 deleted, 0 conflicts\n");
  EXPECT_EQ(vtest::ReadFile(Vdir() / "broken.ics"), broken);
  // A missing CAL.DAT counts as no notes, and with no note to add the command does not create one.
  EXPECT_FALSE(fs::exists(Cal()));
}

TEST_F(SyncDirCommand, RefusesAStateFileItCannotReadAndWritesNothing) {
  vtest::WriteFile(Cal(), May7 + "*Dentist" + Separator);
  vtest::WriteFile(Cal() + ".sync", "something else\n");
  EXPECT_EQ(Run({Vdir().string()}), 1);
  EXPECT_EQ(err, "vesta sync-dir: " + Cal() + ".sync: line 1: not a VESTA sync state\n");
  // VdirNames would throw without the directory, so this also requires that the command created it
  // before it refused the state. No note may have been written into it.
  EXPECT_TRUE(VdirNames().empty());
  EXPECT_EQ(vtest::ReadFile(Cal() + ".sync"), "something else\n");
}

TEST_F(SyncDirCommand, ExportGivesASyncedNoteTheUidOfItsEvent) {
  fs::create_directories(Vdir());
  vtest::WriteFile(Vdir() / "p1.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Phone//EN\r\n"
                                      "BEGIN:VEVENT\r\nUID:p1@phone\r\nDTSTART;VALUE=DATE:20261224\r\n"
                                      "SUMMARY:Walk\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  vtest::WriteFile(Cal(), May7 + "*Dentist" + Separator);
  ASSERT_EQ(Run({Vdir().string()}), 0) << err;
  // The event arrives as a once-only, shown note after the one already there. Its day is 46380 and
  // its text the summary.
  EXPECT_EQ(vtest::ReadFile(Cal()), May7 + "*Dentist" + Separator + Dec24 + "*Walk" + Separator);

  // Export gets no lookup through its Command, so the function that finds synced UIDs is set
  // beforehand and taken away again below, lest later tests export with it.
  cli::SetSyncedUids(syncdir::StateUids);
  std::ostringstream o, e;
  std::istringstream in;
  cli::Io io{o, e, in};
  const std::string file = tmp.str() + "/all.ics";
  cli::Command cmd{"export", {file}, Cal(), tmp.str(), io};
  ASSERT_EQ(cli::Export(cmd), 0) << e.str();
  cli::SetSyncedUids(nullptr);
  const std::string ics = vtest::ReadFile(file);
  EXPECT_NE(ics.find("UID:46149.once@vesta\r\n"), std::string::npos) << ics;
  EXPECT_NE(ics.find("UID:p1@phone\r\n"), std::string::npos) << ics;
  // 46380.once@vesta is the UID that the note's day and kind alone would give. Using it would make
  // a second event of the one the phone already knows.
  EXPECT_EQ(ics.find("UID:46380.once@vesta"), std::string::npos) << ics;
}

TEST(SyncState, KeepsEveryByteOfItsNotesThroughTheText) {
  // The texts hold what could break a format of lines and tabs: a tab in a path, line breaks,
  // backslashes, a control byte and bytes above 127. The literal \x41 in the second event must
  // come back as those four characters, not as the letter A.
  const syncdir::StateFile state = {
      {"/home/u/cal\tendar",
       {{May7, 1, May7 + "*a\tb\r\nc\\d\x01\x82\xFE",
         {{"uid-1@x", "uid-1@x.ics", 2, May7 + "*a\tb\r\nc"}, {"u2", "f 2.ics", 1, May7 + "^\\x41"}}},
        {Dec24, 0, Dec24 + "@Eve", {}}}},
      {"/other", {}},
  };
  // Tabs part the fields and newlines the records, so both are escaped within a value, and a
  // backslash is doubled. Byte 1 becomes \x01, while bytes 0x82 and 0xFE stand as they are.
  const std::string text = syncdir::StateToText(state);
  EXPECT_EQ(text,
            "VESTA sync state 1\n"
            "vdir\t/home/u/cal\\tendar\n"
            "note\t46149\t1\t46149*a\\tb\\r\\nc\\\\d\\x01\x82\xFE\n"
            "event\tuid-1@x\tuid-1@x.ics\t2\t46149*a\\tb\\r\\nc\n"
            "event\tu2\tf 2.ics\t1\t46149^\\\\x41\n"
            "note\t46380\t0\t46380@Eve\n"
            "vdir\t/other\n");
  syncdir::StateFile back;
  std::string error;
  ASSERT_TRUE(syncdir::StateFromText(text, back, error)) << error;
  // The directory without notes is kept too, as a vdir line with nothing under it.
  ASSERT_EQ(back.size(), 2u);
  const syncdir::State& s = back.at("/home/u/cal\tendar");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].NoteBase, state.at("/home/u/cal\tendar")[0].NoteBase);
  EXPECT_EQ(s[0].Ord, 1);
  ASSERT_EQ(s[0].Members.size(), 2u);
  EXPECT_EQ(s[0].Members[1].FileBase, May7 + "^\\x41");
  EXPECT_EQ(s[0].Members[0].Lines, 2);
  // The lookup needs both the day and the Ord to match. Of the note's two events the first gives
  // the UID; Ord 0 on that day has no note, so the answer is empty.
  EXPECT_EQ(syncdir::StateUid(back, May7, 1), "uid-1@x");
  EXPECT_EQ(syncdir::StateUid(back, May7, 0), "");

  // An error names the first line that cannot be taken. A wrong version, a line out of its order
  // and an unknown escape such as \q are each refused, not skipped.
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"VESTA sync state 2\n", "line 1: not a VESTA sync state"},
      {"VESTA sync state 1\nnote\t46149\t0\t46149*x\n", "line 2: not a VESTA sync state"},  // before any vdir
      {"VESTA sync state 1\nvdir\t/a\nevent\tu\tf\t1\tx\n", "line 3: not a VESTA sync state"},  // before any note
      {"VESTA sync state 1\nvdir\t/a\nnote\t46149\t0\t46149*\\q\n", "line 3: not a VESTA sync state"},
      {"VESTA sync state 1\nvdir\t/a\nnote\t46149\t0\t46149*x\nevent\tu\tf\t0\tx\n", "line 4: not a VESTA sync state"},
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(syncdir::StateFromText(b.text, back, error)) << b.text;
    EXPECT_EQ(error, b.error) << b.text;
  }
}

// Wraps one or more components in a calendar. The text must end with a line break, because
// END:VCALENDAR follows it directly.
std::string Ics(const std::string& events) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Phone//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// A timed event is noted in local time, so the zone is fixed to UTC first; 143000Z then reads as
// 14:30 on any machine.
TEST(EventFiles, MakeTheNoteThatImportMakes) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // An event that gives no note still reports its UID when it has one, as the year 2100 case does.
  // The UID of a VTODO does not count, since that is no event.
  const struct {
    const char* what;
    std::string ics;
    std::string uid;
    std::optional<std::string> note;
    std::string why;
  } cases[] = {
      {"a summary alone", Ics("BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20260507\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n"),
       "a", May7 + "*Dentist", ""},
      {"a description that does not start with the summary comes after it",
       Ics("BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20260507\r\nSUMMARY:Dentist\r\nDESCRIPTION:bring the card\r\nEND:VEVENT\r\n"),
       "a", May7 + "*Dentist\r\nbring the card", ""},
      {"yearly and hidden",
       Ics("BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20261224\r\nSUMMARY:Eve\r\nRRULE:FREQ=YEARLY\r\n"
           "X-VESTA-DISPLAY:FALSE\r\nEND:VEVENT\r\n"),
       "b", Dec24 + "^Eve", ""},
      {"a timed event starts with its local time",
       Ics("BEGIN:VEVENT\r\nUID:c\r\nDTSTART:20260507T143000Z\r\nSUMMARY:Call Bob\r\nEND:VEVENT\r\n"),
       "c", May7 + "*14:30 Call Bob", ""},
      {"the repeating event, not its changed date",
       Ics("BEGIN:VEVENT\r\nUID:d\r\nRECURRENCE-ID;VALUE=DATE:20271224\r\nDTSTART;VALUE=DATE:20271225\r\nSUMMARY:Moved\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:20261224\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Eve\r\nEND:VEVENT\r\n"),
       "d", Dec24 + "@Eve", ""},
      {"no UID", Ics("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260507\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n"),
       "", std::nullopt, "its event has no UID"},
      {"outside the calendar's years",
       Ics("BEGIN:VEVENT\r\nUID:e\r\nDTSTART;VALUE=DATE:21000101\r\nSUMMARY:Far\r\nEND:VEVENT\r\n"), "e", std::nullopt,
       "its event is outside 1753-2078"},
      {"no event", Ics("BEGIN:VTODO\r\nUID:f\r\nSUMMARY:Task\r\nEND:VTODO\r\n"), "", std::nullopt, "it holds no event"},
  };
  for (const auto& c : cases) {
    const syncdir::VdirFile f = syncdir::ReadEventFile("x.ics", c.ics);
    EXPECT_EQ(f.Uid, c.uid) << c.what;
    EXPECT_EQ(f.Meaning, c.note) << c.what;
    EXPECT_EQ(f.Why, c.why) << c.what;
  }
}

// The character after the day holds the kind: * once and shown, a space once and hidden, @ yearly
// and shown, ^ yearly and hidden. All four must survive the trip, as must an empty line inside a
// note and a negative day.
TEST(EventFiles, GiveBackTheNoteTheyWereWrittenFrom) {
  const std::string records[] = {
      May7 + "*Dentist",
      May7 + " Dentist, hidden",
      Dec24 + "@Christmas Eve",
      Dec24 + "^Hidden every year\r\nsecond line\r\n\r\nafter an empty one",
      May7 + "*Caf\x82 \x9C" "5",  // PC bytes: é and £
      "-1234*Before 1900",
  };
  for (const std::string& r : records) {
    const std::string file = syncdir::EventFile(r, "u-1@vesta");
    EXPECT_NE(file.find("UID:u-1@vesta\r\n"), std::string::npos) << file;
    // The file name given here has nothing to do with the UID, so the UID must come from the
    // file's contents.
    const syncdir::VdirFile back = syncdir::ReadEventFile("u.ics", file);
    EXPECT_EQ(back.Uid, "u-1@vesta");
    EXPECT_EQ(back.Meaning, r) << file;
  }
  const syncdir::Mapping m = syncdir::IcalMapping();
  // The first note of a day and kind gets no number; later ones carry theirs, as in .3 for the
  // third.
  EXPECT_EQ(m.UidFor(May7 + "*x", 1), "46149.once@vesta");
  EXPECT_EQ(m.UidFor(May7 + "^x", 3), "46149.yearly.3@vesta");
  // NoteNth undoes UidFor for the given day and answers 0 for a UID that it would not have made.
  // Each note has one spelling, so .1 and .02 are refused although they read as numbers, and 46150
  // fails because the day asked for is 46149.
  const struct {
    const char* uid;
    int nth;
  } uids[] = {{"46149.once@vesta", 1},     {"46149.yearly@vesta", 1},  {"46149.once.2@vesta", 2},
              {"46149.yearly.17@vesta", 17}, {"46150.once@vesta", 0},    {"46149.once@phone", 0},
              {"46149.weekly@vesta", 0},   {"x46149.once@vesta", 0},   {"46149.once.1@vesta", 0},
              {"46149.once.02@vesta", 0},  {"46149.once.x@vesta", 0}};
  for (const auto& u : uids) EXPECT_EQ(m.NoteNth(u.uid, May7), u.nth) << u.uid;
}

}  // namespace
