// vesta export: every note as an all-day event in an iCalendar file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <condition_variable>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "cli/command.h"
#include "cli/ical.h"
#include "notes/notes.h"

namespace cli {
namespace {

constexpr const char* kHelp =
    "Usage: vesta [--file PATH] export FILE.ics\n"
    "Writes every note to FILE.ics (\"-\": standard output) as an all-day event:\n"
    "SUMMARY its first line, DESCRIPTION its whole text, RRULE:FREQ=YEARLY for an\n"
    "every-year note and X-VESTA-DISPLAY:FALSE for a hidden one. Notes whose key\n"
    "gives no date are skipped and counted; holidays are not exported.\n";

// The calendar's first lines and its last, as libical writes an empty one.
void Frame(std::string& head, std::string& tail) {
  Component cal = NewCalendar();
  char* text = icalcomponent_as_ical_string_r(cal.get());
  head = text;
  std::free(text);
  const std::size_t end = head.rfind("END:VCALENDAR");
  tail = head.substr(end);
  head.resize(end);
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Where the calendar goes: standard output, or a new file beside the named
// one that takes the name once complete, so that a failed export never
// leaves half a calendar under the name.
class Output {
 public:
  Output(Command& cmd, const std::string& path) : cmd_(cmd), path_(path) {
    if (path_ == "-") return;
    tmp_ = path_ + ".vesta-" + std::to_string(::getpid());
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) err_ = errno;
  }
  ~Output() {
    if (fd_ >= 0) ::close(fd_);
    if (!tmp_.empty() && !renamed_) ::unlink(tmp_.c_str());
  }
  void Write(std::string_view bytes) {
    if (path_ == "-") {
      cmd_.io.Out << bytes;
    } else if (err_ == 0) {
      err_ = WriteAll(fd_, bytes);
    }
  }
  int Finish() {
    if (path_ == "-") {
      cmd_.io.Out.flush();
      return cmd_.io.Out ? Done : Fail(cmd_, "could not write the calendar to standard output");
    }
    if (err_ == 0 && ::close(fd_) != 0) err_ = errno;
    fd_ = -1;
    // The old file goes first: ext4 writes a file renamed over another out
    // to the disk there and then, seconds for a large calendar.
    if (err_ == 0 && ::unlink(path_.c_str()) != 0 && errno != ENOENT) err_ = errno;
    if (err_ == 0 && ::rename(tmp_.c_str(), path_.c_str()) != 0) err_ = errno;
    if (err_ != 0) return Fail(cmd_, "could not write " + path_ + ": " + std::strerror(err_));
    renamed_ = true;
    return Done;
  }

 private:
  Command& cmd_;
  std::string path_, tmp_;
  int fd_ = -1;
  int err_ = 0;
  bool renamed_ = false;
};

}  // namespace

int Export(Command& cmd) {
  if (AskedForHelp(cmd, kHelp)) return Done;
  const Words w = ReadWords(cmd.Args, {}, {});
  if (!w.Error.empty()) return Usage(cmd, w.Error);
  if (w.Plain.size() != 1) return Usage(cmd, "give the one FILE.ics to write");
  const std::string& path = w.Plain[0];

  Store s;
  if (const int status = OpenNotes(cmd, s, false); status != Done) return status;
  const core::Calendar& c = s.Cal;

  // The number of each note among those of its day and choice, in one pass:
  // its UID is made from its key, its choice and that number.
  const std::size_t count = static_cast<std::size_t>(c.NoteCount);
  const std::size_t days = static_cast<std::size_t>(core::MaxSerial - core::MinSerial + 1);
  std::vector<int> nth(count + 1, 0);
  std::vector<int> onDay(days, 0), ofChoice(2 * days, 0);
  long noDate = 0, noText = 0, sharing = 0;
  for (std::size_t n = 1; n <= count; ++n) {
    const core::NoteDate& d = c.NoteIndex[n];
    if (d.Year == 0) {
      ++noDate;
      continue;
    }
    if (c.NoteTable[n].size() <= 6) {
      ++noText;
      continue;
    }
    const auto day = static_cast<std::size_t>(core::DateSerial(d.Year, d.Month, d.Day) - core::MinSerial);
    if (onDay[day]++ > 0) ++sharing;
    nth[n] = ++ofChoice[2 * day + (IsEveryYear(notes::NoteFlagOf(c.NoteTable[n])) ? 1 : 0)];
  }

  // A note that sync-dir has synced keeps the UID its event has in the vdir.
  std::vector<std::string> synced;
  if (const SyncedUids known = ReadSyncedUids(s.Where.File); !known.empty()) {
    synced.resize(count + 1);
    std::map<std::string, int> ords;
    for (std::size_t n = 1; n <= count; ++n) {
      if (nth[n] == 0) continue;
      const std::string key(c.NoteTable[n].substr(0, 5));
      const auto it = known.find({key, ords[key]++});
      if (it != known.end()) synced[n] = it->second;
    }
  }

  const icaltimetype stamp = icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
  std::string head, tail;
  Frame(head, tail);

  // The events, printed by libical side by side in stretches of the table;
  // meanwhile this thread writes each stretch, in table order, as it is done.
  const std::size_t workers = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t stretches = count < 4096 ? 1 : std::min<std::size_t>(workers * 8, count / 1024);
  struct Stretch {
    std::string text;
    long events = 0;
    bool done = false;
  };
  std::vector<Stretch> made(stretches);
  std::mutex m;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    NoteEvent event(stamp);
    for (std::size_t k; (k = next++) < stretches;) {
      const std::size_t from = 1 + count * k / stretches, to = 1 + count * (k + 1) / stretches;
      Stretch s;
      for (std::size_t n = from; n < to; ++n) {
        if (nth[n] == 0) continue;
        const std::string_view record = c.NoteTable[n];
        const bool known = !synced.empty() && !synced[n].empty();
        if (!event.Fill(std::string(record), known ? synced[n]
                                      : NoteUid(std::string_view(record).substr(0, 5),
                                                IsEveryYear(notes::NoteFlagOf(record)), nth[n])))
          continue;
        char* text = icalcomponent_as_ical_string_r(event.Get());
        s.text += text;
        std::free(text);
        ++s.events;
      }
      s.done = true;
      std::lock_guard<std::mutex> hold(m);
      made[k] = std::move(s);
      ready.notify_all();
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::min(workers, stretches); ++i) threads.emplace_back(work);

  Output output(cmd, path);
  output.Write(head);
  long written = 0;
  for (std::size_t k = 0; k < stretches; ++k) {
    std::string text;
    {
      std::unique_lock<std::mutex> hold(m);
      ready.wait(hold, [&] { return made[k].done; });
      text = std::move(made[k].text);
      written += made[k].events;
    }
    output.Write(text);
  }
  for (std::thread& t : threads) t.join();
  output.Write(tail);
  if (const int status = output.Finish(); status != Done) return status;

  std::ostream* said = path == "-" ? &cmd.io.Err : &cmd.io.Out;
  std::string summary = "Exported " + Counted(written, "note", "notes") + " to " + (path == "-" ? "standard output" : path) + ".";
  if (noDate + noText > 0) {
    summary += " Skipped " + std::to_string(noDate + noText) + ":";
    if (noDate > 0) summary += " " + std::to_string(noDate) + " whose key gives no date" + (noText > 0 ? "," : "");
    if (noText > 0) summary += " " + std::to_string(noText) + " without text";
    summary += ".";
  }
  if (sharing > 0)
    summary += " " + Counted(sharing, "note shares its day", "notes share their day") +
               " with another; importing the file joins them.";
  *said << summary << '\n';
  return Done;
}

}  // namespace cli
