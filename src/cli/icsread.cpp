#include "cli/icsread.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <unordered_set>

namespace cli {
namespace {

// A stretch of the file's lines, given to libical as one calendar: a piece
// after the first starts inside the file's VCALENDAR, a piece before the last
// ends inside it, so each gets the line it lacks.
struct Piece {
  std::size_t Begin = 0, End = 0;
  long FirstLine = 1;
  bool OpenCalendar = false, CloseCalendar = false;
};

struct PieceResult {
  bool Ok = true;
  long ErrorLine = 0;
  std::string Error;
  std::vector<EventNote> Events;
  long NotEvents = 0;
  long Roots = 0;
  std::vector<Component> Zones;
};

// Whether a content line's name (up to its first ";" or ":") is `name`.
bool NameIs(std::string_view line, std::string_view name) {
  const std::size_t end = line.find_first_of(";:");
  return end == name.size() && ::strncasecmp(line.data(), name.data(), end) == 0;
}

// A line as an error message quotes it: at most 60 characters, control bytes as "?".
std::string Quoted(std::string_view line) {
  std::string out;
  for (char ch : line.substr(0, 60)) out += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ? '?' : ch;
  if (line.size() > 60) out += "...";
  return "\"" + out + "\"";
}

// Where a content line's value starts: after the first ":" outside a quoted
// parameter value; npos when there is none.
std::size_t ValueStart(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i + 1;
  }
  return std::string_view::npos;
}

// Two ways in which libical 3.0's parser departs from the format, worked
// around line by line. It refuses a property with an empty value, which the
// format allows and many calendars write ("DESCRIPTION:"): the line is left
// out, as the property says nothing. And it strips the blanks at both ends of
// every value: in the two texts a note is made of, leading blanks go to it
// escaped ("\ " and "\t", which it reads as a blank and a tab) and trailing
// ones are followed by a lone backslash, which it drops.
enum class Fed { AsItIs, Escaped, LeftOut };
Fed Prepare(const std::string& line, std::string& escaped) {
  const std::size_t value = ValueStart(line);
  if (value == std::string::npos) return Fed::AsItIs;
  if (value == line.size()) return Fed::LeftOut;
  if (!NameIs(line, "SUMMARY") && !NameIs(line, "DESCRIPTION")) return Fed::AsItIs;
  auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  if (!blank(line[value]) && !blank(line.back())) return Fed::AsItIs;
  escaped.assign(line, 0, value);
  std::size_t i = value;
  for (; i < line.size() && blank(line[i]); ++i) escaped += line[i] == ' ' ? "\\ " : "\\t";
  escaped.append(line, i, std::string::npos);
  if (blank(escaped.back())) escaped += '\\';
  return Fed::Escaped;
}

bool IsEvent(std::string_view beginLine) {
  return beginLine.size() == 12 && ::strncasecmp(beginLine.data(), "BEGIN:VEVENT", 12) == 0;
}

// The properties of an event that its note is made from, and that sync-dir
// tells events apart by (ReadVEvent).
bool ReadFromEvents(std::string_view line) {
  for (const char* name : {"UID", "RECURRENCE-ID", "DTSTART", "DTEND", "DURATION", "SUMMARY", "DESCRIPTION",
                           "RRULE", "RDATE", "EXDATE", "X-VESTA-DISPLAY"})
    if (NameIs(line, name)) return true;
  return false;
}

// A finished top-level component: its events and zones are kept, the rest counted.
void Take(icalcomponent* root, PieceResult& r) {
  ++r.Roots;
  const icalcomponent_kind kind = icalcomponent_isa(root);
  if (kind == ICAL_VEVENT_COMPONENT) {
    r.Events.push_back(ReadVEvent(root));
  } else if (kind == ICAL_VCALENDAR_COMPONENT) {
    std::vector<icalcomponent*> zones;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
      switch (icalcomponent_isa(c)) {
        case ICAL_VEVENT_COMPONENT: r.Events.push_back(ReadVEvent(c)); break;
        case ICAL_VTIMEZONE_COMPONENT: zones.push_back(c); break;
        default: ++r.NotEvents;
      }
    }
    for (icalcomponent* z : zones) {
      icalcomponent_remove_component(root, z);
      r.Zones.emplace_back(z);
    }
  } else {
    ++r.NotEvents;
  }
  icalcomponent_free(root);
}

