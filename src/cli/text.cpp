/*
 * Converts note text between PC bytes and UTF-8, and words the report of what a conversion
 * changed. Towards PC bytes, each character is decoded, looked up in the PC set and, failing that,
 * handed to iconv; the counts gathered on the way travel in PcText with the bytes. Callers can sum
 * the counts of several texts before asking for one sentence. The way back needs no counts, as
 * every byte yields some character.
 */
#include "cli/text.h"

#include <iconv.h>

#include <cstdint>
#include <optional>

#include "notes/notes.h"
#include "sys/cp437.h"

namespace cli {
namespace {

// Decodes one UTF-8 sequence at s[i]; false (and one byte consumed) when the
// bytes there are not UTF-8.
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& u) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  std::size_t n = 0;
  if (b0 < 0x80) {
    u = b0;
    ++i;
    return true;
  }
  // The lead byte gives the number of continuation bytes and the top bits of u. For € (E2 82 AC),
  // n is 2 and u starts at 2; the loop makes it 130, then 8364, which is U+20AC. C0, C1 and F5
  // upwards can't start a valid sequence.
  if (b0 >= 0xC2 && b0 <= 0xDF) n = 1, u = b0 & 0x1F;
  else if (b0 >= 0xE0 && b0 <= 0xEF) n = 2, u = b0 & 0x0F;
  else if (b0 >= 0xF0 && b0 <= 0xF4) n = 3, u = b0 & 0x07;
  else {
    ++i;
    return false;
  }
  // i + n is the index of the last continuation byte, so a sequence cut off by the end of the text
  // fails before anything past it is read.
  if (i + n >= s.size()) {
    ++i;
    return false;
  }
  for (std::size_t k = 1; k <= n; ++k) {
    const auto b = static_cast<std::uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is given up, so the byte that broke the sequence is decoded afresh and
      // an ASCII letter there is not lost.
      ++i;
      return false;
    }
    u = (u << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not UTF-8.
  if ((n == 2 && u < 0x800) || (n == 3 && u < 0x10000) || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += n + 1;
  return true;
}

// The system's transliteration of one character into ASCII ("EUR" for €),
// opened once per thread; "?" when it has none.
std::string Transliterate(std::string_view utf8) {
  struct Converter {
    iconv_t cd = ::iconv_open("ASCII//TRANSLIT", "UTF-8");
    ~Converter() {
      if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
    }
  };
  // The converter keeps state between calls, so each thread has its own, and the call without
  // buffers resets it before each character.
  thread_local Converter conv;
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) return "?";
  ::iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  std::string in(utf8);
  char out[32];
  char* inp = in.data();
  std::size_t inleft = in.size();
  char* outp = out;
  std::size_t outleft = sizeof out;
  // An error also covers a result that does not fit in the 32 bytes; partial output is dropped.
  if (::iconv(conv.cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1)) return "?";
  return std::string(out, static_cast<std::size_t>(outp - out));
}

}  // namespace

std::string NoteTextToUtf8(std::string_view pc) {
  std::string out;
  out.reserve(pc.size());
  for (std::size_t i = 0; i < pc.size(); ++i) {
    const char ch = pc[i];
    if (ch == '\r') {
      if (i + 1 < pc.size() && pc[i + 1] == '\n') ++i;
      out += '\n';
    } else if (ch == '\n' || ch == '\t') {
      out += ch;
    } else if (static_cast<std::uint8_t>(ch) >= 0x20 && static_cast<std::uint8_t>(ch) < 0x7F) {
      out += ch;
    } else {
      rt::AppendUtf8(out, rt::Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
    }
  }
  return out;
}

PcText Utf8ToNoteText(std::string_view s) {
  PcText t;
  t.Bytes.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char ch = s[i];
    if (ch == '\r' || ch == '\n') {
      ++i;
      if (ch == '\r' && i < s.size() && s[i] == '\n') ++i;
      t.Bytes += "\r\n";
      continue;
    }
    if (static_cast<std::uint8_t>(ch) < 0x80) {
      t.Bytes += ch;
      ++i;
      continue;
    }
    const std::size_t start = i;
    char32_t u = 0;
    if (!NextCodePoint(s, i, u)) {
      t.Bytes += '?';
      ++t.Unknown;
      continue;
    }
    std::optional<std::uint8_t> pc = rt::UnicodeToCp437(u);
    // The glyphs of CR and LF would break the note's lines where it has none.
    if (pc && (*pc == '\r' || *pc == '\n')) pc.reset();
    if (pc) {
      // The separator byte inside a text would end its record early when CAL.DAT is read.
      if (static_cast<char>(*pc) == notes::NoteSeparator) {
        t.Bytes += NoteStandIn;
        ++t.StandIns;
      } else {
        t.Bytes += static_cast<char>(*pc);
      }
      continue;
    }
    const std::string ascii = Transliterate(s.substr(start, i - start));
    if (ascii == "?") {
      ++t.Unknown;
    } else {
      ++t.Transliterated;
    }
    t.Bytes += ascii;
  }
  return t;
}

void AddCounts(PcText& a, const PcText& b) {
  a.Transliterated += b.Transliterated;
  a.Unknown += b.Unknown;
  a.StandIns += b.StandIns;
}

std::string Counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string ConversionNote(const PcText& t) {
  std::string note;
  if (const int outside = t.Transliterated + t.Unknown; outside > 0) {
    note = Counted(outside, "character", "characters") + " outside the PC set " + (outside == 1 ? "was" : "were") +
           " transliterated";
    // One unknown alone reads "was transliterated as ?"; with one transliterated beside it, "2
    // characters ... were transliterated, 1 of them as ?".
    if (t.Unknown > 0) note += (outside == 1 ? " as ?" : ", " + std::to_string(t.Unknown) + " of them as ?");
  }
  if (t.StandIns > 0) {
    if (!note.empty()) note += "; ";
    note += Counted(t.StandIns, "character", "characters") + " that CAL.DAT keeps between notes " +
            (t.StandIns == 1 ? "was" : "were") + " replaced by " + NoteTextToUtf8(std::string(1, NoteStandIn));
  }
  return note.empty() ? note : note + ".";
}

}  // namespace cli
