// A UTF-8 locale on a real terminal: typed characters the PC set lacks come
// as their transliteration (the bell for those without one), a UTF-8 file
// with an accented name is listed, sampled and added in the PC set, the note
// is saved under a typed accented name in UTF-8, and CAL.DAT keeps PC bytes.
#include <gtest/gtest.h>

#include <string>

#include "calendar.h"
#include "tmux.h"

namespace e2e {
namespace {

TEST(Utf8Locale, TextAndNamesCrossTheEdgeInUtf8) {
  TempDir dir;
  const Date today = Today();
  WriteFile(dir.File("r\xC3\xA9sum\xC3\xA9.txt"), "Prix: 5 \xE2\x82\xAC \xE2\x80\x94 \xE2\x80\x9Cok\xE2\x80\x9D\r\n");
  Tmux t(dir, {}, {"LC_ALL=C.UTF-8"});
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  const Date day{today.Year, today.Month, 12};
  const int cell = DayCell(day.Year, day.Month, day.Day);
  t.Click(CellRow(cell), CellCol(cell));
  ASSERT_TRUE(t.WaitForText(LongDate(day))) << t.ScreenText();

  // Typed: the e acute is in the PC set, the euro sign becomes EUR, and a
  // character with no transliteration rings the bell and types nothing.
  ASSERT_EQ(t.Format("#{window_bell_flag}"), "0");
  t.Raw("Caf\xC3\xA9 \xE2\x82\xAC ");
  ASSERT_TRUE(t.WaitForText("Caf\xC3\xA9 EUR")) << t.ScreenText();
  t.Raw("\xE6\x97\xA5");
  ASSERT_TRUE(t.WaitFor([&](const std::string&) { return t.Format("#{window_bell_flag}") == "1"; }))
      << t.ScreenText();

  // The file is listed by its name; its sample comes in the PC set, and the
  // user is told of the three characters replaced.
  t.Keys("M-f");
  ASSERT_TRUE(t.WaitForText("Sample Contents of Selected File")) << t.ScreenText();
  ASSERT_TRUE(t.ClickText("r\xC3\xA9sum\xC3\xA9.txt")) << t.ScreenText();
  ASSERT_TRUE(t.WaitForText("were replaced.")) << t.ScreenText();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("Prix: 5 EUR -- \"ok\"")) << t.ScreenText();
  t.Keys("M-a");
  ASSERT_TRUE(t.WaitForText("were replaced.")) << t.ScreenText();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("Caf\xC3\xA9 EUR Prix: 5 EUR -- \"ok\"")) << t.ScreenText();

  // Saved under a typed accented name: created in UTF-8, written in UTF-8.
  t.Keys("M-f");
  ASSERT_TRUE(t.WaitForText("Sample Contents of Selected File")) << t.ScreenText();
  t.Keys("M-s");
  ASSERT_TRUE(t.WaitForText(dir.path + "/NOTES.TXT")) << t.ScreenText();
  t.Keys("End BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
  t.Raw("caf\xC3\xA9-note.txt");
  ASSERT_TRUE(t.WaitForText("/caf\xC3\xA9-note.txt")) << t.ScreenText();  // the box scrolls to the end
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForText("SAVED...")) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("caf\xC3\xA9-note.txt")), "Caf\xC3\xA9 EUR Prix: 5 EUR -- \"ok\"\r\n\r\n");

  t.Keys("M-e");
  ASSERT_TRUE(t.WaitForNoText("Sample Contents of Selected File")) << t.ScreenText();
  t.Keys("M-o");
  ASSERT_TRUE(t.WaitForNoText(LongDate(day))) << t.ScreenText();
  t.Escape();
  ASSERT_TRUE(t.WaitForExit()) << t.ScreenText();
  EXPECT_EQ(ReadFile(dir.File("CAL.DAT")), Record(day, '*', "Caf\x82 EUR Prix: 5 EUR -- \"ok\"\r\n"));
}

// Another character set: bytes are PC characters as they always were. The
// terminal still speaks UTF-8 for the screen.
TEST(OtherLocale, BytesStayPcCharacters) {
  TempDir dir;
  const Date today = Today();
  WriteFile(dir.File("r\xC3\xA9sum\xC3\xA9.txt"), "5 \xE2\x82\xAC\r\n");
  Tmux t(dir, {}, {"LC_ALL=C"});
  ASSERT_TRUE(WaitForMonth(t, today.Year, today.Month)) << t.ScreenText();
  const Date day{today.Year, today.Month, 12};
  const int cell = DayCell(day.Year, day.Month, day.Day);
  t.Click(CellRow(cell), CellCol(cell));
  ASSERT_TRUE(t.WaitForText(LongDate(day))) << t.ScreenText();
  t.Raw("a\xE2\x82\xAC\xE6\x97\xA5" "b");
  ASSERT_TRUE(t.WaitForText("ab")) << t.ScreenText();
  EXPECT_EQ(t.Format("#{window_bell_flag}"), "0");
  t.Keys("M-f");
  // The name's two UTF-8 bytes show as the two PC characters they are.
  ASSERT_TRUE(t.WaitForText("Sample Contents of Selected File")) << t.ScreenText();
  ASSERT_TRUE(t.ClickText("r\xE2\x94\x9C\xE2\x8C\x90sum")) << t.ScreenText();
  ASSERT_TRUE(t.WaitForText("5 \xCE\x93\xC3\xA9\xC2\xBC")) << t.ScreenText();
  EXPECT_TRUE(t.WaitForNoText("replaced")) << t.ScreenText();
}

}  // namespace
}  // namespace e2e