// Feeds one piece to libical a content line at a time, so that the first
// line its parser rejects is known by number.
void ParsePiece(std::string_view bytes, const Piece& piece, PieceResult& r) {
  icalparser* parser = icalparser_new();
  bool idle = true;  // no component open
  std::vector<std::pair<std::string, long>> open;  // BEGIN lines not yet closed
  std::string escaped;
  std::unordered_set<std::string> taken;
  auto fail = [&](long line, std::string what) {
    r.Ok = false;
    r.ErrorLine = line;
    r.Error = std::move(what);
    return false;
  };
  auto feed = [&](std::string& line, long number) {
    if (line.empty()) return true;
    if (std::memchr(line.data(), '\0', line.size())) return fail(number, "this line holds a NUL byte");
    const bool begin = NameIs(line, "BEGIN"), end = NameIs(line, "END");
    // libical's parser would complain on standard error.
    if (end && idle) return fail(number, "END without its BEGIN: " + Quoted(line));
    if (begin) open.emplace_back(line, number);
    if (end && !open.empty()) open.pop_back();
    // A line of an event that libical has taken before, word for word, for
    // a property no note is made from, would parse the same again and come
    // to nothing: it is passed over (the stamp that every event of an
    // export repeats, for one).
    const bool remembered = !begin && !end && !open.empty() && IsEvent(open.back().first) && !ReadFromEvents(line);
    if (remembered && taken.count(line) != 0) return true;
    const Fed fed = Prepare(line, escaped);
    if (fed == Fed::LeftOut) return true;
    icalcomponent* root = icalparser_add_line(parser, fed == Fed::Escaped ? escaped.data() : line.data());
    if (icalparser_get_state(parser) == ICALPARSER_ERROR) {
      if (root) icalcomponent_free(root);
      return fail(number, "this line does not parse: " + Quoted(line));
    }
    if (remembered) taken.insert(line);
    idle = root != nullptr;
    if (root) Take(root, r);
    return true;
  };

  std::string line;
  bool ok = true;
  if (piece.OpenCalendar) {
    line = "BEGIN:VCALENDAR";
    ok = feed(line, 0);
  }
  // Lines end in LF or CR LF; a line that starts with a blank or a tab
  // continues the one before (the format's folding).
  long number = piece.FirstLine, start = 0;
  bool have = false;
  for (std::size_t pos = piece.Begin; ok && pos < piece.End; ++number) {
    const void* nl = std::memchr(bytes.data() + pos, '\n', piece.End - pos);
    const std::size_t stop = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - bytes.data()) : piece.End;
    std::string_view physical = bytes.substr(pos, stop - pos);
    if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
    pos = nl ? stop + 1 : piece.End;
    if (have && !physical.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
      line.append(physical.substr(1));
      continue;
    }
    if (have) ok = feed(line, start);
    line.assign(physical);
    start = number;
    have = true;
  }
  if (ok && have) ok = feed(line, start);
  if (ok && piece.CloseCalendar) {
    line = "END:VCALENDAR";
    ok = feed(line, 0);
  }
  if (ok && !idle) {
    if (open.empty()) {
      fail(number - 1, "the file ends inside a component");
    } else {
      fail(open.back().second, Quoted(open.back().first) + " has no END");
    }
  }
  icalparser_free(parser);
}

