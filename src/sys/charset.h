// The program keeps all its text in the PC character set; outside it (text
// files, file and directory names, what is typed and pasted) text is UTF-8
// when the locale's character set is UTF-8. These are the conversions at that
// edge: the PC set's characters come from cp437.h's one table, and what the
// table lacks is transliterated by the system's converter (iconv).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Whether text outside the program is UTF-8. Until the program asks the
// locale (UseLocaleCharset), it is not: bytes pass as PC characters, as the
// program has always taken them.
bool OutsideIsUtf8();
void SetOutsideUtf8(bool utf8);
// Takes the environment's locale for the character type (setlocale) and
// records whether its character set (nl_langinfo(CODESET)) is UTF-8.
bool UseLocaleCharset();

// What a character the PC set lacks and the converter cannot transliterate
// becomes: a "?" (text that must keep its length in characters, such as a
// file's) or nothing (a typed key, which is then refused).
enum class Unmatched { Question, Omit };

struct PcText {
  std::string Text;
  int Replaced = 0;   // characters the PC set lacks, transliterated or not
  int Unmatched = 0;  // of those, the ones with no transliteration at all
};

// UTF-8 as PC text: every character the PC set has becomes its byte (control
// characters stay the control bytes, so line breaks and tabs are kept), any
// other its transliteration ("EUR" for the euro sign, "--" for the em dash).
// Nothing when the bytes are not UTF-8; with cutEnd, a character cut short at
// the very end is left out instead.
std::optional<PcText> Utf8ToPc(std::string_view utf8, Unmatched unmatched, bool cutEnd = false);
// The same for the longest start of `utf8` made of whole, valid characters;
// `used` tells how many bytes that is.
PcText Utf8StartToPc(std::string_view utf8, Unmatched unmatched, std::size_t& used);
// Text read from a file as PC text: converted when the outside is UTF-8 and
// the bytes are valid UTF-8 (cutEnd as for Utf8ToPc), else the bytes as they
// are, nothing replaced.
PcText TextFromOutside(std::string_view bytes, bool cutEnd = false);
// PC text to be written to a file: UTF-8 (Cp437TextToUtf8) when the outside
// is UTF-8, else the bytes as they are.
std::string TextToOutside(std::string_view pc);
// A file or directory name, or a whole path, as it is shown: each name
// converted as text is (characters without a transliteration as "?"); a name
// that is not valid UTF-8 shows byte by byte.
std::string NameFromOutside(std::string_view name);
// A typed name (PC text) as the file system is to get it.
std::string NameToOutside(std::string_view pc);

}  // namespace rt
