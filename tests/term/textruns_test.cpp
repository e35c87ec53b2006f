// Characters that come together in one read: with text runs on, two or more
// typed characters in a row are one text event, every other key and a lone
// character stay events of their own, and the text holds exactly the
// characters the keys would have typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/input.h"

namespace rt {
namespace {

std::string Show(const Event& e) {
  if (e.kind == Event::Kind::Text) return "text " + e.text;
  if (e.kind == Event::Kind::Key)
    return "key " + std::to_string(e.key.Code) + "/" + std::to_string(e.key.Shift) + "/" +
           std::to_string(e.key.Char);
  if (e.kind == Event::Kind::Mouse) return "mouse";
  return "other";
}

struct RunCase {
  const char* name;
  std::vector<std::string> reads;
  bool transliterate;
  std::vector<std::string> expected;
};

const RunCase kRuns[] = {
    {"APaste", {"Dentist at 10\rbring the card"}, false, {"text Dentist at 10\rbring the card"}},
    {"MixedBreaks", {"a\r\nb\nc\rd"}, false, {"text a\r\nb\nc\rd"}},
    {"OneCharacterIsAKey", {"x"}, false, {"key 88/0/120"}},
    {"EachReadOnItsOwn", {"ab", "c", "de"}, false, {"text ab", "key 67/0/99", "text de"}},
    {"KeysBetweenRuns", {"ab\x1b[Acd\tef\x7fg"}, false,
     {"text ab", "key 38/0/0", "text cd", "key 9/0/9", "text ef", "key 8/0/8", "key 71/0/103"}},
    {"CtrlChordsAreKeys", {"a\x01z"}, false, {"key 65/0/97", "key 65/2/1", "key 90/0/122"}},
    {"AltIsAKey", {"ab\x1bqc"}, false, {"text ab", "key 81/4/0", "key 67/0/99"}},
    {"PcCharactersInARun", {"caf\xC3\xA9 \xE2\x95\x94"}, false, {"text caf\x82 \xC9"}},
    {"AnAccentedCharacterAlone", {"\xC3\xA9"}, false, {"key 0/0/130"}},
    {"ACharacterSplitAcrossReads", {"ab\xC3", "\xA9" "cd"}, false, {"text ab", "text \x82" "cd"}},
    {"TransliteratedInARun", {"5\xE2\x82\xAC each"}, true, {"text 5EUR each"}},
    {"MouseReportEndsARun", {"ab\x1b[<0;3;4Mcd"}, false, {"text ab", "mouse", "text cd"}},
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class TextRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(TextRuns, JoinTypedCharactersOfOneRead) {
  const RunCase& c = GetParam();
  InputDecoder d;
  d.TextRuns = true;
  d.Transliterate = c.transliterate;
  std::vector<Event> out;
  Millis t = 0;
  for (const std::string& r : c.reads) d.Feed(r, t += 10, out);
  d.Tick(t + InputDecoder::SequenceDelay, out);
  std::vector<std::string> shown;
  for (const Event& e : out) shown.push_back(Show(e));
  EXPECT_EQ(shown, c.expected);

  // Without runs the same reads give one key each, and those are exactly the
  // keys TypedKey gives for the characters of the runs.
  InputDecoder plain;
  plain.Transliterate = c.transliterate;
  std::vector<Event> keys;
  t = 0;
  for (const std::string& r : c.reads) plain.Feed(r, t += 10, keys);
  plain.Tick(t + InputDecoder::SequenceDelay, keys);
  std::vector<std::string> expanded;
  for (const Event& e : out) {
    if (e.kind != Event::Kind::Text) {
      expanded.push_back(Show(e));
      continue;
    }
    for (char ch : e.text) {
      Event k;
      k.kind = Event::Kind::Key;
      k.key = TypedKey(static_cast<std::uint8_t>(ch));
      expanded.push_back(Show(k));
    }
  }
  std::vector<std::string> one;
  for (const Event& e : keys) one.push_back(Show(e));
  EXPECT_EQ(expanded, one);
}

INSTANTIATE_TEST_SUITE_P(Reads, TextRuns, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypedKeyTest, TheKeysOfTypedBytes) {
  struct {
    std::uint8_t b;
    KeyEvent k;
  } const cases[] = {
      {'a', {'A', 0, 'a'}},          {'Z', {'Z', ShiftMask, 'Z'}}, {'7', {'7', 0, '7'}},
      {' ', {KeySpace, 0, ' '}},     {'#', {0, 0, '#'}},           {'\r', {KeyReturn, 0, 13}},
      {'\n', {KeyReturn, CtrlMask, 10}}, {0x82, {0, 0, 0x82}},
  };
  for (const auto& c : cases) {
    const KeyEvent k = TypedKey(c.b);
    EXPECT_EQ(k.Code, c.k.Code) << int(c.b);
    EXPECT_EQ(k.Shift, c.k.Shift) << int(c.b);
    EXPECT_EQ(k.Char, c.k.Char) << int(c.b);
  }
}

// A paste of a few hundred kilobytes in reads of 4096 bytes, as a terminal
// gives it: every read one text event, nothing lost or added.
TEST(TextRunsTest, ALongPasteComesAsOneTextEventPerRead) {
  std::string paste;
  for (int i = 0; paste.size() < 300000; ++i) paste += "line " + std::to_string(i) + " of the note\r";
  InputDecoder d;
  d.TextRuns = true;
  std::string got;
  std::size_t events = 0, reads = 0;
  for (std::size_t at = 0; at < paste.size(); at += 4096, ++reads) {
    std::vector<Event> out;
    d.Feed(std::string_view(paste).substr(at, 4096), static_cast<Millis>(reads), out);
    events += out.size();
    for (const Event& e : out) {
      ASSERT_EQ(e.kind, Event::Kind::Text);
      got += e.text;
    }
  }
  EXPECT_EQ(events, reads);
  EXPECT_EQ(got, paste);
  EXPECT_FALSE(d.Deadline().has_value());
}

}  // namespace
}  // namespace rt
