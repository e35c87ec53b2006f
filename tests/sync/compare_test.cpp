// The three-way comparison on tables of cases: a first sync makes the common
// past, both sides then change, and the second sync must bring them together
// as the user would expect; a third must then find nothing to do.
#include "sync/compare.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dates.h"
#include "notes/notes.h"

namespace syncdir {
// It sits in namespace syncdir, beside Tally, because GoogleTest finds PrintTo by
// argument-dependent lookup; a failed tally check then prints counts instead of raw bytes.
void PrintTo(const Tally& t, std::ostream* os) {
  *os << t.Added << " added, " << t.Changed << " changed, " << t.Deleted << " deleted, " << t.Conflicts
      << " conflicts";
}
}  // namespace syncdir

namespace {

using syncdir::Outcome;
using syncdir::Record;
using syncdir::Tally;

// The day number as text, the first five characters of a record. May 7, 2026 gives 46149, which is
// why the file names spelled out below start with it.
std::string Key(int y, int m, int d) { return notes::NoteKey(core::DateSerial(y, m, d)); }
const std::string May7 = Key(2026, 5, 7);
const std::string May8 = Key(2026, 5, 8);
const std::string Dec24 = Key(1990, 12, 24);
const std::string Crlf = "\r\n";
// What stands between the two texts when both are kept: the conflict line on a line of its own, so
// "Dentist 10am" and "Dentist 11am" become three lines.
const std::string Merged = std::string("\r\n") + syncdir::ConflictLine + "\r\n";

// Builds a record by position: key in characters 0 to 4, flag at 5, text from 6. R(May7, '*',
// "Dentist") is "46149*Dentist". The code below relies on these offsets, so a key must have five
// characters.
Record R(const std::string& key, char flag, const std::string& text) { return key + flag + text; }

// The UIDs as export makes them.
std::string Uid(const Record& r, int nth) {
  // Two flags count as yearly, '@' and '^'; the others share ".once". A change between '*' and ' '
  // therefore could not alter a UID even if it were made anew.
  const bool yearly = r[5] == '@' || r[5] == '^';
  // The first record of a key and kind carries no number, later ones do: "46149.once@vesta", then
  // "46149.once.2@vesta".
  return r.substr(0, 5) + (yearly ? ".yearly" : ".once") + (nth > 1 ? "." + std::to_string(nth) : "") +
         "@vesta";
}

// A file that holds a lone LF comes back with CR LF, as a file written
// through the iCalendar format does.
Record Normalised(const Record& r) {
  // A CR is added only where an LF has none before it, so "Dentist\nat 9" becomes "Dentist\r\nat
  // 9" while text that already has CR LF passes unchanged. Applying it twice gives the same as
  // once.
  std::string out;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i] == '\n' && (i == 0 || r[i - 1] != '\r')) out += '\r';
    out += r[i];
  }
  return out;
}

// What a test compares of a file: its UID and the record it stands for. The file's name is left
// out, and the defaulted equality lets whole lists be compared.
struct Event {
  std::string Uid;
  Record Note;
  friend bool operator==(const Event&, const Event&) = default;
};
std::ostream& operator<<(std::ostream& os, const Event& e) { return os << e.Uid << "=" << e.Note; }

// Both sides of a sync in memory: the notes, a vdir of files, the state.
struct Sim {
  std::vector<Record> notes;
  // The map's key and the file's own Name are kept the same by every function that adds or
  // replaces an entry.
  std::map<std::string, syncdir::VdirFile> vdir;  // by file name
  // What the last sync left behind; empty until the first one, which is how a first sync has no
  // common past.
  syncdir::State state;
  syncdir::Mapping mapping{
      Uid,
      [](const std::string& uid, const std::string& key) {
        // The inverse of Uid for one day: it rebuilds the candidates and looks for a match. One
        // '*' and one '@' are enough, as Uid tells only once from yearly. For key 46149,
        // "46149.once.3@vesta" gives 3; a phone's UID or another day's gives 0.
        for (int nth = 1; nth < 10; ++nth) {
          if (uid == Uid(key + "*", nth) || uid == Uid(key + "@", nth)) return nth;
        }
        return 0;
      },
      [](const Record& r, const std::string&) { return Normalised(r); }};

