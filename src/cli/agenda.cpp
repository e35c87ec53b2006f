// vesta agenda: the coming days as the month view shows them, one block a day.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/text.h"
#include "core/holidays.h"
#include "notes/notes.h"
#include "sys/errors.h"

namespace cli {
namespace {

constexpr const char* kHelp =
    "Usage: vesta [--file PATH] agenda [--days N] [--from DATE]\n"
    "Shows each day from today, or from DATE (YYYY-MM-DD), for N days (7 unless\n"
    "given): its long date, its holiday and the notes that show on it in the month\n"
    "view, every-year notes included and hidden notes marked [hidden]. Days with\n"
    "neither are left out. On a terminal it uses the month view's colours.\n";

// The month view's colours, as numbers of the PC palette.
constexpr int TodayColour = 12;    // light red
constexpr int HolidayColour = 9;   // light blue
constexpr int NoteColour = 11;     // light cyan: the day number of a day with a note
constexpr int WordsColour = 8;     // dark grey

// A PC colour as the terminal's SGR code: the low three bits in PC order are
// blue, green, red, the reverse of the terminal's; 8 is the bright half.
std::string Sgr(int pc) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return "\x1b[" + std::to_string((pc & 8 ? 90 : 30) + kAnsi[pc & 7]) + "m";
}

// A caption's lines (joined by character 13 for the day cell) as one line:
// "Independ-" and "ence Day" make "Independence Day".
std::string CaptionLine(const std::string& caption) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = caption.find('\r', start);
    const std::string line = caption.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    if (!out.empty() && out.back() == '-') {
      out.pop_back();
    } else if (!out.empty()) {
      out += ' ';
    }
    out += line;
    if (cr == std::string::npos) break;
    start = cr + 1;
  }
  return out;
}

struct Printer {
  std::ostream& out;
  bool colour;
  void Line(const std::string& text, int pc) {
    if (colour) {
      out << Sgr(pc) << text << "\x1b[0m\n";
    } else {
      out << text << '\n';
    }
  }
};

}  // namespace

int Agenda(Command& cmd) {
  if (AskedForHelp(cmd, kHelp)) return Done;
  const Words w = ReadWords(cmd.Args, {}, {"--days", "--from"});
  if (!w.Error.empty()) return Usage(cmd, w.Error);
  if (!w.Plain.empty()) return Usage(cmd, "unexpected word " + w.Plain[0]);

  long days = 7;
  if (auto it = w.Values.find("--days"); it != w.Values.end()) {
    const std::string& n = it->second;
    days = 0;
    for (char ch : n) {
      if (ch < '0' || ch > '9' || days > core::MaxSerial - core::MinSerial) {
        days = 0;
        break;
      }
      days = days * 10 + (ch - '0');
    }
    if (n.empty() || days < 1) return Usage(cmd, "--days takes a whole number of days from 1 on, not \"" + n + "\"");
  }

  core::DaySerial today = 0;
  bool todayKnown = true;
  try {
    today = core::Today(cmd.io.Clock);
  } catch (const rt::RuntimeError&) {
    todayKnown = false;
  }
  core::DaySerial from = today;
  if (auto it = w.Values.find("--from"); it != w.Values.end()) {
    std::string error;
    if (!ParseDate(it->second, from, error)) return Usage(cmd, error);
  } else if (!todayKnown) {
    return Fail(cmd, "today lies outside the calendar's years, 1753-2078; give --from DATE");
  }
  const core::DaySerial last = static_cast<core::DaySerial>(std::min<long>(from + days - 1, core::MaxSerial));

  Store s;
  if (const int status = OpenNotes(cmd, s, false); status != Done) return status;
  const core::Calendar& c = s.Cal;

  // One pass over the table files each note under the days it shows on:
  // a dated note under its own day, an every-year note under its month and day.
  const core::CivilDate first = core::DateOf(from), end = core::DateOf(last);
  auto inRange = [&](const core::NoteDate& d) {
    const auto key = [](int y, int m, int dd) { return (y * 16 + m) * 32 + dd; };
    const int k = key(d.Year, d.Month, d.Day);
    return k >= key(first.Year, first.Month, first.Day) && k <= key(end.Year, end.Month, end.Day);
  };
  std::vector<std::vector<int>> dated(static_cast<std::size_t>(last - from + 1));
  std::vector<std::vector<int>> yearly(12 * 31);
  for (int n = 1; n <= c.NoteCount; ++n) {
    const core::NoteDate& d = c.NoteIndex[n];
    if (d.Year == 0) continue;
    if (IsEveryYear(notes::NoteFlagOf(c.NoteTable[n]))) {
      yearly[static_cast<std::size_t>((d.Month - 1) * 31 + d.Day - 1)].push_back(n);
    } else if (inRange(d)) {
      dated[static_cast<std::size_t>(core::DateSerial(d.Year, d.Month, d.Day) - from)].push_back(n);
    }
  }

  core::Calendar h;
  core::FillFixedHolidays(h);
  Printer p{cmd.io.Out, cmd.io.OutIsTerminal};
  bool firstBlock = true;
  std::vector<int> shown;
  for (core::DaySerial day = from; day <= last; ++day) {
    const core::CivilDate d = core::DateOf(day);
    if (h.CurYear != d.Year) {
      h.CurYear = d.Year;
      core::SetMovableHolidays(h);
    }
    const std::string& caption = h.HolidayTable[d.Month][d.Day];
    const auto& mine = dated[static_cast<std::size_t>(day - from)];
    const auto& every = yearly[static_cast<std::size_t>((d.Month - 1) * 31 + d.Day - 1)];
    if (caption.empty() && mine.empty() && every.empty()) continue;
    // Table order, as the month view goes through the notes.
    shown.clear();
    std::merge(mine.begin(), mine.end(), every.begin(), every.end(), std::back_inserter(shown));

    const bool isToday = todayKnown && day == today;
    if (!firstBlock) cmd.io.Out << '\n';
    firstBlock = false;
    p.Line(LongDate(day), isToday ? TodayColour : shown.empty() ? HolidayColour : NoteColour);
    if (!caption.empty()) p.Line("  " + NoteTextToUtf8(CaptionLine(caption)), isToday ? TodayColour : HolidayColour);
    for (int n : shown) {
      const std::string_view record = c.NoteTable[n];
      const std::string text = NoteTextToUtf8(notes::NoteTextOf(record));
      std::string lead = IsDisplayed(notes::NoteFlagOf(record)) ? "  " : "  [hidden] ";
      std::size_t start = 0;
      for (;;) {
        const std::size_t nl = text.find('\n', start);
        p.Line(lead + text.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
               isToday ? TodayColour : WordsColour);
        if (nl == std::string::npos) break;
        start = nl + 1;
        lead = "    ";
      }
    }
  }
  return Done;
}

}  // namespace cli
