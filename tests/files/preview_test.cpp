// The sample box: the first 500 bytes of the highlighted file, or why not.
#include "form7_fixture.h"

namespace filestest {
namespace {

struct PreviewCase {
  const char* Name;
  std::string Content;
  std::string Expected;  // after the full name when ByName
  // When true, the file's full name is put before Expected, because its directory is known only at
  // run time.
  bool ByName = false;
};

// Sizes are tested on both sides of a limit: 30000 bytes give a sample, 30001 a refusal. The
// ending is matched in either case and without needing a dot, so TELECOM is refused but
// COMMAND.COMX is not. A \x1a within the first 500 bytes empties the sample; in LATEZ.TXT it is
// byte 501, just past what is shown.
const PreviewCase PreviewCases[] = {
    {"LETTER.TXT", "Dear Ann,\r\nsee you.", "Dear Ann,\r\nsee you."},
    {"LONG.TXT", TextOfLength(600), TextOfLength(500)},
    {"EXACT.TXT", TextOfLength(30000), TextOfLength(500)},
    {"HUGE.TXT", TextOfLength(30001), " is over  5000 words long.  It's too big for Notepad.", true},
    {"BIGGER.TXT", TextOfLength(60011), " is over  10001 words long.  It's too big for Notepad.", true},
    {"PROG.EXE", "MZ", " is an .exe file.  Inappropriate for Notepad.", true},
    {"TELECOM", "Call Bob", " is an .com file.  Inappropriate for Notepad.", true},
    {"Photo.Gif", "GIF89a", " is an .gif file.  Inappropriate for Notepad.", true},
    {"SCAN.tif", "II*", " is an .tif file.  Inappropriate for Notepad.", true},
    {"PAINT.PCX", "\x0a\x05", " is an .pcx file.  Inappropriate for Notepad.", true},
    {"COMMAND.COMX", "plain words", "plain words"},
    {"CTRLZ.TXT", "Agenda\r\n\x1a", ""},
    {"MIDDLEZ.TXT", std::string("one\x1atwo"), ""},
    {"LATEZ.TXT", TextOfLength(500) + "\x1a", TextOfLength(500)},
    {"EMPTY.TXT", "", ""},
};

class PreviewTest : public Form7Test, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewTest, ClickShowsTheSampleOrTheReason) {
  const PreviewCase& c = GetParam();
  forms::TForm7& f = Open();
  const std::string full = Put(c.Name, c.Content);
  // Old text in the box lets the rows that expect an empty sample prove that the click cleared it.
  f.Text1.SetText("old sample");
  f.File1.Click();
  EXPECT_EQ(f.Text1.Text(), (c.ByName ? full : "") + c.Expected);
  EXPECT_TRUE(app.MessageLog.empty());
}

// The file name alone makes the test name, so each row needs a different one, also after its
// punctuation has become underscores.
INSTANTIATE_TEST_SUITE_P(Files, PreviewTest, ::testing::ValuesIn(PreviewCases),
                         [](const auto& info) {
                           std::string n;
                           for (char ch : std::string(info.param.Name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// Unlike an empty file, which clears the box, a file that fails to open leaves it untouched.
TEST_F(Form7Test, AFileThatCannotBeOpenedLeavesTheSampleAsItWas) {
  forms::TForm7& f = Open();
  const std::string full = Put("GONE.TXT", "soon deleted");
  f.Text1.SetText("old sample");
  std::filesystem::remove(full);
  f.File1.Click();
  EXPECT_EQ(f.Text1.Text(), "old sample");
  EXPECT_TRUE(app.MessageLog.empty());
}

TEST_F(Form7Test, DownInTheFileListPreviewsTheFileItMovesTo) {
  forms::TForm7& f = Open();
  // A.TXT is put last so that it ends up highlighted; the list shows it above B.TXT, which leaves
  // Down a file to move to.
  Put("B.TXT", "bravo");
  Put("A.TXT", "alpha");
  f.File1.Click();
  ASSERT_EQ(f.Text1.Text(), "alpha");
  f.File1.SetFocus();
  Press(rt::KeyDown);
  EXPECT_EQ(f.File1.FileName(), "B.TXT");
  EXPECT_EQ(f.Text1.Text(), "bravo");
  Press(rt::KeyUp);
  EXPECT_EQ(f.File1.FileName(), "A.TXT");
  EXPECT_EQ(f.Text1.Text(), "alpha");
}

}  // namespace
}  // namespace filestest