// Cuts the file before top-level BEGIN:VEVENT lines of its VCALENDAR, about
// `target` bytes apart. The count of BEGIN and END lines that finds the top
// level is only a guide: a piece that libical rejects sends the whole file
// through once more in one piece.
std::vector<Piece> Plan(std::string_view bytes, std::size_t target) {
  std::vector<Piece> pieces(1);
  int depth = 0;
  long number = 1;
  std::size_t next = target;
  for (std::size_t pos = 0; pos < bytes.size(); ++number) {
    const void* nl = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
    const std::size_t stop = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - bytes.data()) : bytes.size();
    std::string_view line = bytes.substr(pos, stop - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t after = nl ? stop + 1 : bytes.size();
    const bool folded = after < bytes.size() && (bytes[after] == ' ' || bytes[after] == '\t');
    if (!line.empty() && (line[0] == 'B' || line[0] == 'b' || line[0] == 'E' || line[0] == 'e')) {
      if (NameIs(line, "BEGIN")) {
        if (depth == 1 && pos >= next && !folded && line.size() == 12 && ::strncasecmp(line.data(), "BEGIN:VEVENT", 12) == 0) {
          pieces.back().End = pos;
          pieces.back().CloseCalendar = true;
          Piece p;
          p.Begin = pos;
          p.FirstLine = number;
          p.OpenCalendar = true;
          pieces.push_back(p);
          next = pos + target;
        }
        ++depth;
      } else if (NameIs(line, "END")) {
        --depth;
      }
    }
    pos = after;
  }
  pieces.back().End = bytes.size();
  return pieces;
}

void Parse(std::string_view bytes, const std::vector<Piece>& pieces, std::vector<PieceResult>& results) {
  // libical sets up its UTC zone on first use; that happens here, before
  // the threads that all reach for it.
  icaltimezone_get_utc_timezone();
  results.clear();
  results.resize(pieces.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < pieces.size();) {
      // Filled apart and moved in once, so that no two threads write to
      // neighbouring results.
      PieceResult r;
      ParsePiece(bytes, pieces[i], r);
      results[i] = std::move(r);
    }
  };
  const std::size_t helpers = std::min<std::size_t>(pieces.size(), std::max(1u, std::thread::hardware_concurrency())) - 1;
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

}  // namespace

IcsFile ReadIcs(std::string_view bytes) {
  // Some writers start UTF-8 text with a byte order mark; it is no part of the first line.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Small pieces: libical's tree of a piece lives until the piece ends, and
  // threads whose memory keeps growing queue for the kernel's lock on the
  // address space.
  constexpr std::size_t kPieceBytes = 128 * 1024;
  std::vector<Piece> pieces = Plan(bytes, kPieceBytes);
  std::vector<PieceResult> results;
  Parse(bytes, pieces, results);
  const bool failed = std::any_of(results.begin(), results.end(), [](const PieceResult& r) { return !r.Ok; });
  if (failed && pieces.size() > 1) {
    pieces.assign(1, Piece{0, bytes.size(), 1, false, false});
    Parse(bytes, pieces, results);
  }

  IcsFile f;
  long roots = 0;
  for (PieceResult& r : results) {
    if (!r.Ok) {
      f.Ok = false;
      f.ErrorLine = r.ErrorLine;
      f.Error = std::move(r.Error);
      return f;
    }
    roots += r.Roots;
  }
  if (roots == 0) {
    f.Ok = false;
    f.ErrorLine = 1;
    f.Error = "the file holds no calendar";
    return f;
  }
  std::size_t total = 0;
  for (const PieceResult& r : results) total += r.Events.size();
  f.Events.reserve(total);
  f.Zones.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  for (PieceResult& r : results) {
    std::move(r.Events.begin(), r.Events.end(), std::back_inserter(f.Events));
    f.NotEvents += r.NotEvents;
    for (Component& z : r.Zones) icalcomponent_add_component(f.Zones.get(), z.release());
  }
  return f;
}

}  // namespace cli
