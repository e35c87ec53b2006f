// Text pasted into the Notepad from the terminal: one edit, stored by OK as
// the same keys typed one by one would have left it.
#include <gtest/gtest.h>

#include "notepad/desk.h"

namespace {

using testdesk::Desk;
using testdesk::Rec;

constexpr core::CivilDate Today{2026, 3, 20};

TEST(NotepadPaste, APasteOfManyLinesIsStoredByOk) {
  // Lines as terminals paste them (CR), with an LF and a CR LF among them,
  // and the record separator, which the Notepad refuses.
  std::string paste, stored;
  for (int i = 0; i < 400; ++i) {
    const std::string line = "item " + std::to_string(i) + " for the meeting";
    paste += line + (i == 10 ? "\n" : i == 20 ? "\r\n" : "\r");
    stored += line + (i == 20 ? "\r\n\r\n" : "\r\n");
  }
  paste += "end\xEE.";
  stored += "end.";
  Desk d(Today);
  d.ClickDay(12);
  for (std::size_t at = 0; at < paste.size(); at += 4096) d.screen.Feed(paste.substr(at, 4096));
  d.app.Pump();
  EXPECT_EQ(d.Notepad().Text1.Text(), stored);
  // The view followed the caret to the last line.
  EXPECT_NE(d.screen.Row(d.screen.Cursor().Row).find("end."), std::string::npos);
  d.Ok();
  d.Quit();
  EXPECT_EQ(d.CalDat(), Rec(2026, 3, 12, '*', stored));
}

}  // namespace
