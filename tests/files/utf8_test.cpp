// Files and names in UTF-8, as in a UTF-8 locale: text added and sampled in
// the PC set, notes saved in UTF-8, names shown and typed with accents.
#include <clocale>

#include "files/transfer.h"
#include "form7_fixture.h"
#include "sys/charset.h"

namespace filestest {
namespace {

// "Réunion à Zürich — “5 €”" and what the PC set makes of it.
const std::string Utf8Text = "R\xC3\xA9union \xC3\xA0 Z\xC3\xBCrich \xE2\x80\x94 \xE2\x80\x9C" "5 \xE2\x82\xAC\xE2\x80\x9D";
const std::string PcText = "R\x82union \x85 Z\x81rich -- \"5 EUR\"";

class Utf8Test : public Form7Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    rt::SetOutsideUtf8(true);
    Form7Test::SetUp();
  }
  void TearDown() override {
    rt::SetOutsideUtf8(false);
    std::setlocale(LC_CTYPE, "C");
  }
  static std::string Told(const std::string& shown, const std::string& count) {
    return shown + " is UTF-8 text: " + count + " that the PC character set lacks " +
           (count == "1 character" ? "was" : "were") + " replaced.";
  }
  // Whether a screen row shows the text.
  bool OnScreen(const std::string& text) {
    app.Refresh();
    for (int r = 0; r < 25; ++r)
      if (screen.Row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

struct SampleCase {
  const char* Name;
  std::string Content;
  std::string Sample;
  std::vector<std::string> Messages;  // "@" for the full name's place
};

// A sample of 500 bytes that cuts the last character after its first byte.
const std::string CutAtTheEnd = "\xC3\xA9" + std::string(497, 'a') + "\xC3\xA9" + "more";
// Valid only as far as the sample goes: what follows does not count.
const std::string BadAfterTheSample = "\xC3\xA9" + std::string(498, 'b') + "\xFF";

const SampleCase SampleCases[] = {
    {"Converted", Utf8Text, PcText, {"@ is UTF-8 text: 4 characters that the PC character set lacks were replaced."}},
    {"PcSetOnly", "caf\xC3\xA9 cr\xC3\xA8me", "caf\x82 cr\x8Ame", {}},
    {"NotUtf8AsPcBytes", "caf\xE9 cr\xE8me", "caf\xE9 cr\xE8me", {}},
    {"ShortFileEndingInALeadByte", "caf\xE9", "caf\xE9", {}},
    {"CutCharacterIgnored", CutAtTheEnd, "\x82" + std::string(497, 'a'), {}},
    {"OnlyTheSampleIsJudged", BadAfterTheSample, "\x82" + std::string(498, 'b'), {}},
    {"NoTransliteration", "\xE6\x97\xA5\xE6\x9C\xAC", "??", {"@ is UTF-8 text: 2 characters that the PC character set lacks were replaced."}},
};

class SampleTest : public Utf8Test, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SampleTest, TheSampleIsInThePcSet) {
  const SampleCase& c = GetParam();
  forms::TForm7& f = Open();
  const std::string full = Put("sample.txt", c.Content);
  f.File1.Click();
  EXPECT_EQ(f.Text1.Text(), c.Sample);
  std::vector<std::string> expected;
  for (const std::string& m : c.Messages) expected.push_back(full + m.substr(1));
  EXPECT_EQ(app.MessageLog, expected);
}

INSTANTIATE_TEST_SUITE_P(Files, SampleTest, ::testing::ValuesIn(SampleCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The highlight passes the same file again and again: told the first time.
TEST_F(Utf8Test, TheSampleTellsOnceAFile) {
  forms::TForm7& f = Open();
  Put("b.txt", "\xE2\x82\xAC");
  const std::string a = Put("a.txt", "\xE2\x80\x9Cq\xE2\x80\x9D");
  f.File1.SetFocus();
  f.File1.Click();
  EXPECT_EQ(f.Text1.Text(), "\"q\"");
  Press(rt::KeyDown);
  EXPECT_EQ(f.Text1.Text(), "EUR");
  Press(rt::KeyUp);
  Press(rt::KeyDown);
  EXPECT_EQ(app.MessageLog, (std::vector<std::string>{Told(a, "2 characters"), Told(dir + "/b.txt", "1 character")}));
}

TEST_F(Utf8Test, AnAddedFileComesInThePcSetAndTheUserIsTold) {
  const struct {
    const char* Name;
    std::string Content;
    std::string Added;
    std::vector<std::string> Messages;
  } cases[] = {
      {"u.txt", Utf8Text + "\r\n", PcText + "\r\n", {Told(dir + "/u.txt", "4 characters")}},
      {"plain.txt", "caf\xC3\xA9\r\n", "caf\x82\r\n", {}},
      {"latin1.txt", "caf\xE9\r\n", "caf\xE9\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    app.MessageLog.clear();
    forms::TForm7& f = Open();
    v.Form2->Text1.SetText("Old|");
    Put(c.Name, c.Content);
    f.Command2.Click();
    app.Pump();
    EXPECT_EQ(Note(), "Old|" + c.Added);
    EXPECT_EQ(app.MessageLog, c.Messages);
    EXPECT_FALSE(FormShown());
  }
}

// The 30000-byte limit is on the file's bytes, not on the characters they make.
TEST_F(Utf8Test, TheSizeLimitCountsTheFilesBytes) {
  const std::string euro = "\xE2\x82\xAC";
  std::string exact;
  while (exact.size() < 30000) exact += euro;  // 10000 characters, 30000 bytes
  const std::string over = exact + "a";
  forms::TForm7& f = Open();
  const std::string full = Put("over.txt", over);
  f.Command2.Click();
  app.Pump();
  EXPECT_EQ(app.MessageLog,
            std::vector<std::string>{full + " is over  5000 words long.  It's too big for Notepad to absorb."});
  EXPECT_EQ(Note(), "");
  app.MessageLog.clear();
  Put("exact.txt", exact);
  f.Command2.Click();
  app.Pump();
  std::string eur;
  for (int i = 0; i < 10000; ++i) eur += "EUR";
  EXPECT_EQ(Note(), eur);
  EXPECT_EQ(app.MessageLog, std::vector<std::string>{Told(dir + "/exact.txt", "10000 characters")});
}

TEST_F(Utf8Test, ANoteIsSavedInUtf8WithItsLineBreaks) {
  v.Form2->Text1.SetText("R\x82union \x85 Z\x81rich\r\n\x01 \xC9\xCD\xBB");
  forms::TForm7& f = Open();
  f.Command1.Click();
  app.Pump();
  Press(rt::KeyReturn);
  EXPECT_EQ(ReadFile(dir + "/NOTES.TXT"),
            "R\xC3\xA9union \xC3\xA0 Z\xC3\xBCrich\r\n\xE2\x98\xBA \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n");
  EXPECT_TRUE(app.MessageLog.empty());
}

// Without UTF-8 outside, the note's bytes go out as they are, as always.
TEST_F(Utf8Test, WithoutUtf8OutsideTheNotesBytesAreWritten) {
  rt::SetOutsideUtf8(false);
  v.Form2->Text1.SetText("caf\x82\r\n\x01");
  forms::TForm7& f = Open();
  f.Command1.Click();
  app.Pump();
  Press(rt::KeyReturn);
  EXPECT_EQ(ReadFile(dir + "/NOTES.TXT"), "caf\x82\r\n\x01\r\n");
}

TEST_F(Utf8Test, NamesAreShownConvertedAndATypedNameIsCreatedInUtf8) {
  std::filesystem::create_directory(dir + "/caf\xC3\xA9s");
  forms::TForm7& f = Open();
  const std::string resume = Put("r\xC3\xA9sum\xC3\xA9.txt", "cv");
  Put("\xFF-latin1.txt", "old");
  // Listed as the user reads them; the one that is not UTF-8 byte by byte.
  EXPECT_TRUE(OnScreen("r\x82sum\x82.txt"));
  EXPECT_TRUE(OnScreen("\xFF-latin1.txt"));
  EXPECT_TRUE(OnScreen("+caf\x82s"));
  EXPECT_FALSE(OnScreen("r\xC3\xA9sum"));
  // Both open.
  Select("\xFF-latin1.txt");
  f.File1.Click();
  EXPECT_EQ(f.Text1.Text(), "old");
  Select("r\xC3\xA9sum\xC3\xA9.txt");
  f.File1.Click();
  EXPECT_EQ(f.Text1.Text(), "cv");
  // Messages name the file as it is shown.
  WriteFile(resume, std::string(30001, 'x'));
  f.File1.Click();
  EXPECT_EQ(f.Text1.Text(), dir + "/r\x82sum\x82.txt is over  5000 words long.  It's too big for Notepad.");

  v.Form2->Text1.SetText("note");
  f.Command1.Click();
  app.Pump();
  f.Text2.SetText(dir + "/caf\x82-note.txt");
  Press(rt::KeyReturn);
  EXPECT_EQ(ReadFile(dir + "/caf\xC3\xA9-note.txt"), "note\r\n");
  EXPECT_FALSE(Exists(dir + "/caf\x82-note.txt"));
  EXPECT_TRUE(OnScreen("caf\x82-note.txt"));
}

// A directory whose name the PC set cannot show as it is: the proposed name
// shows it as well as it can, and saving still goes into it.
TEST_F(Utf8Test, SavingGoesIntoADirectoryShownOtherwiseThanItIsNamed) {
  const struct {
    const char* Why;
    std::string Dir;
  } cases[] = {
      {"no o-slash in the PC set", "K\xC3\xB8" "benhavn"},
      {"not UTF-8", "\xFF-dir"},
      {"no transliteration", "\xE6\x97\xA5\xE6\x9C\xAC"},
  };
  v.Form2->Text1.SetText("note");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    const std::string sub = dir + "/" + c.Dir;
    std::filesystem::create_directory(sub);
    forms::TForm7& f = Open();
    f.Dir1.SetPath(sub);
    app.Pump();
    f.Command1.Click();
    app.Pump();
    EXPECT_EQ(f.Text2.Text(), rt::NameFromOutside(sub) + "/NOTES.TXT");
    Press(rt::KeyReturn);
    EXPECT_TRUE(app.MessageLog.empty()) << app.MessageLog.front();
    EXPECT_EQ(ReadFile(sub + "/NOTES.TXT"), "note\r\n");
  }
}

}  // namespace
}  // namespace filestest
