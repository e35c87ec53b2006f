// One algorithm, read in order: the three-way comparison declared in
// compare.h. Its steps share private types, so they stay in one file.
#include "sync/compare.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "core/dates.h"
#include "notes/notes.h"

namespace syncdir {
namespace {

const std::string Crlf = "\r\n";

std::string KeyOf(const Record& r) { return r.substr(0, 5); }
char FlagOf(const Record& r) { return r.size() > 5 ? r[5] : ' '; }
std::string TextOf(const Record& r) { return r.size() > 6 ? r.substr(6) : std::string(); }

bool Synced(const Record& r) { return r.size() > 6 && notes::KeyToDate(r).Year != 0; }

int LinesOf(const std::string& text) {
  int n = 1;
  for (std::size_t p = text.find(Crlf); p != std::string::npos; p = text.find(Crlf, p + 2)) ++n;
  return n;
}

// The text cut into consecutive parts of these many lines, one for each
// event; none when the line count differs.
std::optional<std::vector<std::string>> Split(const std::string& text, const std::vector<int>& lines) {
  if (lines.size() == 1) return std::vector<std::string>{text};  // a note of one event is all its own
  std::vector<std::string> all;
  std::size_t start = 0;
  for (std::size_t p = text.find(Crlf); p != std::string::npos; p = text.find(Crlf, start)) {
    all.push_back(text.substr(start, p - start));
    start = p + 2;
  }
  all.push_back(text.substr(start));
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (const int n : lines) {
    if (n < 1 || at + static_cast<std::size_t>(n) > all.size()) return std::nullopt;
    std::string part;
    for (int i = 0; i < n; ++i, ++at) part += (i ? Crlf : "") + all[at];
    parts.push_back(part);
  }
  if (at != all.size()) return std::nullopt;
  return parts;
}

std::string DayOf(const std::string& key) {
  const core::NoteDate d = notes::KeyToDate(key);
  if (d.Year == 0) return key;
  return core::Format(core::DateSerial(d.Year, d.Month, d.Day), "DDDD mmmm d, yyyy");
}

// One event during the comparison.
struct Work {
  std::string Uid, Name;
  int File = -1;                // index into the files; -1: the vdir has none
  std::optional<Record> Note;   // its part of the note after the sync; none: gone
  std::optional<Record> Write;  // what its file is written with
  bool Delete = false;
  bool NoteConflict = false, FileConflict = false;
};

struct Group {
  std::string Key;
  int Slot = -1;
  bool Pending = false;  // left as it was; Kept is its entry
  Entry Kept;
  std::vector<Work> Members;
};

struct Slot {
  std::optional<Record> Before, After;
  int Group = -1;
  bool Conflict = false;
};

class Comparison {
 public:
  Comparison(const std::vector<Record>& table, const std::vector<VdirFile>& files,
             const std::set<std::string>& names, const Mapping& m)
      : files_(files), names_(names), m_(m) {
    std::map<std::string, int> ords;
    for (const Record& r : table) {
      slots_.push_back(Slot{r, r});
      if (Synced(r)) identity_[{KeyOf(r), ords[KeyOf(r)]++}] = static_cast<int>(slots_.size()) - 1;
    }
    claimed_.assign(files.size(), false);
    for (std::size_t i = 0; i < files.size(); ++i) {
      const int at = static_cast<int>(i);
      if (files[i].Uid.empty()) {
        unreadable_.emplace(files[i].Name, at);
        continue;
      }
      byUid_.emplace(files[i].Uid, at);
      uids_.insert(files[i].Uid);
      if (files[i].Meaning) byMeaning_[*files[i].Meaning].push_back(at);
    }
  }

  Outcome Run(const State& last) {
    for (const Entry& e : last) {
      for (const Member& mb : e.Members) uids_.insert(mb.Uid);
    }
    for (const Entry& e : last) Known(e);
    NewNotes();
    Arrivals();
    return Finish();
  }

 private:
  int FileOfUid(const std::string& uid) {
    const auto it = byUid_.find(uid);
    if (it == byUid_.end() || claimed_[it->second]) return -1;
    return it->second;
  }