  // Does in memory what a real sync does on disk: passes the notes, files, state and taken names
  // to Compare, then carries out the outcome on both sides. Compare's result is returned so that a
  // test can check its tallies and messages.
  Outcome Sync() {
    std::vector<syncdir::VdirFile> files;
    std::set<std::string> names;
    for (const auto& [name, f] : vdir) {
      files.push_back(f);
      names.insert(name);
    }
    Outcome o = syncdir::Compare(notes, files, state, names, mapping);
    // Deletes go before writes, so a name that appeared in both would end up holding the written
    // file.
    for (const std::string& name : o.Deletes) vdir.erase(name);
    // The vdir keeps what reading the file back would give, not the note as it was written. A note
    // with a lone LF thus meets a CR LF version at the next sync, as it would with real files.
    for (const syncdir::FileWrite& w : o.Writes) vdir[w.Name] = {w.Name, w.Uid, mapping.ReadBack(w.Note, w.Uid), ""};
    notes = o.Table;
    // The next call must start from this state; with the old one it would take the changes just
    // carried over for new ones.
    state = o.Next;
    return o;
  }

  // Another device's changes to the vdir, through vdirsyncer.
  void Put(const std::string& uid, const Record& note) {
    // The search is by UID, not by name, since the sync chooses its own file names. An event that
    // is already there keeps its file and gets a new meaning, even when the note moves to another
    // day.
    for (auto& [name, f] : vdir) {
      if (f.Uid == uid) {
        f.Meaning = note;
        return;
      }
    }
    vdir[uid + ".ics"] = {uid + ".ics", uid, note, ""};
  }
  // A file that makes no note now: one that no longer parses (its UID is
  // unknown then) or whose event moved out of the calendar's years.
  void Break(const std::string& uid, bool parses, const std::string& why) {
    // The file keeps its name in either case. When it no longer parses its UID becomes empty, so
    // the name is the only thing left that ties it to its note.
    for (auto& [name, f] : vdir) {
      if (f.Uid == uid) {
        f = {name, parses ? uid : "", std::nullopt, why};
        return;
      }
    }
    vdir[uid + ".ics"] = {uid + ".ics", parses ? uid : "", std::nullopt, why};
  }
  // Does nothing when no file has the UID. It returns right after the erase because the iterator
  // is no longer valid then.
  void Remove(const std::string& uid) {
    for (auto it = vdir.begin(); it != vdir.end(); ++it) {
      if (it->second.Uid == uid) {
        vdir.erase(it);
        return;
      }
    }
  }
  // The note at a key, as the user edits it in VESTA.
  Record& Note(const std::string& key) {
    // Returns the first record of that day by reference, so a case can assign a whole record or
    // only its flag at index 5. The reference must not be kept across a Sync, which replaces the
    // list. A missing day throws, so a mistyped case fails instead of testing nothing.
    for (Record& r : notes) {
      if (r.compare(0, 5, key) == 0) return r;
    }
    throw std::runtime_error("no note at " + key);
  }
  // Removes only the first record of the day; a day without one is left as it is.
  void Delete(const std::string& key) {
    for (auto it = notes.begin(); it != notes.end(); ++it) {
      if (it->compare(0, 5, key) == 0) {
        notes.erase(it);
        return;
      }
    }
  }

  // Lists the vdir in UID order, whatever the files are called. A file without a meaning shows as
  // "(none)", and files with an empty UID would share one entry.
  std::vector<Event> Events() const {
    std::map<std::string, Event> byUid;
    for (const auto& [name, f] : vdir) byUid[f.Uid] = Event{f.Uid, f.Meaning.value_or("(none)")};
    std::vector<Event> out;
    for (auto& [uid, e] : byUid) out.push_back(e);
    return out;
  }
};

// The table fills these fields by position, so a new field belongs at the end with a default, as
// StaysPending has; anywhere else it would shift the values of every case.
struct Case {
  const char* Name;
  std::vector<Record> Notes;          // both sides synced once with these
  // Files put into the vdir before the first sync, as if other clients had made them.
  std::vector<Event> Vdir;
  std::function<void(Sim&)> Edit;     // then this is done on either side; null: the first sync is checked
  std::vector<Record> NotesAfter;     // and the next sync gives these
  std::vector<Event> VdirAfter;
  // What the checked sync did to the notes and to the files, each in the order added, changed,
  // deleted, conflicts: {0, 1, 0, 0} is one change. The sync that precedes Edit is not counted.
  Tally NotesTally, FilesTally;
  // The exact messages, in order; an empty list means that the sync must say nothing.
  std::vector<std::string> Told;
  bool StaysPending = false;          // the next syncs tell it again
};

// Makes GoogleTest show a case by its name instead of dumping the bytes of the structure.
void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }


const std::string OnceMay7 = May7 + ".once@vesta";
const std::string OnceMay8 = May8 + ".once@vesta";

