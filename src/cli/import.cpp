// vesta import: the events of an iCalendar file become notes on their days.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/icsread.h"
#include "notes/notes.h"
#include "notes/table.h"

namespace cli {
namespace {

// Turns the events of one calendar file into notes. The notes are opened first, then the whole
// input is read and parsed, and each event is either skipped, joined to the note of its day or
// added as a new note. The changes gather in memory and are saved once at the end, so input that
// does not parse leaves the notes as they were. Counts kept by reason along the way make up the
// closing summary.
constexpr const char* kHelp =
    "Usage: vesta [--file PATH] import FILE.ics\n"
    "Adds the events of FILE.ics (\"-\": standard input) to the notes. An all-day\n"
    "event becomes a note on its day; a timed one a note that starts with its local\n"
    "start time (\"14:30 \"). A yearly event makes an every-year note; any other\n"
    "repeat keeps its first date. Several events on one day are joined into its\n"
    "note, one a line, and a day that has a note gets them added after it: nothing\n"
    "is replaced. Events outside 1753-2078 are skipped. A file that does not parse\n"
    "is named with its line, and nothing is imported. Refused while an interactive\n"
    "VESTA has the notes open.\n";

// The whole file; "-" is standard input. A regular file is mapped rather
// than copied: a calendar of a million events is 170 MB.
class Input {
 public:
  ~Input() {
    if (map_) ::munmap(map_, size_);
  }
  // 0 or the errno of the failure.
  int Open(Command& cmd, const std::string& path) {
    if (path == "-") {
      copy_.assign(std::istreambuf_iterator<char>(cmd.io.In), std::istreambuf_iterator<char>());
      bytes_ = copy_;
      return cmd.io.In.bad() ? EIO : 0;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    // An empty file cannot be mapped, as mmap refuses a length of 0; it takes the read loop below,
    // as does a file that reports size 0 but has contents.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      size_ = static_cast<std::size_t>(st.st_size);
      void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      // The mapping outlasts its descriptor, which can be closed at once.
      if (p != MAP_FAILED) {
        ::close(fd);
        map_ = p;
        bytes_ = std::string_view(static_cast<const char*>(p), size_);
        return 0;
      }
    }
    // A pipe, a device, or a file that cannot be mapped: read to its end.
    std::size_t have = 0;
    for (;;) {
      // Keeps at least 64 KB free for each read and doubles the buffer, so long input is not
      // copied over and over: 65536 bytes, then 131072, then 262144 when reads fill it.
      if (copy_.size() < have + 65536) copy_.resize(std::max<std::size_t>(have + 65536, copy_.size() * 2));
      const ssize_t n = ::read(fd, copy_.data() + have, copy_.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Saved first, since close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return err;
      }
      if (n == 0) break;
      have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    copy_.resize(have);
    // Taken only now that the buffer has stopped growing, as a resize may move it.
    bytes_ = copy_;
    return 0;
  }
  // Points into the mapping or into copy_, so it is valid only while this object lives.
  std::string_view Bytes() const { return bytes_; }

 private:
  // Null unless the file was mapped, which tells the destructor whether there is anything to
  // unmap.
  void* map_ = nullptr;
  std::size_t size_ = 0;
  std::string copy_;
  std::string_view bytes_;
};

const char* Reason(Simplified why) {
  switch (why) {
    case Simplified::OtherRule: return "repeating other than yearly (first date kept)";
    case Simplified::EndingRule: return "yearly for a number of years (made every year)";
    case Simplified::ExtraDates: return "with extra or excluded dates (those left out)";
    case Simplified::SeveralDays: return "spanning several days (first day kept)";
    case Simplified::No: break;
  }
  return "";
}

const char* Reason(Skipped why) {
  switch (why) {
    case Skipped::NoStart: return "without a start date";
    case Skipped::OutsideYears: return "outside 1753-2078";
    case Skipped::NoText: return "without any text";
    case Skipped::NotAnEvent: return "not an event";
    case Skipped::No: break;
  }
  return "";
}

// "; 2 simplified: 1 ..., 1 ..." with the reasons in their order.
template <class Why>
std::string Part(const char* what, const std::vector<long>& byReason, std::initializer_list<Why> order) {
  // The total takes in every slot, also those that `order` does not list, so the caller zeroes the
  // slot for No first. Slots are indexed by enum value: counts 0, 1, 0, 1, 0 for Simplified give
  // "2 simplified: 1 yearly for a number of years (made every year), 1 spanning several days
  // (first day kept)", and all zeros give just "0 simplified".
  long total = 0;
  for (long n : byReason) total += n;
  std::string out = std::to_string(total) + " " + what;
  const char* sep = ": ";
  for (Why w : order) {
    const long n = byReason[static_cast<std::size_t>(w)];
    if (n == 0) continue;
    out += sep + std::to_string(n) + " " + Reason(w);
    sep = ", ";
  }
  return out;
}

}  // namespace

int Import(Command& cmd) {
  if (AskedForHelp(cmd, kHelp)) return Done;
  const Words w = ReadWords(cmd.Args, {}, {});
  if (!w.Error.empty()) return Usage(cmd, w.Error);
  if (w.Plain.size() != 1) return Usage(cmd, "give the one FILE.ics to read");
  const std::string& path = w.Plain[0];
  const std::string name = path == "-" ? "standard input" : path;

  Store s;
  if (const int status = OpenNotes(cmd, s, true); status != Done) return status;
  core::Calendar& c = s.Cal;

  IcsFile file;
  {
    Input input;
    if (const int err = input.Open(cmd, path); err != 0)
      return Fail(cmd, "could not read " + name + ": " + std::strerror(err));
    file = ReadIcs(input.Bytes());
  }
  if (!file.Ok)
    return Fail(cmd, name + ", line " + std::to_string(file.ErrorLine) + ": " + file.Error + "; nothing was imported");

  // The first note keyed on each day, where that day's events go.
  std::vector<int> dayNote(static_cast<std::size_t>(core::MaxSerial - core::MinSerial + 1), 0);
  // Walks from the last note down, so that of several notes on one day the lowest number is
  // written last and stays. A slot of 0 means the day has no note, as notes count from 1.
  for (int n = c.NoteCount; n >= 1; --n) {
    const core::NoteDate& d = c.NoteIndex[n];
    if (d.Year == 0) continue;
    const core::DaySerial day = core::DateSerial(d.Year, d.Month, d.Day);
    if (c.NoteTable[n].compare(0, 5, notes::NoteKey(day)) == 0) dayNote[static_cast<std::size_t>(day - core::MinSerial)] = n;
  }

  ::tzset();  // the local time zone as the environment names it now
  // One slot for each value of the two enums; a value added to either needs a longer vector.
  std::vector<long> simplified(5, 0), skipped(5, 0);
  skipped[static_cast<std::size_t>(Skipped::NotAnEvent)] = file.NotEvents;
  long created = 0, joined = 0;
  PcText converted;
  for (const EventNote& e : file.Events) {
    const DayNote d = Place(e, file.Zones.get());
    if (d.Skip != Skipped::No) {
      ++skipped[static_cast<std::size_t>(d.Skip)];
      continue;
    }
    ++simplified[static_cast<std::size_t>(d.Why)];
    AddCounts(converted, e.Text);
    // A reference into dayNote, so the number of a note added below is stored for its day and
    // later events of that day join it. The numbers in dayNote must stay true while notes are
    // replaced and added.
    int& n = dayNote[static_cast<std::size_t>(d.Day - core::MinSerial)];
    if (n != 0) {
      // The note keeps its own key and flag; the event's every-year and display choices are not
      // applied to it.
      std::string record(c.NoteTable[static_cast<std::size_t>(n)]);
      // The first 6 characters are the 5 of the key and the flag. A longer record has text, so the
      // event starts a new line: "Dentist" joined by a 14:30 "Call" becomes "Dentist", CR LF,
      // "14:30 Call".
      if (record.size() > 6) record += "\r\n";
      (record += d.Time) += e.Text.Bytes;
      notes::ReplaceNote(c, n, std::move(record));
      ++joined;
    } else {
      std::string record = notes::NoteKey(d.Day);
      record.reserve(6 + d.Time.size() + e.Text.Bytes.size());
      ((record += FlagFor(d.EveryYear, d.Display)) += d.Time) += e.Text.Bytes;
      n = notes::AddNote(c, std::move(record));
      ++created;
    }
  }
  // Events imported without loss were counted here too; cleared so that they do not swell the
  // total in Part.
  simplified[static_cast<std::size_t>(Simplified::No)] = 0;

  // When every event was skipped, nothing is saved.
  if (created + joined > 0) {
    if (const int status = SaveNotes(cmd, s); status != Done) return status;
  }
  std::string summary = name + ": " + std::to_string(created + joined) + " imported (" +
                        Counted(created, "new note", "new notes") + ", " + std::to_string(joined) +
                        " joined to a note of their day); " +
                        Part("simplified", simplified,
                             {Simplified::OtherRule, Simplified::EndingRule, Simplified::ExtraDates,
                              Simplified::SeveralDays}) +
                        "; " +
                        Part("skipped", skipped,
                             {Skipped::NoStart, Skipped::OutsideYears, Skipped::NoText, Skipped::NotAnEvent}) +
                        ".";
  if (const std::string note = ConversionNote(converted); !note.empty()) summary += " " + note;
  cmd.io.Out << summary << '\n';
  return Done;
}

}  // namespace cli
