// A paste through the run time: the characters of one read reach the text
// box with the focus as one edit and one frame, and leave the box, its
// handlers and the screen exactly as the same characters typed one by one.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "ui/textbox.h"

namespace rt::testing {
namespace {

// A form with a Notepad-like box and a one-line box below it.
struct Desk {
  Harness h;
  std::unique_ptr<Form> f = MakeForm(h.app, 0, 0, 25, 80);
  TextBox& note = f->Add<TextBox>("Note");
  TextBox& line = f->Add<TextBox>("Line");
  int changes = 0;
  std::string log;
  Desk() {
    note.MultiLine = note.ScrollBars = true;
    note.Top = 1, note.Left = 1, note.Height = 6, note.Width = 14;
    line.Top = 10, line.Left = 1, line.Height = 3, line.Width = 12;
    note.Change = [this] { ++changes; };
    f->Show();
    note.SetFocus();
    h.app.Pump();
  }
  // The bytes as one read, or a read for each byte.
  void Send(const std::string& bytes, bool together) {
    if (together) {
      h.screen.Feed(bytes);
    } else {
      for (char c : bytes) h.screen.Feed(std::string(1, c));
    }
    h.app.Pump();
  }
};

struct PasteCase {
  const char* name;
  std::function<void(Desk&)> setup;  // before the bytes come
  std::string bytes;
  std::string note, line;  // the texts afterwards
};

const PasteCase kPastes[] = {
    {"lines with every kind of break", [](Desk&) {}, "one\rtwo\nthree\r\nfour",
     "one\r\ntwo\r\nthree\r\n\r\nfour", ""},
    {"into the middle, the view following the caret", [](Desk& d) {
       d.note.SetText("start\r\nend");
       d.note.SetSelStart(5);
     },
     "\rline a\rline b\rline c\rline d\rline e\r", "start\r\nline a\r\nline b\r\nline c\r\nline d\r\nline e\r\n\r\nend", ""},
    {"over a selection", [](Desk& d) {
       d.note.SetText("keep this, drop that");
       d.note.SetSelStart(11);
       d.note.SetSelLength(9);
     },
     "take these", "keep this, take these", ""},
    {"overwriting to the end of the line, then inserting",
     [](Desk& d) {
       d.note.SetText("abcd\r\nefgh");
       d.note.SetSelStart(2);
       d.h.screen.Key(KeyInsert);
       d.h.app.Pump();
     },
     "XYZW\rQR", "abXYZW\r\nQR\r\nefgh", ""},
    {"overwriting a selection", [](Desk& d) {
       d.note.SetText("abcdef");
       d.note.SetSelStart(1);
       d.note.SetSelLength(2);
       d.h.screen.Key(KeyInsert);
       d.h.app.Pump();
     },
     "123", "a123f", ""},
    {"refused bytes left out", [](Desk& d) { d.note.Refused = "#"; }, "a#b##c", "abc", ""},
    {"a long wrapped paragraph", [](Desk&) {},
     "the quick brown fox jumps over the lazy dog and keeps on running far away",
     "the quick brown fox jumps over the lazy dog and keeps on running far away", ""},
    {"Enter in a one-line box is the form's", [](Desk& d) {
       d.line.SetFocus();
       d.line.KeyDown = [&d](int& code, int) {
         if (code == KeyReturn) d.log += "[" + d.line.Text() + "]";
       };
     },
     "name\rmore", "", "namemore"},
    {"Enter that opens a message box: the keys after it go to the box", [](Desk& d) {
       d.line.SetFocus();
       d.line.KeyDown = [&d](int& code, int) {
         if (code == KeyReturn) d.h.app.MsgBox("saved " + d.line.Text());
       };
     },
     "ab\rcd\ref", "", "abef"},
    {"KeyDown drops a key, KeyPress changes one", [](Desk& d) {
       d.note.KeyDown = [](int& code, int) {
         if (code == 'Q') code = 0;
       };
       d.note.KeyPress = [](int& ascii) {
         if (ascii == 'a') ascii = 'A';
       };
     },
     "a quiet aqua", "A uiet AuA", ""},
    {"a key that moves the focus sends the rest elsewhere", [](Desk& d) {
       d.note.KeyDown = [&d](int& code, int) {
         if (code == '9') {
           d.log += "<" + d.note.Text() + ">";
           d.line.SetFocus();
         }
       };
     },
     "to note9to line", "to note", "to line"},
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class Paste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(Paste, OneEditTheSameAsKeyByKey) {
  const PasteCase& c = GetParam();
  Desk together, apart;
  for (Desk* d : {&together, &apart}) c.setup(*d);
  together.changes = apart.changes = 0;
  int before = together.h.screen.Presents;
  together.h.app.Pump();
  const int pumped = together.h.screen.Presents - before;  // what a Pump draws of its own
  before = together.h.screen.Presents;
  together.Send(c.bytes, true);
  apart.Send(c.bytes, false);

  EXPECT_EQ(together.note.Text(), c.note);
  EXPECT_EQ(together.line.Text(), c.line);
  for (TextBox* box : {&together.note, &together.line}) {
    TextBox& other = box == &together.note ? apart.note : apart.line;
    EXPECT_EQ(box->Text(), other.Text()) << box->Name;
    EXPECT_EQ(box->SelStart(), other.SelStart()) << box->Name;
    EXPECT_EQ(box->SelLength(), other.SelLength()) << box->Name;
  }
  EXPECT_EQ(together.log, apart.log);
  EXPECT_EQ(together.h.app.MessageLog, apart.h.app.MessageLog);
  EXPECT_EQ(vtest::Dump(together.h.screen.Screen()), vtest::Dump(apart.h.screen.Screen()));
  EXPECT_EQ(together.h.screen.Cursor().Row, apart.h.screen.Cursor().Row);
  EXPECT_EQ(together.h.screen.Cursor().Col, apart.h.screen.Cursor().Col);
  // The box edited key by key told its Change for each key; pasted, once
  // (more only where a handler looked at the box on the way).
  if (together.changes > 0) EXPECT_LE(together.changes, apart.changes);
  if (c.note != "" && together.log.empty()) {
    EXPECT_EQ(together.changes, 1);
    EXPECT_EQ(together.h.screen.Presents - before, pumped + 1);  // one frame
  }
}

INSTANTIATE_TEST_SUITE_P(Pastes, Paste, ::testing::ValuesIn(kPastes), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
});

// The keys of a paste still reach a form and its message box one by one:
// only a text box with the focus takes them together.
TEST(PasteElsewhere, KeysForAFormComeOneByOne) {
  OneButton t;
  std::string typed;
  t.b.KeyPress = [&](int& ascii) { typed += static_cast<char>(ascii); };
  t.h.screen.Feed("abc");
  t.h.app.Pump();
  EXPECT_EQ(typed, "abc");
}

}  // namespace
}  // namespace rt::testing