  std::optional<Record> Meaning(int file) const {
    return file < 0 ? std::nullopt : files_[file].Meaning;
  }

  // A note that was synced before: each of its events compared on its own,
  // the note's side cut into the events' lines.
  void Known(const Entry& e) {
    Group g;
    g.Key = e.Key;
    const auto at = identity_.find({e.Key, e.Ord});
    if (at != identity_.end() && slots_[at->second].Group < 0) g.Slot = at->second;
    const std::optional<Record> now = g.Slot >= 0 ? slots_[g.Slot].Before : std::nullopt;

    // An event's file that makes no note now (it cannot be read, or its day
    // is outside the calendar) may still be the user's: nothing of the note is
    // touched until it makes one again.
    std::string unreadable;
    std::vector<int> found;
    for (const Member& mb : e.Members) {
      const int f = FileOfUid(mb.Uid);
      if (const auto named = unreadable_.find(mb.File); f < 0 && named != unreadable_.end()) {
        claimed_[named->second] = true;
        unreadable = mb.File + ": " + files_[named->second].Why;
      }
      if (f >= 0) {
        claimed_[f] = true;
        if (!files_[f].Meaning) unreadable = files_[f].Name + ": " + files_[f].Why;
      }
      found.push_back(f);
    }
    std::vector<int> lines;
    for (const Member& mb : e.Members) lines.push_back(mb.Lines);
    const auto before = Split(TextOf(e.NoteBase), lines);
    const bool noteChanged = now && *now != e.NoteBase;
    auto parts = noteChanged ? Split(TextOf(*now), lines) : before;
    // Lines added after all of its events' lines are an event of their own,
    // as import adds an event after a day's note.
    std::optional<std::string> added;
    if (noteChanged && !parts && before && e.Members.size() > 1) {
      const std::string was = TextOf(e.NoteBase), is = TextOf(*now);
      if (is.size() > was.size() + 2 && is.compare(0, was.size(), was) == 0 && is.compare(was.size(), 2, Crlf) == 0) {
        parts = before;
        added = is.substr(was.size() + 2);
      }
    }

    if (!unreadable.empty() || !before || !parts) {
      g.Pending = true;
      g.Kept = e;
      if (!unreadable.empty()) {
        Tell(unreadable + "; the note of " + DayOf(e.Key) + " and its events are left as they are.");
      } else {
        Tell(DayOf(e.Key) + ": the note no longer matches its " + std::to_string(e.Members.size()) +
             " events line by line; their files are kept.");
      }
      Add(std::move(g));
      return;
    }

    const bool flagChanged = now && FlagOf(*now) != FlagOf(e.NoteBase);
    for (std::size_t i = 0; i < e.Members.size(); ++i) {
      const Member& mb = e.Members[i];
      Work w;
      w.Uid = mb.Uid;
      w.File = found[i];
      w.Name = w.File >= 0 ? files_[w.File].Name : mb.File;
      const Record base = e.Key + FlagOf(mb.FileBase) + (*before)[i];
      std::optional<Record> n;
      if (now) {
        n = e.Key + (flagChanged ? FlagOf(*now) : FlagOf(mb.FileBase)) + (*parts)[i];
        if (n->size() <= 6) n.reset();  // its line emptied: the event is gone
      }
      const std::optional<Record> f = Meaning(w.File);
      Decide(w, base, n, mb.FileBase, f);
      g.Members.push_back(std::move(w));
    }
    if (added) {
      // Numbered after the note's events, so that it keeps its place after them.
      const Record r = e.Key + FlagOf(*now) + *added;
      int nth = static_cast<int>(e.Members.size());
      for (const Member& mb : e.Members) nth = std::max(nth, m_.NoteNth(mb.Uid, e.Key));
      std::string uid = m_.UidFor(r, ++nth);
      while (uids_.count(uid) != 0) uid = m_.UidFor(r, ++nth);
      uids_.insert(uid);
      Work w;
      w.Uid = uid;
      w.Note = r;
      w.Write = r;
      g.Members.push_back(std::move(w));
    }

    // Events that now belong to another day leave the note, as do all of a
    // note deleted here that the vdir still changed; they join as new ones.
    std::vector<Work> stay;
    for (Work& w : g.Members) {
      if (w.Note && (!now || KeyOf(*w.Note) != e.Key)) {
        moved_.push_back(std::move(w));
      } else {
        stay.push_back(std::move(w));
      }
    }
    g.Members = std::move(stay);
    Add(std::move(g));
  }

