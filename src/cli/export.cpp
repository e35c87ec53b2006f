// vesta export: every note as an all-day event in an iCalendar file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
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

// The whole file beside its name first, then renamed over it, so that a
// failed export never leaves half a calendar under the name.
int WriteFile(const std::string& path, const std::vector<std::string>& parts) {
  const std::string tmp = path + ".vesta-" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int err = 0;
  for (const std::string& part : parts) {
    if ((err = WriteAll(fd, part)) != 0) break;
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(tmp.c_str());
  return err;
}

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

  // The UIDs, in one pass: a key and choice seen before gets its number.
  const std::size_t count = static_cast<std::size_t>(c.NoteCount);
  std::vector<std::string> uids(count + 1);
  std::vector<int> seen(static_cast<std::size_t>(core::MaxSerial - core::MinSerial + 1) * 2, 0);
  std::map<std::string, int> seenOther;  // keys not written the usual way
  long noDate = 0, noText = 0, sharing = 0;
  std::vector<int> firstOfDay(static_cast<std::size_t>(core::MaxSerial - core::MinSerial + 1), 0);
  for (std::size_t n = 1; n <= count; ++n) {
    const std::string& record = c.NoteTable[n];
    const core::NoteDate& d = c.NoteIndex[n];
    if (d.Year == 0) {
      ++noDate;
      continue;
    }
    if (record.size() <= 6) {
      ++noText;
      continue;
    }
    const bool every = IsEveryYear(notes::NoteFlagOf(record));
    const core::DaySerial day = core::DateSerial(d.Year, d.Month, d.Day);
    const std::string key = record.substr(0, 5);
    int& slot = key == notes::NoteKey(day)
                    ? seen[static_cast<std::size_t>(day - core::MinSerial) * 2 + (every ? 1 : 0)]
                    : seenOther[key + (every ? "@" : "*")];
    uids[n] = NoteUid(key, every, ++slot);
    int& first = firstOfDay[static_cast<std::size_t>(day - core::MinSerial)];
    if (first == 0) {
      first = static_cast<int>(n);
    } else {
      ++sharing;
    }
  }

  if (const SyncedUids synced = ReadSyncedUids(s.Where.File); !synced.empty()) {
    std::map<std::string, int> ords;
    for (std::size_t n = 1; n <= count; ++n) {
      if (uids[n].empty()) continue;
      const std::string key = c.NoteTable[n].substr(0, 5);
      const auto it = synced.find({key, ords[key]++});
      if (it != synced.end()) uids[n] = it->second;
    }
  }

  icaltimetype stamp = icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
  std::string head, tail;
  Frame(head, tail);

  // The events, printed by libical side by side in stretches of the table,
  // and written in table order.
  const std::size_t workers = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t stretches = count < 4096 ? 1 : std::min<std::size_t>(workers * 4, count / 1024);
  std::vector<std::string> parts(stretches + 2);
  parts.front() = head;
  parts.back() = tail;
  long written = 0;
  std::vector<long> writtenIn(stretches, 0);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t k; (k = next++) < stretches;) {
      const std::size_t from = 1 + count * k / stretches, to = 1 + count * (k + 1) / stretches;
      std::string& out = parts[k + 1];
      for (std::size_t n = from; n < to; ++n) {
        if (uids[n].empty()) continue;
        Component e = NoteToVEvent(c.NoteTable[n], uids[n], stamp);
        if (!e) continue;
        char* text = icalcomponent_as_ical_string_r(e.get());
        out += text;
        std::free(text);
        ++writtenIn[k];
      }
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < std::min(workers, stretches); ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (long n : writtenIn) written += n;

  std::ostream* said = &cmd.io.Out;
  if (path == "-") {
    for (const std::string& part : parts) cmd.io.Out << part;
    cmd.io.Out.flush();
    if (!cmd.io.Out) return Fail(cmd, "could not write the calendar to standard output");
    said = &cmd.io.Err;
  } else if (const int err = WriteFile(path, parts); err != 0) {
    return Fail(cmd, "could not write " + path + ": " + std::strerror(err));
  }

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
