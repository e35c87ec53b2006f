// The record separator of CAL.DAT (byte 238) never gets into a note: the
// Notepad's text box refuses it, text from a file has it replaced.
#include <gtest/gtest.h>

#include "notepad/desk.h"
#include "notepad/notepad.h"

namespace {

using testdesk::Desk;

constexpr core::CivilDate Today{2026, 3, 20};

TEST(Separator, TypedIsRefused) {
  Desk d(Today);
  d.ClickDay(12);
  // The literal is split because a hex escape takes in every hex digit after it, and b is one.
  d.Type("a\xEE" "b");
  EXPECT_EQ(d.Notepad().Text1.Text(), "ab");
}

TEST(Separator, PastedIsRefused) {
  Desk d(Today);
  d.ClickDay(12);
  rt::Clipboard() = "x\xEEy";
  d.Key(rt::KeyInsert, rt::ShiftMask);
  EXPECT_EQ(d.Notepad().Text1.Text(), "xy");
}

TEST(Separator, TextFromAFileGetsTheStandInAndOneMessage) {
  struct Case {
    std::string in, out;
    bool told;
  };
  const Case cases[] = {
      {"plain text\r\nline two", "plain text\r\nline two", false},
      {"", "", false},
      {"\xEE", "\xFE", true},
      {"a\xEE\xEE" "b\xEE", "a\xFE\xFE" "b\xFE", true},
  };
  for (const Case& c : cases) {
    // A new program for each case starts with an empty message log, so the comparison proves one
    // message even for three replacements.
    Desk d(Today);
    EXPECT_EQ(AcceptIntoNote(d.v, c.in), c.out) << c.in;
    if (c.told) {
      EXPECT_EQ(d.app.MessageLog,
                (std::vector<std::string>{"The file held characters that CAL.DAT uses to separate "
                                          "notes; they were replaced by \xFE."}))
          << c.in;
    } else {
      EXPECT_TRUE(d.app.MessageLog.empty()) << c.in;
    }
  }
}

TEST(Separator, StandInSurvivesQuitAndStart) {
  Desk d(Today);
  d.ClickDay(12);
  d.Notepad().Text1.SetText(AcceptIntoNote(d.v, "one\xEEtwo"));
  d.Ok();
  d.Quit();
  const std::string calDat = d.CalDat();
  // 46093 is the key of 12 March 2026 and * the flag of an untouched new note; the only separator
  // left ends the record.
  EXPECT_EQ(calDat, "46093*one\xFEtwo\xEE");

  // The second program reads these bytes from its own directory; a count of one shows the text was
  // not split.
  Desk again(Today, calDat);
  EXPECT_EQ(again.v.NoteCount, 1);
  EXPECT_EQ(again.v.NoteTable[1], "46093*one\xFEtwo");
}

}  // namespace