  // One event's three values: as of the last sync (on each side), in the
  // note now, and in its file now.
  void Decide(Work& w, const Record& noteBase, const std::optional<Record>& n,
              const Record& fileBase, const std::optional<Record>& f) {
    const bool noteSide = n != noteBase;
    const bool fileSide = f != fileBase;
    if (!fileSide) {
      w.Note = n;
      if (!n) {
        w.Delete = w.File >= 0;
      } else if (noteSide && n != f) {
        w.Write = n;
      }
      return;
    }
    if (!noteSide || n == f) {
      w.Note = f;
      return;
    }
    if (!n) {
      w.Note = f;
      w.NoteConflict = true;
      Tell(DayOf(KeyOf(*f)) + ": deleted here but changed in the vdir; the note is back.");
      return;
    }
    if (!f) {
      w.Note = n;
      w.Write = n;
      w.FileConflict = true;
      Tell(DayOf(KeyOf(*n)) + ": deleted in the vdir but changed here; its event is back.");
      return;
    }
    Both(w, *n, *f);
  }

  // Both sides changed an event differently: VESTA's text, then the vdir's.
  void Both(Work& w, const Record& n, const Record& f) {
    if (TextOf(n) == TextOf(f)) {
      w.Note = n;
      w.Write = n;
      w.FileConflict = true;
      Tell(DayOf(KeyOf(n)) + ": its choices were changed on both sides; VESTA's are kept.");
      return;
    }
    const Record merged = n + Crlf + ConflictLine + Crlf + TextOf(f);
    w.Note = merged;
    w.Write = merged;
    w.NoteConflict = w.FileConflict = true;
    Tell(DayOf(KeyOf(n)) + ": changed on both sides; both texts are kept in the note.");
  }

  // Notes that no sync has seen: each becomes an event of its own, or the
  // vdir's event with its UID or its very note when there is one already.
  void NewNotes() {
    std::map<std::pair<std::string, bool>, int> nth;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
      const std::optional<Record>& r = slots_[s].Before;
      if (!r || !Synced(*r)) continue;
      const bool yearly = FlagOf(*r) == '@' || FlagOf(*r) == '^';
      const int n = ++nth[{KeyOf(*r), yearly}];
      if (slots_[s].Group >= 0) continue;
      Group g;
      g.Key = KeyOf(*r);
      g.Slot = static_cast<int>(s);
      std::string uid = m_.UidFor(*r, n);
      int f = FileOfUid(uid);
      if (f >= 0 && !files_[f].Meaning) f = -1;
      if (f < 0) {
        // The same note with a UID of its own: a vdir made by an earlier
        // sync whose state is gone, or by another VESTA with the same notes.
        auto& same = byMeaning_[*r];
        while (!same.empty() && (claimed_[same.front()] || FileOfUid(files_[same.front()].Uid) != same.front()))
          same.erase(same.begin());
        if (!same.empty()) f = same.front();
      }
      Work w;
      if (f >= 0) {
        claimed_[f] = true;
        w.Uid = files_[f].Uid;
        w.Name = files_[f].Name;
        w.File = f;
        if (*files_[f].Meaning == *r) {
          w.Note = *r;
        } else {
          Both(w, *r, *files_[f].Meaning);
        }
      } else {
        for (int more = n + 1; uids_.count(uid) != 0; ++more) uid = m_.UidFor(*r, more);
        uids_.insert(uid);
        w.Uid = uid;
        w.Note = *r;
        w.Write = *r;
      }
      g.Members.push_back(std::move(w));
      Add(std::move(g));
    }
  }

