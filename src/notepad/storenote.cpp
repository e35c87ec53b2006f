// OK: the Notepad's text becomes the open day's record in the note table
// (appended, replaced in its slot, or removed when the text was emptied), and
// the month is drawn again.
#include <cstddef>

#include "month/month.h"
#include "notepad/notepad.h"
#include "notes/notes.h"

namespace {

// The two yes/no choices as the one-character flag of a record.
char FlagOf(const forms::TForm2& f) {
  const bool display = f.Option7.Value;
  const bool onlyThisDate = f.Option5.Value;
  if (display) return onlyThisDate ? '*' : '@';
  return onlyThisDate ? ' ' : '^';
}

// The first slot whose record starts with the key; 0 when there is none.
std::size_t FindKey(const Vesta& v, const std::string& key) {
  for (std::size_t i = 1; i <= static_cast<std::size_t>(v.NoteCount); ++i) {
    if (v.NoteTable[i].compare(0, key.size(), key) == 0) return i;
  }
  return 0;
}

}  // namespace

void StoreNote(Vesta& v) {
  forms::TForm2& f = *v.Form2;
  v.NotepadUndo.clear();
  const std::string key = notes::NoteKey(static_cast<core::DaySerial>(v.NotepadDate));
  const char flag = FlagOf(f);
  // Whatever put text into the box, the table never gets a record separator.
  std::string text = f.Text1.Text();
  ReplaceSeparators(text);
  const std::size_t i = FindKey(v, key);

  if (i == 0) {
    if (text.empty()) {
      f.Hide();
      return;
    }
    v.NoteTable.push_back(key + flag + text);
    v.NoteIndex.push_back(notes::KeyToDate(key));
    ++v.NoteCount;
    f.Text1.SetText("");
  } else if (!text.empty()) {
    v.NoteTable[i] = key + flag + text;
    // The same day, but the row of an every-year note holds the last year
    // drawn, which is wrong once the note belongs to its own year only.
    v.NoteIndex[i] = notes::KeyToDate(key);
    f.Text1.SetText("");
  } else {
    v.NoteTable.erase(i);
    v.NoteIndex.erase(i);
    --v.NoteCount;
    // The followers' rows come from their own keys again, as at start-up.
    for (std::size_t j = i; j <= static_cast<std::size_t>(v.NoteCount); ++j) {
      v.NoteIndex[j] = notes::KeyToDate(v.NoteTable[j]);
    }
  }

  DrawMonth(v);
  f.Hide();
  // Without a mouse, a full redraw outside today's month leaves no cell
  // highlighted: the day cell that keeps the focus takes the highlight again.
  rt::Control* focused = v.Form1->ActiveControl;
  if (v.MousePresent == 0 && !TodayInShownMonth(v) && focused &&
      focused->Kind == rt::ControlKind::PictureBox)
    focused->BackColor = HighlightBack;
}
