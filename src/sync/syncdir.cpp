/*
 * Runs the sync-dir command: it loads the notes, the stored state and the vdir, has Compare work
 * out the outcome, and then carries that out. All three are read before the first event file is
 * written. The changes go out in a fixed order, vdir files, then notes, then state, and a failed
 * write or delete ends the command there, so the stored state moves on only after both sides have.
 */
#include "sync/syncdir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "cli/text.h"
#include "notes/notes.h"
#include "notes/table.h"
#include "sync/compare.h"
#include "sync/files.h"
#include "sync/state.h"
#include "sync/vdir.h"

namespace syncdir {
namespace {

constexpr const char* kHelp =
    "Usage: vesta [--file PATH] sync-dir DIR\n"
    "Brings the notes and the vdir DIR (a directory with one .ics file per event,\n"
    "such as vdirsyncer keeps in step with a CalDAV calendar) into step, both ways.\n"
    "A note or event changed or deleted on one side only is changed or deleted on\n"
    "the other; when both sides changed one, the note keeps both texts, the vdir's\n"
    "after a line that says so, and nothing that either side changed is deleted.\n"
    "Events made elsewhere become notes as import makes them, several on one day\n"
    "joined into that day's note, one a line, each still a file of its own. What\n"
    "both sides held at the last sync is kept beside the notes file, in CAL.DAT.sync.\n"
    "Refused while an interactive VESTA has the notes open.\n"
    "With vdirsyncer: vdirsyncer sync && vesta sync-dir DIR && vdirsyncer sync\n";

// A Tally of 1, 0, 2, 0 for "vdir" gives "vdir: 1 added, 0 changed, 2 deleted, " and then the
// count of conflicts.
std::string Side(const char* name, const Tally& t) {
  return std::string(name) + ": " + std::to_string(t.Added) + " added, " + std::to_string(t.Changed) +
         " changed, " + std::to_string(t.Deleted) + " deleted, " + cli::Counted(t.Conflicts, "conflict", "conflicts");
}

}  // namespace

int SyncDir(cli::Command& cmd) {
  if (cli::AskedForHelp(cmd, kHelp)) return cli::Done;
  const cli::Words w = cli::ReadWords(cmd.Args, {}, {});
  if (!w.Error.empty()) return cli::Usage(cmd, w.Error);
  if (w.Plain.size() != 1) return cli::Usage(cmd, "give the one DIR to sync with");
  const std::string& given = w.Plain[0];

  cli::Store s;
  if (const int status = cli::OpenNotes(cmd, s, true); status != cli::Done) return status;

  std::error_code ec;
  // DIR must exist before canonical can resolve it. canonical sets ec anew, so a creation that
  // failed shows up there or in the directory test.
  std::filesystem::create_directories(given, ec);
  // The resolved path is the key into the state, so DIR given relatively or through a symbolic
  // link finds the same entry.
  const std::string dir = std::filesystem::canonical(given, ec).string();
  if (ec || !std::filesystem::is_directory(dir, ec)) return cli::Fail(cmd, given + " is not a directory");

  const std::string statePath = StatePath(s.Where.File);
  StateFile states;
  std::string error;
  if (const int err = ReadState(statePath, states, error); err != 0)
    return cli::Fail(cmd, statePath + ": " + (err == EINVAL ? error : std::strerror(err)));
  // Taken before states[dir] below can add an entry, so a first sync with a vdir counts as a
  // change even when there was nothing to sync.
  const std::string stateBefore = StateToText(states);

  Listing vdir;
  if (const int err = ReadVdir(dir, vdir); err != 0)
    return cli::Fail(cmd, "could not read " + given + ": " + std::strerror(err));

  core::Calendar& c = s.Cal;
  std::vector<Record> table;
  // NoteTable is counted from 1. The copy keeps the table's order, which is what tells records
  // with the same key apart.
  for (int n = 1; n <= c.NoteCount; ++n) table.emplace_back(c.NoteTable[static_cast<std::size_t>(n)]);
  const Outcome o = Compare(table, vdir.Files, states[dir], vdir.Names, IcalMapping());

  // The vdir first: should anything below fail, the next sync finds the
  // files already as the notes will be and finishes the work.
  for (const FileWrite& f : o.Writes) {
    if (const int err = WriteAtomically(dir + "/" + f.Name, EventFile(f.Note, f.Uid)); err != 0)
      return cli::Fail(cmd, "could not write " + dir + "/" + f.Name + ": " + std::strerror(err));
  }
  for (const std::string& name : o.Deletes) {
    // A file that is already gone is as good as deleted.
    if (::unlink((dir + "/" + name).c_str()) != 0 && errno != ENOENT)
      return cli::Fail(cmd, "could not delete " + dir + "/" + name + ": " + std::strerror(errno));
  }
  if (!o.Writes.empty() || !o.Deletes.empty()) SyncDirectory(dir);

  if (o.TableChanged) {
    notes::SetNotes(c, o.Table);
    if (const int status = cli::SaveNotes(cmd, s); status != cli::Done) return status;
  }

  // Comes last because the state says what both sides hold. Were it stored and the notes then not
  // saved, the next comparison would take the old notes for new edits.
  states[dir] = o.Next;
  if (const std::string text = StateToText(states); text != stateBefore) {
    if (const int err = WriteAtomically(statePath, text); err != 0)
      return cli::Fail(cmd, "could not write " + statePath + ": " + std::strerror(err));
  }

  // Printed after the writes, so a run that stopped early reports no counts.
  for (const std::string& line : o.Told) cmd.io.Out << line << '\n';
  cmd.io.Out << Side("notes", o.Notes) << "; " << Side("vdir", o.Files) << '\n';
  return cli::Done;
}

}  // namespace syncdir