// The array is filled at start-up from the strings above, so it must stay below them in this file.
// Each VdirAfter is listed in the order of Events(): "0@phone", then "46149.once.3@vesta", then
// "46149.once@vesta", because '.' sorts before '@'.
const Case Cases[] = {
    {"a new note becomes a file named by its UID", {}, {},
     [](Sim& s) { s.notes.push_back(R(May7, '*', "Dentist")); },
     {R(May7, '*', "Dentist")}, {{OnceMay7, R(May7, '*', "Dentist")}},
     {}, {1, 0, 0, 0}, {}},
    {"a note changed in VESTA rewrites its file", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) { s.Note(May7) = R(May7, '*', "Dentist 10am"); },
     {R(May7, '*', "Dentist 10am")}, {{OnceMay7, R(May7, '*', "Dentist 10am")}},
     {}, {0, 1, 0, 0}, {}},
    {"a note of one event keeps its file whatever its lines", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) { s.Note(May7) = R(May7, '*', "Dentist\r\nbring the card\r\nand the letter"); },
     {R(May7, '*', "Dentist\r\nbring the card\r\nand the letter")},
     {{OnceMay7, R(May7, '*', "Dentist\r\nbring the card\r\nand the letter")}},
     {}, {0, 1, 0, 0}, {}},
    {"a note deleted in VESTA deletes its file", {R(May7, '*', "Dentist"), R(May8, '*', "Gym")}, {},
     [](Sim& s) { s.Delete(May7); },
     {R(May8, '*', "Gym")}, {{OnceMay8, R(May8, '*', "Gym")}},
     {}, {0, 0, 1, 0}, {}},
    {"hiding a note keeps its UID", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) { s.Note(May7)[5] = ' '; },
     {R(May7, ' ', "Dentist")}, {{OnceMay7, R(May7, ' ', "Dentist")}},
     {}, {0, 1, 0, 0}, {}},
    {"making a note every-year keeps the UID of its first sync", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) { s.Note(May7)[5] = '@'; },
     {R(May7, '@', "Dentist")}, {{OnceMay7, R(May7, '@', "Dentist")}},
     {}, {0, 1, 0, 0}, {}},
    {"an event changed elsewhere changes the note", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) { s.Put(OnceMay7, R(May7, '^', "Dentist at 9")); },
     {R(May7, '^', "Dentist at 9")}, {{OnceMay7, R(May7, '^', "Dentist at 9")}},
     {0, 1, 0, 0}, {}, {}},
    {"an event deleted elsewhere deletes the note", {R(May7, '*', "Dentist"), R(May8, '*', "Gym")}, {},
     [](Sim& s) { s.Remove(OnceMay7); },
     {R(May8, '*', "Gym")}, {{OnceMay8, R(May8, '*', "Gym")}},
     {0, 0, 1, 0}, {}, {}},
    {"an event made elsewhere on a day without a note becomes a note", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) { s.Put("p1@phone", R(Dec24, '@', "Christmas Eve")); },
     {R(May7, '*', "Dentist"), R(Dec24, '@', "Christmas Eve")},
     {{OnceMay7, R(May7, '*', "Dentist")}, {"p1@phone", R(Dec24, '@', "Christmas Eve")}},
     {1, 0, 0, 0}, {}, {}},
    {"an event made elsewhere on a day with a note is added after it, and the note keeps its choices",
     {R(May7, '*', "Dentist")}, {},
     [](Sim& s) { s.Put("p1@phone", R(May7, ' ', "Call Bob")); },
     {R(May7, '*', "Dentist\r\nCall Bob")},
     {{OnceMay7, R(May7, '*', "Dentist")}, {"p1@phone", R(May7, ' ', "Call Bob")}},
     {0, 1, 0, 0}, {}, {}},
    {"events that arrive together on one day are joined by UID, the first one's choices for the note", {},
     {{"b@phone", R(May8, '*', "Lunch")}, {"a@phone", R(May8, '^', "Gym\r\nbring shoes")}}, nullptr,
     {R(May8, '^', "Gym\r\nbring shoes\r\nLunch")},
     {{"a@phone", R(May8, '^', "Gym\r\nbring shoes")}, {"b@phone", R(May8, '*', "Lunch")}},
     {1, 0, 0, 0}, {}, {}},
    {"a note of VESTA's own comes first in a joined note whatever the UIDs", {R(May7, '*', "Dentist")},
     {{"0-first@phone", R(May7, '*', "Call Bob")}}, nullptr,
     {R(May7, '*', "Dentist\r\nCall Bob")},
     {{"0-first@phone", R(May7, '*', "Call Bob")}, {OnceMay7, R(May7, '*', "Dentist")}},
     {0, 1, 0, 0}, {1, 0, 0, 0}, {}},
    {"editing a line of a joined note updates the file that line came from", {R(May7, '*', "Dentist")},
     {{"p1@phone", R(May7, '*', "Call Bob\r\nabout the car")}, {"p2@phone", R(May7, ' ', "Pay rent")}},
     [](Sim& s) { s.Note(May7) = R(May7, '*', "Dentist\r\nCall Bob\r\nabout the bike\r\nPay rent"); },
     {R(May7, '*', "Dentist\r\nCall Bob\r\nabout the bike\r\nPay rent")},
     {{OnceMay7, R(May7, '*', "Dentist")}, {"p1@phone", R(May7, '*', "Call Bob\r\nabout the bike")},
      {"p2@phone", R(May7, ' ', "Pay rent")}},
     {}, {0, 1, 0, 0}, {}},
    {"a new choice for a joined note reaches every file it came from", {R(May7, '*', "Dentist")},
     {{"p1@phone", R(May7, '*', "Call Bob")}},
     [](Sim& s) { s.Note(May7)[5] = '^'; },
     {R(May7, '^', "Dentist\r\nCall Bob")},
     {{OnceMay7, R(May7, '^', "Dentist")}, {"p1@phone", R(May7, '^', "Call Bob")}},
     {}, {0, 2, 0, 0}, {}},
    {"emptying a line of a joined note deletes that event", {R(May7, '*', "Dentist")},
     {{"p1@phone", R(May7, '*', "Call Bob")}},
     [](Sim& s) { s.Note(May7) = R(May7, '*', "Dentist\r\n"); },
     {R(May7, '*', "Dentist")}, {{OnceMay7, R(May7, '*', "Dentist")}},
     {0, 1, 0, 0}, {0, 0, 1, 0}, {}},
    {"a joined note whose lines no longer match keeps the files and says so", {R(May7, '*', "Dentist")},
     {{"p1@phone", R(May7, '*', "Call Bob")}},
     [](Sim& s) {
       // The new line stands between the two events' lines, so the second line is no longer the
       // one from p1@phone. The phone's edit stays in its file and does not reach the note while
       // the two are out of step.
       s.Note(May7) = R(May7, '*', "Dentist\r\nBuy milk\r\nCall Bob");
       s.Put("p1@phone", R(May7, '*', "Call Bob at 5"));
     },
     {R(May7, '*', "Dentist\r\nBuy milk\r\nCall Bob")},
     {{OnceMay7, R(May7, '*', "Dentist")}, {"p1@phone", R(May7, '*', "Call Bob at 5")}},
     {}, {}, {"Thursday May 7, 2026: the note no longer matches its 2 events line by line; their files are kept."},
     true},
    {"lines added after a joined note's lines become an event of their own, after the others",
     {R(May7, '*', "Dentist")}, {{"0@phone", R(May7, '*', "Call Bob")}},
     [](Sim& s) { s.Note(May7) = R(May7, '*', "Dentist\r\nCall Bob\r\nBuy milk\r\nand bread"); },
     {R(May7, '*', "Dentist\r\nCall Bob\r\nBuy milk\r\nand bread")},
     {{"0@phone", R(May7, '*', "Call Bob")}, {May7 + ".once.3@vesta", R(May7, '*', "Buy milk\r\nand bread")},
      {OnceMay7, R(May7, '*', "Dentist")}},
     {}, {1, 0, 0, 0}, {}},
    {"an event made elsewhere joins a note whose lines no longer match after its lines",
     {R(May7, '*', "Dentist")}, {{"p1@phone", R(May7, '*', "Call Bob")}},
     [](Sim& s) {
       // One line now stands for two events, so neither file may be rewritten from it. The third
       // event is still new and can be appended, which is why the notes count a change while the
       // message is given.
       s.Note(May7) = R(May7, '*', "Dentist Call Bob");
       s.Put("p2@phone", R(May7, '*', "Pay rent"));
     },
     {R(May7, '*', "Dentist Call Bob\r\nPay rent")},
     {{OnceMay7, R(May7, '*', "Dentist")}, {"p1@phone", R(May7, '*', "Call Bob")},
      {"p2@phone", R(May7, '*', "Pay rent")}},
     {0, 1, 0, 0}, {}, {"Thursday May 7, 2026: the note no longer matches its 2 events line by line; their files are kept."},
     true},
    {"both sides changing a note keep both texts, the vdir's after VESTA's", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) {
       // Both texts differ from the common "Dentist", so neither can win. The joined text goes to
       // both sides, each of which counts one conflict and no change; the flag stays VESTA's '*'.
       s.Note(May7) = R(May7, '*', "Dentist 10am");
       s.Put(OnceMay7, R(May7, ' ', "Dentist 11am"));
     },
     {R(May7, '*', "Dentist 10am" + Merged + "Dentist 11am")},
     {{OnceMay7, R(May7, '*', "Dentist 10am" + Merged + "Dentist 11am")}},
     {0, 0, 0, 1}, {0, 0, 0, 1}, {"Thursday May 7, 2026: changed on both sides; both texts are kept in the note."}},
    {"both sides making the same change is no conflict", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) {
       // Both sides left the common past but arrived at the same record, so there is nothing to
       // carry over, count or tell.
       s.Note(May7) = R(May7, '*', "Dentist 10am");
       s.Put(OnceMay7, R(May7, '*', "Dentist 10am"));
     },
     {R(May7, '*', "Dentist 10am")}, {{OnceMay7, R(May7, '*', "Dentist 10am")}},
     {}, {}, {}},
    {"both sides changing only the choices keep VESTA's", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) {
       // The text is the same on both sides and only the flags differ, '@' here and ' ' there.
       // Since VESTA's is kept, the file alone is rewritten and only the files count a conflict.
       s.Note(May7)[5] = '@';
       s.Put(OnceMay7, R(May7, ' ', "Dentist"));
     },
     {R(May7, '@', "Dentist")}, {{OnceMay7, R(May7, '@', "Dentist")}},
     {}, {0, 0, 0, 1}, {"Thursday May 7, 2026: its choices were changed on both sides; VESTA's are kept."}},
    {"a note deleted in VESTA but changed elsewhere comes back", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) {
       // A change outweighs a deletion, so no text is lost. Only the notes need repair here, and
       // the file stays as the other device left it.
       s.Delete(May7);
       s.Put(OnceMay7, R(May7, '*', "Dentist moved to 11"));
     },
     {R(May7, '*', "Dentist moved to 11")}, {{OnceMay7, R(May7, '*', "Dentist moved to 11")}},
     {0, 0, 0, 1}, {}, {"Thursday May 7, 2026: deleted here but changed in the vdir; the note is back."}},
    {"an event deleted elsewhere but changed in VESTA comes back", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) {
       // The same rule the other way round: the file is written again under its old UID, and the
       // notes are not touched.
       s.Remove(OnceMay7);
       s.Note(May7) = R(May7, '*', "Dentist, bring the card");
     },
     {R(May7, '*', "Dentist, bring the card")}, {{OnceMay7, R(May7, '*', "Dentist, bring the card")}},
     {}, {0, 0, 0, 1}, {"Thursday May 7, 2026: deleted in the vdir but changed here; its event is back."}},
    {"a note deleted on both sides is gone", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) {
       // With both sides gone there is no conflict to report, and the third sync must not bring
       // the note back from the state.
       s.Remove(OnceMay7);
       s.Delete(May7);
     },
     {}, {}, {}, {}, {}},
    {"an event moved to another day elsewhere moves its note", {R(May7, '*', "Dentist"), R(May8, '*', "Gym")}, {},
     [](Sim& s) { s.Put(OnceMay7, R(May8, '*', "Dentist")); },
     {R(May8, '*', "Gym\r\nDentist")},
     {{OnceMay7, R(May8, '*', "Dentist")}, {OnceMay8, R(May8, '*', "Gym")}},
     {0, 1, 1, 0}, {}, {}},
    {"an event of a joined note moved elsewhere leaves it", {R(May7, '*', "Dentist")},
     {{"p1@phone", R(May7, '*', "Call Bob")}},
     [](Sim& s) { s.Put("p1@phone", R(May8, '*', "Call Bob")); },
     {R(May7, '*', "Dentist"), R(May8, '*', "Call Bob")},
     {{OnceMay7, R(May7, '*', "Dentist")}, {"p1@phone", R(May8, '*', "Call Bob")}},
     {1, 1, 0, 0}, {}, {}},
    {"a vdir that holds a note's own event already is not given a second one", {R(May7, '*', "Dentist")},
     {{OnceMay7, R(May7, '*', "Dentist")}, {"x@phone", R(May8, '*', "Gym")}}, nullptr,
     {R(May7, '*', "Dentist"), R(May8, '*', "Gym")},
     {{OnceMay7, R(May7, '*', "Dentist")}, {"x@phone", R(May8, '*', "Gym")}},
     {1, 0, 0, 0}, {}, {}},
    {"a vdir that holds a note's very text under another UID is not given a second one", {R(May7, '*', "Dentist")},
     {{"x@elsewhere", R(May7, '*', "Dentist")}}, nullptr,
     {R(May7, '*', "Dentist")}, {{"x@elsewhere", R(May7, '*', "Dentist")}},
     {}, {}, {}},
    {"an event's file that no longer parses holds back its note's changes", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) {
       // The file's UID is lost with its content, hence the empty UID among the expected events.
       // The edited note stays as the user wrote it, but must not overwrite a file that cannot be
       // read.
       s.Break(OnceMay7, false, "line 3: this line does not parse");
       s.Note(May7) = R(May7, '*', "Dentist at 10");
     },
     {R(May7, '*', "Dentist at 10")}, {{"", "(none)"}},
     {}, {}, {"46149.once@vesta.ics: line 3: this line does not parse; the note of Thursday May 7, 2026 and its events are left as they are."},
     true},
    {"an event moved outside the calendar's years leaves its note as it is", {R(May7, '*', "Dentist")}, {},
     [](Sim& s) { s.Break(OnceMay7, true, "its event is outside 1753-2078"); },
     {R(May7, '*', "Dentist")}, {{OnceMay7, "(none)"}},
     {}, {}, {"46149.once@vesta.ics: its event is outside 1753-2078; the note of Thursday May 7, 2026 and its events are left as they are."},
     true},
    {"a new file that makes no note is left as it is", {}, {},
     [](Sim& s) { s.Break("x@phone", false, "line 1: the file holds no calendar"); },
     {}, {{"", "(none)"}},
     {}, {}, {"x@phone.ics: line 1: the file holds no calendar; left as it is."}, true},
    {"a note and an event with its UID that never met are both kept", {R(May7, '*', "Dentist")},
     {{OnceMay7, R(May7, '*', "Dentist at 9")}}, nullptr,
     {R(May7, '*', "Dentist" + Merged + "Dentist at 9")},
     {{OnceMay7, R(May7, '*', "Dentist" + Merged + "Dentist at 9")}},
     {0, 0, 0, 1}, {0, 0, 0, 1}, {"Thursday May 7, 2026: changed on both sides; both texts are kept in the note."}},
    {"notes that share a key and a choice get UIDs of their own", {R(May7, '*', "One"), R(May7, '*', "Two"), R(May7, '@', "Three")},
     {}, nullptr,
     {R(May7, '*', "One"), R(May7, '*', "Two"), R(May7, '@', "Three")},
     {{May7 + ".once.2@vesta", R(May7, '*', "Two")}, {OnceMay7, R(May7, '*', "One")},
      {May7 + ".yearly@vesta", R(May7, '@', "Three")}},
     {}, {3, 0, 0, 0}, {}},
    {"notes without a date and records without text are left alone", {"99999*no date", May7 + "*"}, {},
     nullptr, {"99999*no date", May7 + "*"}, {}, {}, {}, {}},
    {"a note with a lone line feed is not sent back and forth", {}, {},
     [](Sim& s) { s.notes.push_back(R(May7, '*', "Dentist\nat 9")); },
     {R(May7, '*', "Dentist\nat 9")}, {{OnceMay7, R(May7, '*', "Dentist\r\nat 9")}},
     {}, {1, 0, 0, 0}, {}},
};

