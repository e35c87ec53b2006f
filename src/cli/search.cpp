// vesta search: every note whose text holds a word, in date order.
#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/text.h"
#include "core/dates.h"
#include "notes/notes.h"

namespace cli {
namespace {

constexpr const char* kHelp =
    "Usage: vesta [--file PATH] search TEXT\n"
    "Lists every note whose text contains TEXT, upper and lower case alike for the\n"
    "letters A to Z, hidden notes included: its date (YYYY-MM-DD, with \"every year\"\n"
    "for an every-year note) and the note's first line, in date order.\n";

// Whether `needle` (already folded) stands in `hay`, the letters A-Z matched
// in either case. Candidates are the places of the needle's first byte in
// either case, each found once by memchr.
bool ContainsFolded(std::string_view hay, const std::string& needle) {
  // The needle must hold at least one byte, which Search checks before it calls: with n at 0,
  // limit would be one past the end of hay and memchr would read beyond it.
  const std::size_t n = needle.size();
  if (hay.size() < n) return false;
  // With 10 bytes of hay and a needle of 3, limit is 8: the last start is 7, and the comparison
  // below reaches 7 + 2 = 9, the last byte.
  const std::size_t limit = hay.size() - n + 1;  // candidate starts are below it
  auto find = [&](char ch, std::size_t from) {
    if (from >= limit) return std::string_view::npos;
    const void* p = std::memchr(hay.data() + from, ch, limit - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - hay.data()) : std::string_view::npos;
  };
  const char lower = needle[0];
  const bool letter = lower >= 'a' && lower <= 'z';
  const char upper = letter ? static_cast<char>(lower - 'a' + 'A') : lower;
  std::size_t nextLower = find(lower, 0);
  std::size_t nextUpper = letter ? find(upper, 0) : std::string_view::npos;
  for (;;) {
    const std::size_t at = std::min(nextLower, nextUpper);
    if (at == std::string_view::npos) return false;
    std::size_t k = 1;
    while (k < n && FoldAscii(hay[at + k]) == needle[k]) ++k;
    if (k == n) return true;
    // Only the search that gave this candidate moves on. The other one still lies ahead and stays
    // valid, so the candidates come in ascending order.
    if (at == nextLower) {
      nextLower = find(lower, at + 1);
    } else {
      nextUpper = find(upper, at + 1);
    }
  }
}

}  // namespace

int Search(Command& cmd) {
  if (AskedForHelp(cmd, kHelp)) return Done;
  const Words w = ReadWords(cmd.Args, {}, {});
  if (!w.Error.empty()) return Usage(cmd, w.Error);
  if (w.Plain.size() != 1) return Usage(cmd, w.Plain.empty() ? "give the TEXT to search for" : "give one TEXT (quote a text with blanks)");
  // Notes are compared as stored PC bytes, so TEXT is converted first. Folding comes after that,
  // because a transliteration can bring in capitals of its own.
  std::string needle = Utf8ToNoteText(w.Plain[0]).Bytes;
  if (needle.empty()) return Usage(cmd, "the TEXT to search for is empty");
  for (char& ch : needle) ch = FoldAscii(ch);

  Store s;
  if (const int status = OpenNotes(cmd, s, false); status != Done) return status;
  const core::Calendar& c = s.Cal;

  struct Hit {
    core::DaySerial day;
    int n;
  };
  std::vector<Hit> hits;
  for (int n = 1; n <= c.NoteCount; ++n) {
    const std::string_view record = c.NoteTable[n];
    const core::NoteDate& d = c.NoteIndex[n];
    // The note's text starts after the record's first six bytes. A year of 0 has to go before
    // DateSerial, which fails for years below MinYear.
    if (d.Year == 0 || record.size() <= 6) continue;  // never shown on any day
    if (ContainsFolded(std::string_view(record).substr(6), needle))
      hits.push_back({core::DateSerial(d.Year, d.Month, d.Day), n});
  }
  // Notes of the same day keep their slot order, since the sort is stable.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.day < b.day; });

  std::string out;
  for (const Hit& h : hits) {
    const std::string_view record = c.NoteTable[h.n];
    std::string date = IsoDate(h.day);
    if (IsEveryYear(notes::NoteFlagOf(record))) date += " every year";
    // A date takes 10 characters and " every year" 11 more, so padding to 21 lines up the first
    // lines of both kinds.
    date.resize(std::max<std::size_t>(date.size(), 21), ' ');
    const std::string_view text = std::string_view(record).substr(6);
    // Without a line break find_first_of gives npos, and substr then takes the whole text.
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    out += date + "  " + NoteTextToUtf8(firstLine) + "\n";
  }
  cmd.io.Out << out;
  return Done;
}

}  // namespace cli
