// The note table kept in step: every change of a record changes its index row
// with it, and what a flag means.
#include "notes/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notes/notes.h"

namespace {

using core::NoteDate;

std::vector<std::string> Records(const core::Calendar& c) { return {c.NoteTable.begin(), c.NoteTable.end()}; }
std::vector<NoteDate> Index(const core::Calendar& c) { return {c.NoteIndex.begin(), c.NoteIndex.end()}; }

// 33000 is 7 May 1990, 33001 the 8th, 33002 the 9th.
core::Calendar ThreeNotes() {
  core::Calendar c;
  notes::SetNotes(c, {"33000*One", "33001@Two", "33002^Three"});
  return c;
}

TEST(NoteTable, SetNotesTakesEachRowFromItsKey) {
  core::Calendar c;
  c.NoteCount = 9;  // whatever it held before
  notes::SetNotes(c, {"33000*One", "", "99999*Beyond"});
  EXPECT_EQ(c.NoteCount, 3);
  EXPECT_EQ(Records(c), (std::vector<std::string>{"33000*One", "", "99999*Beyond"}));
  EXPECT_EQ(Index(c), (std::vector<NoteDate>{{5, 7, 1990}, {12, 30, 1899}, {0, 0, 0}}));
  notes::SetNotes(c, {});
  EXPECT_EQ(c.NoteCount, 0);
  EXPECT_TRUE(c.NoteTable.size() == 0 && c.NoteIndex.size() == 0);
}

TEST(NoteTable, AddPutsTheRecordInTheNextSlot) {
  core::Calendar c = ThreeNotes();
  EXPECT_EQ(notes::AddNote(c, "46093*Dentist"), 4);
  EXPECT_EQ(c.NoteCount, 4);
  EXPECT_EQ(c.NoteTable[4], "46093*Dentist");
  EXPECT_EQ(c.NoteIndex[4], (NoteDate{3, 12, 2026}));
  EXPECT_EQ(Index(c)[0], (NoteDate{5, 7, 1990}));  // the others as they were
}

// The grid writes the shown year into the rows of every-year notes; a changed
// record and the followers of a removed one take their rows from their keys.
TEST(NoteTable, ReplaceTakesTheRowFromTheNewKey) {
  core::Calendar c = ThreeNotes();
  c.NoteIndex[2].Year = 2030;
  notes::ReplaceNote(c, 2, "33001*Two, this year only");
  EXPECT_EQ(c.NoteCount, 3);
  EXPECT_EQ(Records(c), (std::vector<std::string>{"33000*One", "33001*Two, this year only", "33002^Three"}));
  EXPECT_EQ(Index(c), (std::vector<NoteDate>{{5, 7, 1990}, {5, 8, 1990}, {5, 9, 1990}}));
  notes::ReplaceNote(c, 1, "46093 Moved");
  EXPECT_EQ(c.NoteIndex[1], (NoteDate{3, 12, 2026}));
}

// Whatever a replacement changes (text only, the flag's kind, the day), the
// month lists are those that indexing the new table afresh makes.
TEST(NoteTable, ReplaceKeepsTheMonthListsAsIndexingAfreshMakesThem) {
  const struct {
    int slot;
    std::string record;
  } steps[] = {
      {1, "33000*One, and more"},        // text added: the same day and kind
      {2, "33001@Two, and more"},        // the same for an every-year note
      {2, "33001*Two, this year only"},  // every year no more
      {3, "33002 Three"},                // every year no more, words hidden
      {1, "46093*One, moved"},           // another day
      {3, "46093^Three, moved"},         // every year again, on another day
      {2, "x*No date"},                  // a key that gives no date
      {2, "33001*Two again"},
  };
  core::Calendar c = ThreeNotes();
  for (const auto& step : steps) {
    notes::NotesOfMonth(c, 2030, 5);  // the every-year rows hold the year drawn
    notes::ReplaceNote(c, step.slot, step.record);
    core::Calendar fresh;
    notes::SetNotes(fresh, Records(c));
    // A month whose last note moved away may keep its empty list.
    auto dated = c.NoteDays.Dated;
    std::erase_if(dated, [](const auto& month) { return month.second.empty(); });
    EXPECT_EQ(dated, fresh.NoteDays.Dated) << step.record;
    for (int m = 0; m <= 12; ++m) EXPECT_EQ(c.NoteDays.EveryYear[m], fresh.NoteDays.EveryYear[m]) << step.record;
    EXPECT_EQ(c.NoteIndex[step.slot], fresh.NoteIndex[step.slot]) << step.record;
    // Drawn in the year drawn last, the replaced row too takes it.
    for (const auto& [year, month] : {std::pair{2030, 5}, std::pair{1990, 5}, std::pair{2026, 3}}) {
      EXPECT_EQ(notes::NotesOfMonth(c, year, month), notes::NotesOfMonth(fresh, year, month)) << step.record;
      EXPECT_EQ(Index(c), Index(fresh)) << step.record << ", " << year;
    }
  }
}

TEST(NoteTable, RemoveMovesTheFollowersDownWithTheirRows) {
  const struct {
    int slot;
    std::vector<std::string> left;
    std::vector<NoteDate> rows;
  } cases[] = {
      {1, {"33001@Two", "33002^Three"}, {{5, 8, 1990}, {5, 9, 1990}}},
      {2, {"33000*One", "33002^Three"}, {{5, 7, 1990}, {5, 9, 1990}}},
      {3, {"33000*One", "33001@Two"}, {{5, 7, 1990}, {5, 8, 2030}}},
  };
  for (const auto& k : cases) {
    core::Calendar c = ThreeNotes();
    c.NoteIndex[2].Year = 2030;
    c.NoteIndex[3].Year = 2030;
    notes::RemoveNote(c, k.slot);
    EXPECT_EQ(c.NoteCount, 2) << k.slot;
    EXPECT_EQ(Records(c), k.left) << k.slot;
    EXPECT_EQ(Index(c), k.rows) << k.slot;
  }
}

TEST(NoteTable, FindGivesTheFirstSlotOfTheKey) {
  core::Calendar c;
  notes::SetNotes(c, {"3300", "33001*A", "33000*B", "33000@C"});
  EXPECT_EQ(notes::FindNote(c, "33000"), 3);
  EXPECT_EQ(notes::FindNote(c, "33001"), 2);
  EXPECT_EQ(notes::FindNote(c, "33002"), 0);
  c.NoteCount = 2;  // slots above NoteCount are not in the table
  EXPECT_EQ(notes::FindNote(c, "33000"), 0);
}

TEST(NoteFlag, TheFourFlagsAndTheirChoices) {
  const struct {
    char flag;
    bool showsWords, everyYear;
  } cases[] = {{'*', true, false}, {'@', true, true}, {' ', false, false}, {'^', false, true}};
  for (const auto& k : cases) {
    EXPECT_TRUE(notes::IsFlag(k.flag)) << k.flag;
    EXPECT_EQ(notes::ShowsWords(k.flag), k.showsWords) << k.flag;
    EXPECT_EQ(notes::EveryYear(k.flag), k.everyYear) << k.flag;
    EXPECT_EQ(notes::MakeFlag(k.showsWords, k.everyYear), k.flag) << k.flag;
  }
  for (char other : {'?', 'x', '\0', '\xEE', '0'}) {
    EXPECT_FALSE(notes::IsFlag(other)) << int(other);
    EXPECT_FALSE(notes::ShowsWords(other)) << int(other);
    EXPECT_FALSE(notes::EveryYear(other)) << int(other);
  }
}

}  // namespace
