// The PC character set table: every byte shows a glyph and comes back from it.
#include "sys/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace rt {
namespace {

// Zero is left out because it shows as a blank, and a blank converts back to 32.
TEST(Cp437, EveryByteButZeroRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    const auto pc = static_cast<std::uint8_t>(b);
    const auto back = UnicodeToCp437(Cp437ToUnicode(pc));
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, pc) << "byte " << b;
  }
}

TEST(Cp437, ZeroShowsAsBlankAndBlankIsByte32) {
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(UnicodeToCp437(U' '), std::uint8_t{32});
}

TEST(Cp437, NoByteShowsAsAControlCharacter) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    // Shuts out U+0000 to U+001F and U+007F to U+009F; U+00A0, just above, must pass because byte
    // 255 shows as it.
    EXPECT_FALSE(u < 0x20 || (u >= 0x7f && u < 0xa0)) << "byte " << b;
    // A repeated glyph makes insert report false, and two bytes with one glyph could not both
    // convert back. Byte 0 is exempt, as it shares the blank with 32.
    if (b != 0) EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " shares its glyph";
  }
}

struct Glyph {
  int pc;
  char32_t u;
};

TEST(Cp437, GlyphsOfChosenBytes) {
  const Glyph table[] = {
      {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {7, U'\u2022'},   {8, U'\u25D8'},
      {9, U'\u25CB'},   {10, U'\u25D9'},  {13, U'\u266A'},  {16, U'\u25BA'},  {20, U'\u00B6'},
      {21, U'\u00A7'},  {27, U'\u2190'},  {31, U'\u25BC'},  {65, U'A'},       {126, U'~'},
      {127, U'\u2302'}, {128, U'\u00C7'}, {158, U'\u20A7'}, {159, U'\u0192'}, {169, U'\u2310'},
      {176, U'\u2591'}, {179, U'\u2502'}, {186, U'\u2551'}, {187, U'\u2557'}, {196, U'\u2500'},
      {201, U'\u2554'}, {205, U'\u2550'}, {218, U'\u250C'}, {219, U'\u2588'}, {223, U'\u2580'},
      {224, U'\u03B1'}, {225, U'\u00DF'}, {230, U'\u00B5'}, {238, U'\u03B5'}, {249, U'\u2219'},
      {250, U'\u00B7'}, {252, U'\u207F'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const auto& g : table)
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(g.pc)), g.u) << "byte " << g.pc;
}

// The way back takes more characters than the table shows: byte 225 shows as U+00DF, yet U+03B2
// gives 225 too. A character with no byte gives nullopt, and so does U+0000, although byte 0 can
// be shown.
TEST(Cp437, LookAlikesAndRefusals) {
  struct Case {
    char32_t u;
    std::optional<std::uint8_t> pc;
  };
  const Case table[] = {
      {U'\u03B2', 225},         // beta typed for the sharp s
      {U'\u03BC', 230},         // Greek mu for the micro sign
      {U'\u2126', 234},         // ohm sign
      {U'\u20AC', std::nullopt},  // euro: not in the PC set
      {U'\u00E3', std::nullopt},  // a with tilde
      {U'\U0001F600', std::nullopt},
      {U'\u0000', std::nullopt},
  };
  for (const auto& c : table) EXPECT_EQ(UnicodeToCp437(c.u), c.pc) << std::hex << static_cast<int>(c.u);
}

TEST(Cp437, TextToUtf8KeepsLineBreaksAndFormFeed) {
  // Bytes 9, 10 and 13 have glyphs in Cp437ToUnicode, but in running text they pass unchanged, as
  // 12 does. Byte 1 still turns into its glyph.
  EXPECT_EQ(Cp437TextToUtf8(std::string("\x01 \xC9\xCD\xBB\r\n\x82t\xE9\f\tx", 13)),
            "\u263A \u2554\u2550\u2557\r\n\u00E9t\u0398\f\tx");
  // The length of 3 keeps the zero byte in the string; without it the text would end after "a".
  EXPECT_EQ(Cp437TextToUtf8(std::string("a\0b", 3)), "a b");
}

TEST(Cp437, Utf8Encoding) {
  struct Case {
    char32_t u;
    const char* utf8;
  };
  const Case table[] = {
      {U'A', "A"}, {U'\u00E9', "\xC3\xA9"}, {U'\u2554', "\xE2\x95\x94"}, {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : table) {
    // AppendUtf8 adds to what is there, so each case needs an empty string.
    std::string out;
    AppendUtf8(out, c.u);
    EXPECT_EQ(out, c.utf8);
  }
}

}  // namespace
}  // namespace rt
