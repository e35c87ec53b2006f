// Note text between the PC character set that CAL.DAT holds and the UTF-8
// of the command line, terminals and iCalendar files.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// A note's PC bytes as UTF-8: CR LF, and a lone CR or LF, is one "\n"; a tab
// stays a tab; every other byte is its PC glyph, so a note's control bytes can
// never reach a terminal as control codes.
std::string NoteTextToUtf8(std::string_view pc);

struct PcText {
  std::string Bytes;
  int Transliterated = 0;  // characters outside the PC set written with others (€ as EUR)
  int Unknown = 0;         // characters with no transliteration, written as ?
  int StandIns = 0;        // characters that would be CAL.DAT's separator, written as the stand-in
};
// UTF-8 as note text: "\n", "\r\n" and "\r" become CR LF, a tab stays a tab,
// a character of the PC set becomes its byte, any other is transliterated by
// the system's converter. Bytes that are not UTF-8 count as unknown.
PcText Utf8ToNoteText(std::string_view utf8);
// Adds b's counts to a.
void AddCounts(PcText& a, const PcText& b);
// What a conversion changed, as a sentence ("2 characters outside the PC set
// were transliterated, 1 of them as ?."), or "" when it changed nothing.
std::string ConversionNote(const PcText& t);
// "1 note", "2 notes".
std::string Counted(long n, const char* one, const char* many);

// A note never holds the byte 238, which closes records in CAL.DAT; text from
// outside gets the Notepad's visible stand-in, the small black square.
inline constexpr char NoteStandIn = static_cast<char>(254);

// ASCII letters folded to lower case, every other byte as it is.
inline char FoldAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

}  // namespace cli
