/*
 * Translates between PC bytes and Unicode, with one 256-entry table as the source for both
 * directions. A byte is looked up by position, while a character is searched in a copy of the
 * table sorted by code, then in a short list of look-alikes. Whole texts are turned into UTF-8
 * byte by byte, through the forward lookup and the encoder. The sorted copy is built on the first
 * reverse lookup and does not change afterwards.
 */
#include "sys/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rt {
namespace {

// The position is the PC byte, so entries must not be moved: 0xE1 finds the sharp s.
constexpr std::array<char16_t, 256> kGlyph = {
    // 0x00-0x1F: the PC symbols of the control bytes
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
    // 0x20-0x7F: ASCII, and the house for 127
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~', u'⌂',
    // 0x80-0xFF
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};

// Characters that keyboards and input methods produce for the same PC glyph.
constexpr std::pair<char16_t, std::uint8_t> kAlike[] = {
    {u'\u03B2', 0xE1},  // Greek beta for the sharp s
    {u'\u03BC', 0xE6},  // Greek mu for the micro sign
    {u'\u2126', 0xEA},  // ohm sign for omega
    {u'\u2208', 0xEE},  // element-of, drawn like epsilon
    {u'\u03D5', 0xED},  // phi symbol
    {u'\u2205', 0xED},  // empty set, drawn like phi
    {u'\u2211', 0xE4},  // n-ary sum for sigma
    {u'\u22C5', 0xFA},  // dot operator
};

// With byte 0 included, its pair {0x20, 0} would sort before {0x20, 32}, and a typed space would
// come back as byte 0.
struct Reverse {
  std::array<std::pair<char16_t, std::uint8_t>, 255> byCode{};
  Reverse() {
    // Byte 0 is left out: its blank belongs to byte 32.
    for (int b = 1; b < 256; ++b)
      byCode[static_cast<std::size_t>(b - 1)] = {kGlyph[static_cast<std::size_t>(b)], static_cast<std::uint8_t>(b)};
    std::sort(byCode.begin(), byCode.end());
  }
};

const Reverse& ReverseTable() {
  static const Reverse table;
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t pc) { return kGlyph[pc]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t u) {
  // Must come before the narrowing cast, which would cut 0x10041 down to 0x0041 and answer with
  // the byte for 'A'.
  if (u > 0xFFFF) return std::nullopt;
  const auto c = static_cast<char16_t>(u);
  const auto& t = ReverseTable().byCode;
  // Pairs compare by code, then by byte; 0 is the lowest byte, so the search stops at the pair for
  // c whatever its byte is. U+00E9 finds {0x00E9, 0x82}.
  auto it = std::lower_bound(t.begin(), t.end(), std::pair<char16_t, std::uint8_t>{c, 0});
  if (it != t.end() && it->first == c) return it->second;
  for (const auto& [alike, pc] : kAlike)
    if (alike == c) return pc;
  // Control codes end here too: U+000A has no byte, as byte 10 is listed under its symbol.
  return std::nullopt;
}

// U+2588 takes the three-byte branch: 0xE0 | 2, 0x80 | 0x16 and 0x80 | 0x08 give E2 96 88.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

std::string Cp437TextToUtf8(std::string_view pc) {
  std::string out;
  out.reserve(pc.size());
  for (char ch : pc) {
    const auto b = static_cast<std::uint8_t>(ch);
    // The table would turn these into symbols, a line feed into the one for byte 10. Other control
    // bytes do become their symbols.
    if (b == '\r' || b == '\n' || b == '\f' || b == '\t')
      out += ch;
    else
      AppendUtf8(out, Cp437ToUnicode(b));
  }
  return out;
}

}  // namespace rt
