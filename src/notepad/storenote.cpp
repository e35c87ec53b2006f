// OK: the Notepad's text becomes the record it showed, and only that one
// (replaced in its slot, or removed when the text was emptied), or a new
// record of the open day when it showed none; then the month is drawn again.
#include "month/month.h"
#include "notepad/notepad.h"
#include "notes/notes.h"
#include "notes/table.h"

void StoreNote(Vesta& v) {
  forms::TForm2& f = *v.Form2;
  v.NotepadUndo.clear();
  const std::string key = notes::NoteKey(static_cast<core::DaySerial>(v.NotepadDate));
  const char flag = notes::MakeFlag(f.Option7.Value, !f.Option5.Value);
  // Whatever put text into the box, the table never gets a record separator.
  // The text, which may be megabytes long, is copied out of the box once.
  std::string text;
  f.Text1.AppendTextTo(text);
  ReplaceSeparators(text);
  // The record OpenDay showed; nothing else in the table is touched, not even
  // a record of the open day that gave way to an every-year one.
  const int shown = v.NotepadRecord >= 1 && v.NotepadRecord <= v.NoteCount ? v.NotepadRecord : 0;
  v.NotepadRecord = 0;

  if (shown == 0) {
    if (text.empty()) {
      f.Hide();
      return;
    }
    notes::AddNote(v, key + flag + text);
  } else if (text.empty()) {
    notes::RemoveNote(v, shown);
  } else {
    const std::string_view record = v.NoteTable[static_cast<std::size_t>(shown)];
    // An every-year note opened in another year stays keyed on its own day
    // while it stays an every-year note; made this year's only, it moves to
    // the open day.
    if (record.substr(0, key.size()) == key || notes::EveryYear(flag)) {
      notes::ReplaceNote(v, shown, std::string(record.substr(0, 5)) + flag + text);
    } else {
      notes::RemoveNote(v, shown);
      notes::AddNote(v, key + flag + text);
    }
  }
  f.Text1.SetText("");

  DrawMonth(v);
  f.Hide();
  // Without a mouse, a full redraw outside today's month leaves no cell
  // highlighted: the day cell that keeps the focus takes the highlight again.
  rt::Control* focused = v.Form1->ActiveControl;
  if (v.MousePresent == 0 && !TodayInShownMonth(v) && focused &&
      focused->Kind == rt::ControlKind::PictureBox)
    focused->BackColor = HighlightBack;
}
