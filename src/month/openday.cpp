// OpenDay: hands the day of a cell to the Notepad, with the day's note if it has one.
#include "core/dates.h"
#include "month/month.h"
#include "notepad/notepad.h"
#include "notes/notes.h"
#include "notes/table.h"

namespace {

// The two "Yes" buttons stand for the flag. A "Yes" that is not selected is
// only cleared: its frame may then show no choice at all, and OK reads only
// the "Yes" buttons. A damaged flag opens as "*" would, both "Yes" selected:
// the record itself stays as it is unless OK stores it.
void SetOptions(forms::TForm2& n, char flag) {
  if (!notes::IsFlag(flag)) flag = '*';
  if (notes::ShowsWords(flag)) n.Option7.Select(); else n.Option7.Value = false;
  if (!notes::EveryYear(flag)) n.Option5.Select(); else n.Option5.Value = false;
}

}  // namespace

void OpenDay(Vesta& v, int cell) {
  const int day = cell - v.FirstWeekday + 1;
  forms::TForm2& n = v.Form2.Load();
  // The day open now only comes to the front; another day waits until an
  // edit the Notepad holds is stored or dropped.
  if (NotepadShown(v) && v.NotepadDate == core::DateSerial(v.CurYear, v.CurMonth, day)) {
    BringNotepadBack(v);
    return;
  }
  if (!EditSettled(v)) return;

  v.SelDay = day;
  core::DaySerial serial = core::DateSerial(v.CurYear, v.CurMonth, v.SelDay);
  v.NotepadDate = serial;
  std::string key = notes::NoteKey(serial);
  v.NotepadRecord = 0;

  // The record of the day itself...
  if (const int i = notes::FindNote(v, key)) {
    const std::string_view record = v.NoteTable[static_cast<std::size_t>(i)];
    n.Text1.SetText(notes::NoteTextOf(record));
    SetOptions(n, notes::NoteFlagOf(record));
    v.NotepadRecord = i;
  }
  // ...gives way to the last every-year record of the same month and day.
  for (int i = 1; i <= v.NoteCount; ++i) {
    const std::string_view record = v.NoteTable[static_cast<std::size_t>(i)];
    char flag = notes::NoteFlagOf(record);
    if (!notes::EveryYear(flag)) continue;
    if (v.NoteIndex[i].Month != v.CurMonth || v.NoteIndex[i].Day != v.SelDay) continue;
    n.Text1.SetText(notes::NoteTextOf(record));
    SetOptions(n, flag);
    v.NotepadRecord = i;
  }

  n.Caption = core::Format(serial, "DDDD mmmm d, yyyy");
  RememberOpening(v);
  n.Show();
  n.Text1.SetFocus();
}
