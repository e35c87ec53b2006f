// The PC character set (code page 437) and Unicode: every byte has a visible
// glyph (the control bytes 1-31 and 127 show their PC symbols, 0 a blank), and
// typed Unicode characters map back to their PC byte where one exists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The glyph shown for a PC byte; byte 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t pc);

// The PC byte for a Unicode character, or nothing when the PC set has none.
// Besides the exact table, a few look-alikes are accepted (Greek beta for the
// sharp s, the ohm and micro signs, ...) because keyboards produce either.
std::optional<std::uint8_t> UnicodeToCp437(char32_t u);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t u);

// PC text as UTF-8. Line ends (CR, LF), tab and form feed stay control bytes
// here, since this is for text that leaves the screen (the printer, files).
std::string Cp437TextToUtf8(std::string_view pc);

}  // namespace rt
