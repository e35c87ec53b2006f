// UTF-8 and the PC character set at the program's edge: conversions in both
// directions, transliteration by the system's converter, invalid UTF-8, and
// the switch that the locale's character set throws.
#include "sys/charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace rt {
namespace {

// Transliteration follows the locale's character type, as the program's does
// in a UTF-8 locale.
class CharsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override {
    std::setlocale(LC_CTYPE, "C");
    SetOutsideUtf8(false);
  }
};

struct ToPcCase {
  const char* name;
  std::string utf8;
  std::string pc;
  int replaced;
  int unmatched;
};

const ToPcCase kToPc[] = {
    {"Accents", "R\xC3\xA9union \xC3\xA0 Z\xC3\xBCrich", "R\x82union \x85 Z\x81rich", 0, 0},
    {"EmDash", "a\xE2\x80\x94" "b", "a--b", 1, 0},
    {"EnDash", "9\xE2\x80\x93" "5", "9-5", 1, 0},
    {"CurlyQuotes", "\xE2\x80\x9Cok\xE2\x80\x9D", "\"ok\"", 2, 0},
    {"Euro", "\xE2\x82\xAC" "5", "EUR5", 1, 0},
    {"Ellipsis", "so\xE2\x80\xA6", "so...", 1, 0},
    {"NoTransliteration", "\xE6\x97\xA5\xE6\x9C\xAC.", "??.", 2, 2},
    {"LineBreaksAndTabsStay", "a\r\nb\tc\fd\n", "a\r\nb\tc\fd\n", 0, 0},
    {"PcGlyphsGiveTheirBytes", "\xE2\x98\xBA\xE2\x95\x94\xE2\x8C\x82\xC2\xA0", "\x01\xC9\x7F\xFF", 0, 0},
    {"LookAlikeOfTheTable", "\xCE\xB2", "\xE1", 0, 0},
    {"Empty", "", "", 0, 0},
    {"Ascii", "Dentist 10am", "Dentist 10am", 0, 0},
};

class Utf8ToPcRows : public CharsetTest, public ::testing::WithParamInterface<ToPcCase> {};

TEST_P(Utf8ToPcRows, ConvertsAndCountsWhatThePcSetLacks) {
  const ToPcCase& c = GetParam();
  const auto got = Utf8ToPc(c.utf8, Unmatched::Question);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->Text, c.pc);
  EXPECT_EQ(got->Replaced, c.replaced);
  EXPECT_EQ(got->Unmatched, c.unmatched);
}

INSTANTIATE_TEST_SUITE_P(Charset, Utf8ToPcRows, ::testing::ValuesIn(kToPc),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharsetTest, ACharacterWithoutTransliterationCanBeLeftOut) {
  const auto got = Utf8ToPc("a\xE6\x97\xA5" "b\xE2\x82\xAC", Unmatched::Omit);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->Text, "abEUR");
  EXPECT_EQ(got->Replaced, 2);
  EXPECT_EQ(got->Unmatched, 1);
}