class Comparison : public ::testing::TestWithParam<Case> {};

// Runs one case from the table: sets up both sides, makes the common past when there is an edit,
// checks the sync that follows, then syncs once more to prove that the result is stable.
TEST_P(Comparison, BringsBothSidesTogether) {
  const Case& c = GetParam();
  Sim s;
  s.notes = c.Notes;
  // These go in before any sync, so the first one meets the notes and the files without a state
  // that links them.
  for (const Event& e : c.Vdir) s.Put(e.Uid, e.Note);
  Outcome o;
  // Without an edit the sync below is the first one, and the case checks how the two sides meet.
  // With one, the first outcome is dropped, as only the sync after the edit is of interest.
  if (c.Edit) {
    s.Sync();
    c.Edit(s);
  }
  o = s.Sync();
  // The order of the records counts too: new notes are expected after the existing ones.
  EXPECT_EQ(s.notes, c.NotesAfter);
  EXPECT_EQ(s.Events(), c.VdirAfter);
  EXPECT_EQ(o.Notes, c.NotesTally) << "notes";
  EXPECT_EQ(o.Files, c.FilesTally) << "files";
  EXPECT_EQ(o.Told, c.Told);
  EXPECT_EQ(o.TableChanged, !(c.NotesTally == Tally{})) << "a table that did not change is not saved";

  // Once in step, the sides stay so.
  const std::vector<Event> vdir = s.Events();
  const std::vector<Record> notes = s.notes;
  const Outcome again = s.Sync();
  EXPECT_EQ(s.notes, notes);
  EXPECT_EQ(s.Events(), vdir);
  EXPECT_TRUE(again.Writes.empty());
  EXPECT_TRUE(again.Deletes.empty());
  EXPECT_FALSE(again.TableChanged);
  // A pending problem must be told again at each sync, exactly once, without any write or table
  // change; a settled one must stay silent.
  EXPECT_EQ(again.Told.size(), c.StaysPending ? 1u : 0u);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  // GoogleTest accepts only letters, digits and underscores here, and names must be unique, so two
  // cases may not differ in punctuation alone. The cast matters because isalnum is undefined for
  // negative values.
  for (const char* p = info.param.Name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Comparison, ::testing::ValuesIn(Cases), CaseName);

TEST(FileNameFor, IsTheUidWhereThatMakesAPlainNameAndNeverATakenOne) {
  EXPECT_EQ(syncdir::FileNameFor("46149.once@vesta", {}), "46149.once@vesta.ics");
  // A taken name gets a number before the extension instead of replacing the other event's file.
  EXPECT_EQ(syncdir::FileNameFor("46149.once@vesta", {"46149.once@vesta.ics"}), "46149.once@vesta-2.ics");
  // A UID that cannot be a file name still has to give the same name each time, hold no path
  // separator, and differ from the name of another such UID.
  EXPECT_EQ(syncdir::FileNameFor("a/b", {}), syncdir::FileNameFor("a/b", {}));
  EXPECT_EQ(syncdir::FileNameFor("a/b", {}).find('/'), std::string::npos);
  EXPECT_NE(syncdir::FileNameFor("a/b", {}), syncdir::FileNameFor("a/c", {}));
  EXPECT_NE(syncdir::FileNameFor("..", {}), "...ics");
}

// vdirsyncer between a device's vdir and the server, in memory: one-sided
// changes cross, as the real one does; both sides changed is its conflict,
// which the order of a sync round (vdirsyncer, sync-dir, vdirsyncer) never
// meets.
struct Relay {
  // After a successful Sync both halves of a pair are equal, and a UID that is gone from both
  // sides has no entry.
  std::map<std::string, std::pair<std::optional<Record>, std::optional<Record>>> status;  // uid -> vdir, server

  // Handles the UIDs one by one and returns false at the first conflict; those before it have
  // already been carried over.
  bool Sync(Sim& device, std::map<std::string, Record>& server) {
    std::set<std::string> uids;
    std::map<std::string, std::string> names;
    for (const auto& [name, f] : device.vdir) {
      uids.insert(f.Uid);
      names[f.Uid] = name;
    }
    for (const auto& [uid, r] : server) uids.insert(uid);
    // UIDs known only from the last sync are included, so that an event deleted on both sides is
    // also dropped from the status.
    for (const auto& [uid, st] : status) uids.insert(uid);
    for (const std::string& uid : uids) {
      std::optional<Record> a, b;
      if (names.count(uid)) a = device.vdir[names[uid]].Meaning;
      if (server.count(uid)) b = server[uid];
      const auto st = status.find(uid);
      // Without a status an event counts as changed just by being there. With one, an absent event
      // compares as an empty optional, so a deletion is a change like an edit: past "Gym", now
      // nothing, and the other side loses it too.
      const bool aChanged = st == status.end() ? a.has_value() : a != st->second.first;
      const bool bChanged = st == status.end() ? b.has_value() : b != st->second.second;
      // The same new value on both sides is no conflict; it goes through the next branch, which
      // writes what the server already holds.
      if (aChanged && bChanged && a != b) return false;
      if (aChanged) {
        if (a) server[uid] = *a; else server.erase(uid);
        b = a;
      } else if (bChanged) {
        if (b) {
          device.Put(uid, *b);
        } else {
          // Here the vdir's side is unchanged since the last sync, so its file still exists and
          // names has it.
          device.vdir.erase(names[uid]);
        }
        a = b;
      }
      if (a || b) status[uid] = {a, b}; else status.erase(uid);
    }
    return true;
  }
};

// Two devices and a phone on one server, edited at random between sync
// rounds: the devices end with the same notes, and every text written since
// the last round is still in one of them.
TEST(ThreeDevices, StayInStepAfterRandomEdits) {
  // Only four days for three writers, so that edits often meet on one day and notes get joined,
  // moved or changed on both sides.
  const std::vector<std::string> days = {May7, May8, Dec24, Key(2026, 5, 9)};
  // VESTA_SYNC_SEEDS=N tries more.
  const char* more = std::getenv("VESTA_SYNC_SEEDS");
  const unsigned seeds = more ? static_cast<unsigned>(std::strtoul(more, nullptr, 10)) : 40u;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    // Each seed starts its own generator and empty sides, so a failure can be repeated from the
    // seed that the trace names.
    std::mt19937 rng(seed);
    // A number from 0 to n - 1. n must not be 0, as the subtraction would wrap around.
    auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    Sim desk, laptop;
    Relay deskRelay, laptopRelay;
    std::map<std::string, Record> server;
    // Both counters run through all the rounds of a seed, so no text and no phone UID is ever used
    // twice.
    int phoneEvents = 0, written = 0;
    for (int round = 1; round <= 6; ++round) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
      // Only this round's texts are looked for at its end, since later rounds may rightly delete
      // or replace them.
      std::vector<std::string> texts;
      auto text = [&] {
        texts.push_back("t" + std::to_string(++written));
        return texts.back();
      };
      for (Sim* d : {&desk, &laptop}) {
        // A device edits a day at most once a round. A second edit could erase the text just
        // written, and the check below would call it lost although the user removed it.
        std::set<std::string> touched;
        for (int k = 0; k < 3; ++k) {
          const std::string key = days[pick(days.size())];
          if (!touched.insert(key).second) continue;
          auto at = std::find_if(d->notes.begin(), d->notes.end(), [&](const Record& r) { return r.compare(0, 5, key) == 0; });
          // 0 deletes the note, 1 adds a line, 2 changes the flag, and 3 and 4 both replace a
          // line, which makes that the likeliest edit.
          const std::size_t how = pick(5);
          if (at == d->notes.end()) {
            d->notes.push_back(R(key, "* @^"[pick(4)], text()));
          } else if (how == 0) {
            d->notes.erase(at);
          } else if (how == 1) {
            *at += Crlf + text();
          } else if (how == 2) {
            (*at)[5] = "* @^"[pick(4)];
          } else {
            std::vector<std::string> lines;
            std::string body = at->substr(6);
            // Cuts the body at each CR LF; what remains is the last line. An empty body still
            // gives one empty line, so the pick below has something to choose from.
            for (std::size_t p; (p = body.find(Crlf)) != std::string::npos; body.erase(0, p + 2)) lines.push_back(body.substr(0, p));
            lines.push_back(body);
            lines[pick(lines.size())] = text();
            std::string joined;
            for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? Crlf : "") + lines[i];
            *at = at->substr(0, 6) + joined;
          }
        }
      }
      // The same rule for the phone: an event made or changed in this round is not touched again
      // in it.
      std::set<std::string> phoneTouched;
      for (int k = 0; k < 2; ++k) {
        std::vector<std::string> own;
        for (const auto& [uid, r] : server) {
          if (uid.find("@phone") != std::string::npos && !phoneTouched.count(uid)) own.push_back(uid);
        }
        // The empty list is tested first, so the pick from it in the other branch never gets 0.
        if (own.empty() || pick(2) == 0) {
          const std::string uid = "p" + std::to_string(++phoneEvents) + "@phone";
          server[uid] = R(days[pick(days.size())], '*', text());
          phoneTouched.insert(uid);
        } else {
          const std::string uid = own[pick(own.size())];
          phoneTouched.insert(uid);
          if (pick(3) == 0) {
            server.erase(uid);
          } else {
            // The phone replaces the whole text and keeps the flag. In one case out of four it
            // draws the day anew, which may move the event or land on the same day.
            server[uid] = R(pick(4) == 0 ? days[pick(days.size())] : server[uid].substr(0, 5), server[uid][5], text());
          }
        }
      }
      // The desk goes twice: its first turn comes before the laptop has sent anything, so only a
      // second one can bring it the laptop's edits.
      for (auto [d, relay] : {std::pair{&desk, &deskRelay}, {&laptop, &laptopRelay}, {&desk, &deskRelay}}) {
        // No conflict can arise in this order. Before the device's sync only the server has
        // changed since their last exchange; after it only the vdir has.
        ASSERT_TRUE(relay->Sync(*d, server)) << "vdirsyncer would meet a conflict";
        d->Sync();
        ASSERT_TRUE(relay->Sync(*d, server));
      }
      // The devices receive notes in different orders, so sorted copies are compared; keys, flags
      // and texts must all agree.
      std::vector<Record> a = desk.notes, b = laptop.notes;
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      ASSERT_EQ(a, b);
      for (const std::string& t : texts) {
        const std::string line = "\n" + t + "\r";  // whole lines: t1 is not t12
        // Searching one device's notes is enough, as both lists were just found equal.
        EXPECT_TRUE(std::any_of(a.begin(), a.end(), [&](const Record& r) {
          // The body is wrapped as well, so that its first and last lines match like the others:
          // "t1\r\nt12" becomes "\nt1\r\nt12\r", where "\nt1\r" is found once.
          return ("\n" + r.substr(6) + "\r").find(line) != std::string::npos;
        })) << t << " is lost";
      }
    }
  }
}

}  // namespace
