// OK: the Notepad's text becomes the open day's record in the note table
// (appended, replaced in its slot, or removed when the text was emptied), and
// the month is drawn again.
#include "month/month.h"
#include "notepad/notepad.h"
#include "notes/notes.h"
#include "notes/table.h"

void StoreNote(Vesta& v) {
  forms::TForm2& f = *v.Form2;
  v.NotepadUndo.clear();
  const std::string key = notes::NoteKey(static_cast<core::DaySerial>(v.NotepadDate));
  const char flag = notes::MakeFlag(f.Option7.Value, !f.Option5.Value);
  // Whatever put text into the box, the table never gets a record separator
  // (the key and the flag hold none). The record is made with one copy of
  // the text, which may be megabytes long.
  std::string record = key + flag;
  f.Text1.AppendTextTo(record);
  ReplaceSeparators(record);
  const bool empty = record.size() == key.size() + 1;
  const int i = notes::FindNote(v, key);

  if (i == 0) {
    if (empty) {
      f.Hide();
      return;
    }
    notes::AddNote(v, std::move(record));
    f.Text1.SetText("");
  } else if (!empty) {
    notes::ReplaceNote(v, i, std::move(record));
    f.Text1.SetText("");
  } else {
    notes::RemoveNote(v, i);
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
