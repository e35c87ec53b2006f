// vesta add: stores a note on a day, as the Notepad's OK would, and saves.
#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/text.h"
#include "notes/notes.h"
#include "notes/table.h"

namespace cli {
namespace {

constexpr const char* kHelp =
    "Usage: vesta [--file PATH] add DATE TEXT [--every-year] [--hidden] [--replace]\n"
    "Stores TEXT as the note of DATE (YYYY-MM-DD). When DATE already has a note,\n"
    "TEXT is added after it on a new line and the note keeps its own choices;\n"
    "--replace stores TEXT and the choices given in its place. --every-year makes\n"
    "the note come back on that day every year; --hidden keeps its words off the\n"
    "month view. Only the note keyed on DATE itself is changed, never an every-year\n"
    "note of another year. Refused while an interactive VESTA has the notes open.\n";

}  // namespace

// The words are checked in full before OpenNotes, so a usage error neither takes the lock nor
// loads a note. After that the note changes in the calendar in memory, and SaveNotes at the end
// puts it on disk.
int Add(Command& cmd) {
  if (AskedForHelp(cmd, kHelp)) return Done;
  const Words w = ReadWords(cmd.Args, {"--every-year", "--hidden", "--replace"}, {});
  if (!w.Error.empty()) return Usage(cmd, w.Error);
  if (w.Plain.size() != 2)
    return Usage(cmd, w.Plain.size() < 2 ? "give the DATE and the TEXT" : "give one TEXT (quote a text with blanks)");
  core::DaySerial day = 0;
  std::string error;
  if (!ParseDate(w.Plain[0], day, error)) return Usage(cmd, error);
  const PcText text = Utf8ToNoteText(w.Plain[1]);
  if (text.Bytes.empty()) return Usage(cmd, "the TEXT is empty");
  const bool everyYear = w.Flags.count("--every-year") != 0;
  const bool display = w.Flags.count("--hidden") == 0;
  const bool replace = w.Flags.count("--replace") != 0;

  Store s;
  if (const int status = OpenNotes(cmd, s, true); status != Done) return status;
  core::Calendar& c = s.Cal;

  const std::string key = notes::NoteKey(day);
  const char flag = FlagFor(everyYear, display);
  int found = 0;
  // A record is five characters of key, one flag and then the text, so a match needs at least six
  // characters. The search stops at the first record with the key; 0 means none, since the table
  // counts from 1.
  for (int n = 1; n <= c.NoteCount && found == 0; ++n)
    if (c.NoteTable[n].substr(0, 5) == key && c.NoteTable[n].size() >= 6) found = n;

  std::string said;
  if (found == 0) {
    notes::AddNote(c, key + flag + text.Bytes);
    said = "Stored a new note on " + LongDate(day) + ".";
  } else if (replace) {
    notes::ReplaceNote(c, found, key + flag + text.Bytes);
    said = "Replaced the note of " + LongDate(day) + ".";
  } else {
    std::string record(c.NoteTable[found]);
    // A record of six characters has no text yet and takes the new one without a break. Otherwise
    // "Call" and "Pay" become "Call\r\nPay"; key and flag stay as they were.
    if (record.size() > 6) record += "\r\n";
    record += text.Bytes;
    notes::ReplaceNote(c, found, record);
    said = "Added to the note of " + LongDate(day) + ".";
    // Said when the words asked for choices other than the note's; a bare add to an every-year
    // note stays silent.
    if (notes::NoteFlagOf(record) != flag && (everyYear || !display))
      said += " It keeps its own choices; --replace changes them.";
  }
  if (const std::string note = ConversionNote(text); !note.empty()) said += " " + note;

  // The message waits for the save, so a failed one never claims that the note was stored.
  if (const int status = SaveNotes(cmd, s); status != Done) return status;
  cmd.io.Out << said << '\n';
  return Done;
}

}  // namespace cli
