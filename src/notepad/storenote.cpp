// OK: the Notepad's text becomes the record it showed, and only that one
// (replaced in its slot, or removed when the text was emptied), or a new
// record of the open day when it showed none; then the month is drawn again.
#include "month/month.h"
#include "notepad/notepad.h"
#include "notes/notes.h"
#include "notes/table.h"

namespace {

// A record of the box's text after `head` (a key) and the flag. The text,
// which may be megabytes long, is copied out of the box once, straight into
// the record; whatever put it into the box, the table never gets a record
// separator. Each piece is looked through for one while it is still in the
// cache.
std::string RecordOf(const forms::TForm2& f, std::string_view head, char flag) {
  constexpr int kPiece = 64 * 1024;
  const int size = f.Text1.TextLength();
  std::string record;
  record.reserve(head.size() + 1 + static_cast<std::size_t>(size));
  record.append(head);
  record += flag;
  for (int pos = 0; pos < size; pos += kPiece) {
    const std::size_t from = record.size();
    f.Text1.AppendTextTo(record, pos, kPiece);
    ReplaceSeparators(record, from);
  }
  return record;
}

}  // namespace

void StoreNote(Vesta& v) {
  forms::TForm2& f = *v.Form2;
  v.NotepadUndo.clear();
  const std::string key = notes::NoteKey(static_cast<core::DaySerial>(v.NotepadDate));
  const char flag = notes::MakeFlag(f.Option7.Value, !f.Option5.Value);
  const bool empty = f.Text1.TextEquals("");
  // The record OpenDay showed; nothing else in the table is touched, not even
  // a record of the open day that gave way to an every-year one.
  const int shown = v.NotepadRecord >= 1 && v.NotepadRecord <= v.NoteCount ? v.NotepadRecord : 0;
  v.NotepadRecord = 0;

  if (shown == 0) {
    if (empty) {
      f.Hide();
      return;
    }
    notes::AddNote(v, RecordOf(f, key, flag));
  } else if (empty) {
    notes::RemoveNote(v, shown);
  } else {
    const std::string_view record = v.NoteTable[static_cast<std::size_t>(shown)];
    // An every-year note opened in another year stays keyed on its own day
    // while it stays an every-year note; made this year's only, it moves to
    // the open day.
    if (record.substr(0, key.size()) == key || notes::EveryYear(flag)) {
      // The same bytes again would leave the table as it is (the month drawn
      // below puts every index row where it would be): the record stays.
      // OpenDay gave the box this record's text and only OK changes the
      // table while the Notepad is open, so the box holds the record's text
      // when it holds the one it opened with; the box finds that where it
      // still shares that text, without reading the bytes.
      const std::string& opened = *v.NotepadOpenText;
      const bool same = record.size() == opened.size() + 6 && record[5] == flag && f.Text1.TextEquals(opened);
      if (!same) notes::ReplaceNote(v, shown, RecordOf(f, record.substr(0, 5), flag));
    } else {
      notes::RemoveNote(v, shown);
      notes::AddNote(v, RecordOf(f, key, flag));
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
