// Decoding what xterm-like terminals send: keys, modifiers, Alt, text, mouse.
#include "term/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rt {
namespace {

// Events as short text so that a failing row shows what came out:
// "key C/S/ch" for a key (code, shift bits, character), "mouse ACTION b S @row,col".
std::string Show(const Event& e) {
  // The expected strings in the tables are compared with this text exactly, so a change of format
  // here means changing the rows as well.
  if (e.kind == Event::Kind::Key)
    return "key " + std::to_string(e.key.Code) + "/" + std::to_string(e.key.Shift) + "/" +
           std::to_string(e.key.Char);
  if (e.kind == Event::Kind::Mouse) {
    // Indexed by the numeric value of Action, so the words must stay in the order of that enum and
    // cover each of its values.
    static const char* kAction[] = {"press", "release", "drag", "wheelup", "wheeldown"};
    return std::string("mouse ") + kAction[static_cast<int>(e.mouse.Action)] + " " +
           std::to_string(e.mouse.Button) + " " + std::to_string(e.mouse.Shift) + " @" +
           std::to_string(e.mouse.Row) + "," + std::to_string(e.mouse.Col);
  }
  // No row expects this text, so an event of another kind makes its case fail visibly instead of
  // being lost.
  return "other";
}

// One chunk of input and the millisecond it arrives at. Cutting a sequence into several of these
// tests both the joining of split bytes and the timing. A std::string can hold a zero byte, which
// the Ctrl+Space row builds with an explicit length because a plain literal would end at it.
struct Read {
  std::string bytes;
  Millis at;
};

struct Case {
  const char* name;
  std::vector<Read> reads;
  std::vector<std::string> expected;  // after the last read and the waits are over
};

// Runs a fresh decoder over the reads, so no state passes between cases. There is no Tick between
// reads, so Feed itself has to settle a wait that ran out before the new bytes: Esc at 0 and "x"
// at 30 must give two keys, while Esc at 0 and "m" at 10 give Alt+M.
std::vector<std::string> Decode(const std::vector<Read>& reads) {
  InputDecoder d;
  std::vector<Event> out;
  for (const auto& r : reads) d.Feed(r.bytes, r.at, out);
  // Let every wait run out.
  const Millis last = reads.empty() ? 0 : reads.back().at;
  // The longer of the two delays, counted from the last read, so a pending Esc is settled too.
  // What is left then differs by case: a lone Esc becomes the Esc key, ESC O becomes Alt+Shift+O
  // (79/5/0), and an unfinished "ESC [ 1 ;" gives nothing.
  d.Tick(last + InputDecoder::SequenceDelay, out);
  std::vector<std::string> shown;
  for (const auto& e : out) shown.push_back(Show(e));
  return shown;
}

class Decoding : public ::testing::TestWithParam<Case> {};

TEST_P(Decoding, GivesTheEvents) {
  EXPECT_EQ(Decode(GetParam().reads), GetParam().expected);
}

// Shift 1, Ctrl 2, Alt 4.
const Case kKeys[] = {
    {"PlainLetters", {{"aZ", 0}}, {"key 65/0/97", "key 90/1/90"}},
    {"DigitsSpacePunctuation", {{"7 ;", 0}}, {"key 55/0/55", "key 32/0/32", "key 0/0/59"}},
    {"Enter", {{"\r", 0}}, {"key 13/0/13"}},
    {"CtrlEnterAsLineFeed", {{"\n", 0}}, {"key 13/2/10"}},
    {"Tab", {{"\t", 0}}, {"key 9/0/9"}},
    {"ShiftTab", {{"\x1b[Z", 0}}, {"key 9/1/0"}},
    {"BackspaceBothForms", {{"\x7f\x08", 0}}, {"key 8/0/8", "key 8/0/8"}},
    {"CtrlLetters", {{"\x01\x03\x1a", 0}}, {"key 65/2/1", "key 67/2/3", "key 90/2/26"}},
    {"CtrlSpace", {{std::string("\0", 1), 0}}, {"key 32/2/0"}},
    {"LoneEscAfterTheDelay", {{"\x1b", 0}}, {"key 27/0/27"}},
    {"EscThenLetterLateIsTwoKeys", {{"\x1b", 0}, {"x", 30}}, {"key 27/0/27", "key 88/0/120"}},
    {"AltLetter", {{"\x1bx", 0}}, {"key 88/4/0"}},
    {"AltShiftLetter", {{"\x1bX", 0}}, {"key 88/5/0"}},
    {"AltLetterSplitWithinDelay", {{"\x1b", 0}, {"m", 10}}, {"key 77/4/0"}},
    {"AltDigit", {{"\x1b" "3", 0}}, {"key 51/4/0"}},
    {"AltPunctuationIsAnAccessKeyOnly", {{"\x1b;", 0}}, {"key 0/4/59"}},
    {"AltPlus", {{"\x1b+", 0}}, {"key 0/4/43"}},
    {"AltEnter", {{"\x1b\r", 0}}, {"key 13/4/0"}},
    {"EscEsc", {{"\x1b\x1b", 0}}, {"key 27/0/27", "key 27/0/27"}},
    {"EscThenArrowAtOnce", {{"\x1b\x1b[A", 0}}, {"key 27/0/27", "key 38/0/0"}},
    {"LateOpeningBracketIsNotASequence", {{"\x1b", 0}, {"[A", 40}}, {"key 27/0/27", "key 0/0/91", "key 65/1/65"}},
    {"AltShiftOAlone", {{"\x1bO", 0}}, {"key 79/5/0"}},
    {"Arrows", {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}}, {"key 38/0/0", "key 40/0/0", "key 39/0/0", "key 37/0/0"}},
    {"ArrowsApplicationMode", {{"\x1bOA\x1bOD", 0}}, {"key 38/0/0", "key 37/0/0"}},
    {"ShiftLeft", {{"\x1b[1;2D", 0}}, {"key 37/1/0"}},
    {"CtrlShiftRight", {{"\x1b[1;6C", 0}}, {"key 39/3/0"}},
    {"AltUp", {{"\x1b[1;3A", 0}}, {"key 38/4/0"}},
    {"HomeEnd", {{"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~", 0}},
     {"key 36/0/0", "key 35/0/0", "key 36/0/0", "key 35/0/0", "key 36/0/0", "key 35/0/0"}},
    {"ShiftHome", {{"\x1b[1;2H", 0}}, {"key 36/1/0"}},
    {"InsDelPages", {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", 0}}, {"key 45/0/0", "key 46/0/0", "key 33/0/0", "key 34/0/0"}},
    {"CtrlIns", {{"\x1b[2;5~", 0}}, {"key 45/2/0"}},
    {"ShiftIns", {{"\x1b[2;2~", 0}}, {"key 45/1/0"}},
    {"ShiftDel", {{"\x1b[3;2~", 0}}, {"key 46/1/0"}},
    {"CtrlPageDown", {{"\x1b[6;5~", 0}}, {"key 34/2/0"}},
    {"CtrlF6", {{"\x1b[17;5~", 0}}, {"key 117/2/0"}},  // the next-window key
    {"RxvtCtrlIns", {{"\x1b[2^", 0}}, {"key 45/2/0"}},
    {"F1ToF4", {{"\x1bOP\x1bOQ\x1bOR\x1bOS", 0}}, {"key 112/0/0", "key 113/0/0", "key 114/0/0", "key 115/0/0"}},
    {"ShiftF1", {{"\x1b[1;2P", 0}}, {"key 112/1/0"}},
    {"F5ToF12", {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~", 0}},
     {"key 116/0/0", "key 117/0/0", "key 118/0/0", "key 119/0/0", "key 120/0/0", "key 121/0/0", "key 122/0/0",
      "key 123/0/0"}},
    {"OldF1Style", {{"\x1b[11~\x1b[12~", 0}}, {"key 112/0/0", "key 113/0/0"}},
    {"LinuxConsoleF1", {{"\x1b[[A\x1b[[E", 0}}, {"key 112/0/0", "key 116/0/0"}},
    {"KeypadEnter", {{"\x1bOM", 0}}, {"key 13/0/13"}},
    {"SequenceSplitAcrossReads", {{"\x1b[", 0}, {"1;", 5}, {"2D", 8}}, {"key 37/1/0"}},
    {"SequenceSplitAfterEsc", {{"\x1b", 0}, {"[3;2~", 3}}, {"key 46/1/0"}},
    {"UnknownSequencesSwallowed", {{"\x1b[I\x1b[200~\x1b[?1;2cq", 0}}, {"key 81/0/113"}},
    {"UnfinishedSequenceDropped", {{"\x1b[1;", 0}}, {}},
    {"BrokenSequenceKeepsWhatFollows", {{"\x1b[1\x01", 0}}, {"key 65/2/1"}},
};
// The case name becomes part of the test name, so it must be unique within its table and use only
// letters, digits and underscores. For the rows above, the modifier number in a sequence is 1 plus
// bits for Shift 1, Alt 2 and Ctrl 4, which differ from the event's bits: in "1;6C", 6 - 1 = 5 is
// Shift and Ctrl, shown as 1 + 2 = 3.
INSTANTIATE_TEST_SUITE_P(Keys, Decoding, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// Characters arrive as UTF-8 and come out as their PC byte in decimal, with key code 0 unless they
// are letters, digits or the like. The smiling face gives 0/0/1, which stays distinct from Ctrl+A,
// 65/2/1. Some literals are split, as in "\xAC" "a", because a hex escape would otherwise take the
// following letter as another digit.
const Case kText[] = {
    {"Utf8ToPc", {{"\xC3\xA9\xE2\x95\x94\xC2\xA3", 0}}, {"key 0/0/130", "key 0/0/201", "key 0/0/156"}},
    {"Utf8SplitAcrossReads", {{"\xE2", 0}, {"\x95", 1}, {"\x97x", 2}}, {"key 0/0/187", "key 88/0/120"}},
    {"PcGlyphTypedGivesItsByte", {{"\xE2\x98\xBA", 0}}, {"key 0/0/1"}},
    {"CharacterOutsideThePcSetRefused", {{"\xE2\x82\xAC" "a", 0}}, {"key 65/0/97"}},
    {"EmojiRefused", {{"\xF0\x9F\x98\x80", 0}}, {}},
    {"StrayContinuationDropped", {{"\x80" "b", 0}}, {"key 66/0/98"}},
    {"TruncatedCharacterDropped", {{"\xC3" "c", 0}}, {"key 67/0/99"}},
};
INSTANTIATE_TEST_SUITE_P(Text, Decoding, ::testing::ValuesIn(kText),
                         [](const auto& info) { return std::string(info.param.name); });

// SGR reports hold button, column and row, counted from 1, so "0;10;5" is @4,9; a final M is a
// press and m a release. Wire buttons 0, 2 and 1 become 1, 2 and 4. Adding 32 marks motion, so 35
// is motion with no button. The old encoding adds 32 to each value: '*' is 42, column 10, and '%'
// is 37, row 5. Its release code '#' (3) names no button, yet the event must still carry button 1,
// pressed just before.
const Case kMouse[] = {
    {"SgrPressRelease", {{"\x1b[<0;10;5M\x1b[<0;10;5m", 0}}, {"mouse press 1 0 @4,9", "mouse release 1 0 @4,9"}},
    {"SgrTopLeftIsZero", {{"\x1b[<0;1;1M", 0}}, {"mouse press 1 0 @0,0"}},
    {"SgrRightAndMiddle", {{"\x1b[<2;80;25M\x1b[<1;3;4M", 0}}, {"mouse press 2 0 @24,79", "mouse press 4 0 @3,2"}},
    {"SgrDrag", {{"\x1b[<32;11;5M\x1b[<32;12;6M", 0}}, {"mouse drag 1 0 @4,10", "mouse drag 1 0 @5,11"}},
    {"SgrMotionWithoutButtonIgnored", {{"\x1b[<35;11;5M", 0}}, {}},
    {"SgrShiftCtrlAltBits", {{"\x1b[<4;2;2M\x1b[<16;2;2M\x1b[<8;2;2M", 0}},
     {"mouse press 1 1 @1,1", "mouse press 1 2 @1,1", "mouse press 1 4 @1,1"}},
    {"SgrWheel", {{"\x1b[<64;5;6M\x1b[<65;5;6M", 0}}, {"mouse wheelup 0 0 @5,4", "mouse wheeldown 0 0 @5,4"}},
    {"SgrBeyondColumn223", {{"\x1b[<0;300;2M", 0}}, {"mouse press 1 0 @1,299"}},
    {"SgrSplitAcrossReads", {{"\x1b[<0;1", 0}, {"0;5M", 4}}, {"mouse press 1 0 @4,9"}},
    {"OldEncoding", {{"\x1b[M *%\x1b[M#*%", 0}}, {"mouse press 1 0 @4,9", "mouse release 1 0 @4,9"}},
};
INSTANTIATE_TEST_SUITE_P(Mouse, Decoding, ::testing::ValuesIn(kMouse),
                         [](const auto& info) { return std::string(info.param.name); });

// Transliterating (a UTF-8 locale): what the PC set lacks comes as its
// transliteration, typed or pasted; what has none is left out, and the bell
// is asked for once for the text of a read, however many such characters it held.
struct TranslitCase {
  const char* name;
  std::vector<Read> reads;
  std::vector<std::string> expected;
  int bells;  // reads after which the bell was asked for
};

// A transliteration comes as if typed, so the euro sign gives E, U and R with the Shift bit set.
// In the paste row three characters have no transliteration, with an Enter between them, but they
// share one read and ring once; the same kind of character in two reads rings twice.
const TranslitCase kTranslit[] = {
    {"Euro", {{"\xE2\x82\xAC", 0}}, {"key 69/1/69", "key 85/1/85", "key 82/1/82"}, 0},
    {"EmDash", {{"\xE2\x80\x94", 0}}, {"key 0/0/45", "key 0/0/45"}, 0},
    {"CurlyQuotes", {{"\xE2\x80\x9Cq\xE2\x80\x9D", 0}}, {"key 0/0/34", "key 81/0/113", "key 0/0/34"}, 0},
    {"PcSetAsBefore", {{"\xC3\xA9\xE2\x95\x94", 0}}, {"key 0/0/130", "key 0/0/201"}, 0},
    {"NoTransliterationRings", {{"\xE6\x97\xA5", 0}}, {}, 1},
    {"APasteRingsOnce", {{"a\xE6\x97\xA5" "b\xE6\x9C\xAC\r\xF0\x9F\x98\x80" "c", 0}},
     {"key 65/0/97", "key 66/0/98", "key 13/0/13", "key 67/0/99"}, 1},
    {"EachKeyRings", {{"\xE6\x97\xA5", 0}, {"\xE6\x9C\xAC", 100}}, {}, 2},
    {"SplitCharacterWaits", {{"\xE2", 0}, {"\x82\xAC", 1}}, {"key 69/1/69", "key 85/1/85", "key 82/1/82"}, 0},
    {"KeysAmongText", {{"x\x1b[Ay\x1b", 0}}, {"key 88/0/120", "key 38/0/0", "key 89/0/121", "key 27/0/27"}, 0},
    {"BrokenBytesDropped", {{"\x80" "b\xC3" "c", 0}}, {"key 66/0/98", "key 67/0/99"}, 0},
};

class Transliterating : public ::testing::TestWithParam<TranslitCase> {};

TEST_P(Transliterating, GivesTheEventsAndTheBell) {
  const TranslitCase& c = GetParam();
  InputDecoder d;
  // Off by default, as the test without it shows, so it has to be set before the first Feed.
  d.Transliterate = true;
  std::vector<Event> out;
  int bells = 0;
  for (const auto& r : c.reads) {
    d.Feed(r.bytes, r.at, out);
    // Asked after each read, because the request is a single flag that taking it clears; asking
    // only at the end would count two ringing reads as one.
    if (d.TakeBell()) ++bells;
  }
  // Unlike Decode, this needs at least one read in the case, since back() on an empty vector is
  // undefined.
  d.Tick(c.reads.back().at + InputDecoder::SequenceDelay, out);
  if (d.TakeBell()) ++bells;
  std::vector<std::string> shown;
  for (const auto& e : out) shown.push_back(Show(e));
  EXPECT_EQ(shown, c.expected);
  EXPECT_EQ(bells, c.bells);
  // A second call right after the first must find nothing, or one refused character would ring
  // again and again.
  EXPECT_FALSE(d.TakeBell());
}

INSTANTIATE_TEST_SUITE_P(Text, Transliterating, ::testing::ValuesIn(kTranslit),
                         [](const auto& info) { return std::string(info.param.name); });

// Feeds one character without a transliteration and one that has one, the euro sign: with the
// option off both vanish silently.
TEST(InputDecoder, WithoutTransliteratingNoBellRings) {
  InputDecoder d;
  std::vector<Event> out;
  d.Feed("\xE6\x97\xA5\xE2\x82\xAC", 0, out);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(d.TakeBell());
}

TEST(InputDecoder, LoneEscWaitsOnlyTheShortDelay) {
  InputDecoder d;
  std::vector<Event> out;
  d.Feed("\x1b", 100, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(d.Deadline().has_value());
  EXPECT_EQ(*d.Deadline(), 100 + InputDecoder::EscDelay);
  // One millisecond short of the deadline nothing may come out; at the deadline itself the key
  // must, so the limit is inclusive.
  d.Tick(100 + InputDecoder::EscDelay - 1, out);
  EXPECT_TRUE(out.empty());
  d.Tick(100 + InputDecoder::EscDelay, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(Show(out[0]), "key 27/0/27");
  EXPECT_FALSE(d.Deadline().has_value());
}

TEST(InputDecoder, StartedSequenceWaitsLonger) {
  InputDecoder d;
  std::vector<Event> out;
  d.Feed("x\x1b[1;", 50, out);
  // The "x" is given at once; only the unfinished sequence behind it is held back.
  ASSERT_EQ(out.size(), 1u);
  ASSERT_TRUE(d.Deadline().has_value());
  EXPECT_EQ(*d.Deadline(), 50 + InputDecoder::SequenceDelay);
  // This arrives 150 ms after the first part, far later than a lone Esc would wait, and still
  // completes the sequence. The 5 is 1 plus Ctrl, so Ctrl+Right comes out with shift bits 2.
  d.Feed("5C", 200, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(Show(out[1]), "key 39/2/0");
  EXPECT_FALSE(d.Deadline().has_value());
}

TEST(InputDecoder, TailTimedFromTheReadItCameIn) {
  InputDecoder d;
  std::vector<Event> out;
  d.Feed("\x1b", 0, out);
  d.Feed("a\x1b", 20, out);  // Alt+A, then a new Esc at 20
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(Show(out[0]), "key 65/4/0");
  ASSERT_TRUE(d.Deadline().has_value());
  // Counting from the first Esc at 0 would end this wait 20 ms early, and a sequence split after
  // its Esc could be broken into separate keys.
  EXPECT_EQ(*d.Deadline(), 20 + InputDecoder::EscDelay);
}

}  // namespace
}  // namespace rt