  // Events that no note holds yet become notes as import makes them: joined
  // to the note keyed on their day when there is one, else a new note.
  void Arrivals() {
    std::vector<Work> arriving = std::move(moved_);
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (claimed_[i]) continue;
      const VdirFile& file = files_[i];
      if (file.Uid.empty() || !file.Meaning) {
        Tell(file.Name + ": " + (file.Why.empty() ? "no note can be made of it" : file.Why) +
             "; left as it is.");
        continue;
      }
      if (byUid_.find(file.Uid)->second != static_cast<int>(i)) {
        Tell(file.Name + ": another file has its UID; left as it is.");
        continue;
      }
      Work w;
      w.Uid = file.Uid;
      w.Name = file.Name;
      w.File = static_cast<int>(i);
      w.Note = file.Meaning;
      arriving.push_back(std::move(w));
    }
    std::sort(arriving.begin(), arriving.end(), [](const Work& a, const Work& b) { return a.Uid < b.Uid; });
    // The first note keyed on each day that still shows an event, where that day's events go.
    std::map<std::string, int> dayNote;
    for (const Slot& slot : slots_) {
      if (slot.Group >= 0 && Alive(groups_[slot.Group])) dayNote.emplace(groups_[slot.Group].Key, slot.Group);
    }
    for (Work& w : arriving) {
      const std::string key = KeyOf(*w.Note);
      int target = dayNote.count(key) ? dayNote[key] : -1;
      if (target < 0) {
        slots_.push_back(Slot{});
        Group g;
        g.Key = key;
        g.Slot = static_cast<int>(slots_.size()) - 1;
        target = dayNote[key] = Add(std::move(g));
      }
      Group& g = groups_[target];
      if (g.Pending) {
        // The note's lines are the user's to sort out; the event goes after them.
        Record& r = *slots_[g.Slot].After;
        r += Crlf + TextOf(*w.Note);
        g.Kept.NoteBase += Crlf + TextOf(*w.Note);
        g.Kept.Members.push_back(Member{w.Uid, w.Name, LinesOf(TextOf(*w.Note)), *w.Note});
      } else {
        g.Members.push_back(std::move(w));
      }
    }
  }

  bool Alive(const Group& g) const {
    if (g.Pending) return g.Slot >= 0 && slots_[g.Slot].After.has_value();
    for (const Work& w : g.Members) {
      if (w.Note) return true;
    }
    return false;
  }