TEST_F(CharsetTest, BytesThatAreNotUtf8AreRefusedAndOnlyACutLastCharacterIsForgiven) {
  const struct {
    const char* name;
    std::string bytes;
    bool valid;
    bool validCut;       // with cutEnd
    std::string cutText;  // what cutEnd gives
  } cases[] = {
      {"Latin1", "caf\xE9s", false, false, ""},
      {"Latin1LastLooksCut", "caf\xE9", false, true, "caf"},  // a lead byte at the very end
      {"StrayContinuation", "a\x80", false, false, ""},
      {"Overlong", "\xC0\x80", false, false, ""},
      {"Surrogate", "\xED\xA0\x80", false, false, ""},
      {"BeyondUnicode", "\xF4\x90\x80\x80", false, false, ""},
      {"CutTwoByte", "ab\xC3", false, true, "ab"},
      {"CutThreeByte", "\xC3\xA9\xE2\x82", false, true, "\x82"},
      {"CutButNotAtTheEnd", "ab\xC3x", false, false, ""},
      {"Whole", "\xC3\xA9", true, true, "\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToPc(c.bytes, Unmatched::Question).has_value(), c.valid);
    const auto cut = Utf8ToPc(c.bytes, Unmatched::Question, true);
    ASSERT_EQ(cut.has_value(), c.validCut);
    if (cut) EXPECT_EQ(cut->Text, c.cutText);
  }
}

TEST_F(CharsetTest, TheStartOfTheBytesThatIsUtf8) {
  const struct {
    std::string bytes;
    std::size_t used;
    std::string pc;
  } cases[] = {
      {"ab\xE2\x82\xAC\xFF" "cd", 5, "abEUR"},
      {"\xE2\x82", 0, ""},
      {"x\xC3\xA9\xC3", 3, "x\x82"},
      {"\xFF", 0, ""},
      {"plain", 5, "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::size_t used = 99;
    EXPECT_EQ(Utf8StartToPc(c.bytes, Unmatched::Omit, used).Text, c.pc);
    EXPECT_EQ(used, c.used);
  }
}

// At the edge: text files and names are converted only when the outside is
// UTF-8, and bytes that are not UTF-8 pass as PC characters either way.
TEST_F(CharsetTest, TheEdgeConvertsOnlyWhenTheOutsideIsUtf8) {
  const std::string utf8 = "caf\xC3\xA9 \xE2\x80\x94 ok";
  const std::string latin1 = "caf\xE9";
  const std::string path = "/d\xC3\xA9j\xC3\xA0/\xFF" "bad/r\xC3\xA9sum\xC3\xA9.txt";
  const std::string note = "caf\x82 \x01\r\n\x7F";

  SetOutsideUtf8(false);
  EXPECT_EQ(TextFromOutside(utf8).Text, utf8);
  EXPECT_EQ(TextFromOutside(utf8).Replaced, 0);
  EXPECT_EQ(NameFromOutside(path), path);
  EXPECT_EQ(TextToOutside(note), note);
  EXPECT_EQ(NameToOutside("caf\x82"), "caf\x82");

  SetOutsideUtf8(true);
  EXPECT_EQ(TextFromOutside(utf8).Text, "caf\x82 -- ok");
  EXPECT_EQ(TextFromOutside(utf8).Replaced, 1);
  EXPECT_EQ(TextFromOutside(latin1).Text, latin1);
  EXPECT_EQ(TextFromOutside(latin1).Replaced, 0);
  EXPECT_EQ(TextFromOutside("ab\xC3", true).Text, "ab");
  EXPECT_EQ(TextFromOutside("ab\xC3").Text, "ab\xC3");  // not UTF-8 as a whole file
  // Name by name: the one that is not UTF-8 shows byte by byte.
  EXPECT_EQ(NameFromOutside(path), "/d\x82j\x85/\xFF" "bad/r\x82sum\x82.txt");
  EXPECT_EQ(NameFromOutside("\xE6\x97\xA5.txt"), "?.txt");
  EXPECT_EQ(TextToOutside(note), "caf\xC3\xA9 \xE2\x98\xBA\r\n\xE2\x8C\x82");
  EXPECT_EQ(NameToOutside("caf\x82-note.txt"), "caf\xC3\xA9-note.txt");
}

// Every PC byte that a note can hold comes back from its UTF-8 form.
TEST_F(CharsetTest, NoteTextRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  SetOutsideUtf8(true);
  const PcText back = TextFromOutside(TextToOutside(all));
  EXPECT_EQ(back.Text, all);
  EXPECT_EQ(back.Replaced, 0);
}

TEST_F(CharsetTest, TheLocalesCharacterSetDecides) {
  const char* was = std::getenv("LC_ALL");
  const std::string saved = was ? was : "";
  const struct {
    const char* locale;
    bool utf8;
  } cases[] = {{"C.UTF-8", true}, {"C", false}, {"POSIX", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ::setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(UseLocaleCharset(), c.utf8);
    EXPECT_EQ(OutsideIsUtf8(), c.utf8);
  }
  if (was) ::setenv("LC_ALL", saved.c_str(), 1);
  else ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace rt