  // Each note put together again from its events in an order that every
  // device finds from the UIDs alone: by the number of export's UIDs (1 for
  // the others), VESTA's before the others, then by UID. So a note's own
  // event comes first, events from elsewhere after it, and lines added
  // later after those.
  Outcome Finish() {
    Outcome out;
    std::vector<std::pair<int, Entry>> entries;  // slot, entry
    for (Group& g : groups_) {
      if (g.Pending) {
        entries.emplace_back(g.Slot, g.Kept);
        continue;
      }
      std::vector<Work> live;
      for (Work& w : g.Members) {
        if (w.Delete) {
          out.Deletes.push_back(files_[w.File].Name);
          ++out.Files.Deleted;
        }
        if (w.Note) live.push_back(std::move(w));
      }
      if (live.empty()) {
        if (g.Slot >= 0) slots_[g.Slot].After.reset();
        continue;
      }
      std::stable_sort(live.begin(), live.end(), [&](const Work& a, const Work& b) {
        const int nthA = m_.NoteNth(a.Uid, g.Key), nthB = m_.NoteNth(b.Uid, g.Key);
        const auto order = [](int nth) { return std::make_pair(std::max(nth, 1), nth == 0); };
        if (order(nthA) != order(nthB)) return order(nthA) < order(nthB);
        return a.Uid < b.Uid;
      });
      Entry e;
      e.Key = g.Key;
      std::string text;
      for (std::size_t i = 0; i < live.size(); ++i) {
        Work& w = live[i];
        if (i) text += Crlf;
        text += TextOf(*w.Note);
        Member mb{w.Uid, w.Name, LinesOf(TextOf(*w.Note)), {}};
        if (w.Write) {
          if (mb.File.empty() || (w.File < 0 && names_.count(mb.File) != 0)) {
            mb.File = FileNameFor(w.Uid, names_);
          }
          names_.insert(mb.File);
          out.Writes.push_back(FileWrite{mb.File, w.Uid, *w.Write});
          mb.FileBase = m_.ReadBack(*w.Write, w.Uid);
          if (w.FileConflict) {
            ++out.Files.Conflicts;
          } else if (w.File >= 0) {
            ++out.Files.Changed;
          } else {
            ++out.Files.Added;
          }
        } else {
          mb.FileBase = *files_[w.File].Meaning;
        }
        if (w.NoteConflict) slots_[g.Slot].Conflict = true;
        e.Members.push_back(std::move(mb));
      }
      // The note's choices are its first event's, as its file has them after
      // the sync: what VESTA chose has been written there, and every device
      // finds the same.
      const char flag = FlagOf(live[0].Write ? *live[0].Write : *files_[live[0].File].Meaning);
      e.NoteBase = g.Key + flag + text;
      slots_[g.Slot].After = e.NoteBase;
      entries.emplace_back(g.Slot, std::move(e));
    }

    // Where each note stands now: the how-manieth record with its key.
    std::map<int, int> ordOf;
    std::map<std::string, int> ords;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
      const Slot& slot = slots_[s];
      if (slot.After) {
        out.Table.push_back(*slot.After);
        if (Synced(*slot.After)) ordOf[static_cast<int>(s)] = ords[KeyOf(*slot.After)]++;
      }
      if (slot.Before != slot.After) out.TableChanged = true;
      if (slot.Before && !slot.After) {
        ++out.Notes.Deleted;
      } else if (slot.After && slot.Before != slot.After) {
        if (slot.Conflict) {
          ++out.Notes.Conflicts;
        } else if (slot.Before) {
          ++out.Notes.Changed;
        } else {
          ++out.Notes.Added;
        }
      }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [slot, e] : entries) {
      if (slot >= 0 && ordOf.count(slot)) {
        e.Key = KeyOf(*slots_[slot].After);
        e.Ord = ordOf[slot];
      }
      out.Next.push_back(std::move(e));
    }
    out.Told = std::move(told_);
    return out;
  }

  int Add(Group g) {
    groups_.push_back(std::move(g));
    const int gi = static_cast<int>(groups_.size()) - 1;
    if (groups_[gi].Slot >= 0) slots_[groups_[gi].Slot].Group = gi;
    return gi;
  }

  void Tell(std::string line) { told_.push_back(std::move(line)); }

  const std::vector<VdirFile>& files_;
  std::set<std::string> names_;
  const Mapping& m_;
  std::vector<Slot> slots_;
  std::map<std::pair<std::string, int>, int> identity_;  // key and ord -> slot
  std::map<std::string, int> byUid_;  // the first file with each UID
  std::map<std::string, int> unreadable_;  // files without a UID, by name
  std::map<Record, std::vector<int>> byMeaning_;
  std::vector<bool> claimed_;
  std::set<std::string> uids_;  // every UID in use: the vdir's and the state's
  std::vector<Group> groups_;
  std::vector<Work> moved_;
  std::vector<std::string> told_;
};

}  // namespace

std::string FileNameFor(const std::string& uid, const std::set<std::string>& names) {
  bool plain = !uid.empty() && uid[0] != '.' && uid.size() < 200;
  for (const char ch : uid) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                    ch == '_' || ch == '.' || ch == '-' || ch == '+' || ch == '@';
    if (!ok) plain = false;
  }
  std::string stem = uid;
  if (!plain) {
    // FNV-1a: a name that stays the same for the same UID.
    unsigned long long h = 14695981039346656037ull;
    for (const char ch : uid) {
      h ^= static_cast<unsigned char>(ch);
      h *= 1099511628211ull;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", h);
    stem = buf;
  }
  std::string name = stem + ".ics";
  for (int n = 2; names.count(name) != 0; ++n) name = stem + "-" + std::to_string(n) + ".ics";
  return name;
}

Outcome Compare(const std::vector<Record>& table, const std::vector<VdirFile>& files,
                const State& last, const std::set<std::string>& names, const Mapping& m) {
  return Comparison(table, files, names, m).Run(last);
}

}  // namespace syncdir
