// OpenDay: hands the day of a cell to the Notepad, with the day's note if it has one.
#include "core/dates.h"
#include "month/month.h"
#include "notes/notes.h"
#include "notes/table.h"

namespace {

// The two "Yes" buttons stand for the flag. A "Yes" that is not selected is
// only cleared: its frame may then show no choice at all, and OK reads only
// the "Yes" buttons.
void SetOptions(forms::TForm2& n, char flag) {
  bool display = notes::ShowsWords(flag);
  bool onlyThisYear = notes::IsFlag(flag) && !notes::EveryYear(flag);
  if (display) n.Option7.Select(); else n.Option7.Value = false;
  if (onlyThisYear) n.Option5.Select(); else n.Option5.Value = false;
}

}  // namespace

void OpenDay(Vesta& v, int cell) {
  v.SelDay = cell - v.FirstWeekday + 1;
  core::DaySerial day = core::DateSerial(v.CurYear, v.CurMonth, v.SelDay);
  v.NotepadDate = day;
  std::string key = notes::NoteKey(day);
  forms::TForm2& n = v.Form2.Load();

  // The record of the day itself...
  if (const int i = notes::FindNote(v, key)) {
    const std::string& record = v.NoteTable[i];
    n.Text1.SetText(notes::NoteTextOf(record));
    SetOptions(n, notes::NoteFlagOf(record));
  }
  // ...gives way to the last every-year record of the same month and day.
  for (int i = 1; i <= v.NoteCount; ++i) {
    const std::string& record = v.NoteTable[i];
    char flag = notes::NoteFlagOf(record);
    if (!notes::EveryYear(flag)) continue;
    if (v.NoteIndex[i].Month != v.CurMonth || v.NoteIndex[i].Day != v.SelDay) continue;
    n.Text1.SetText(notes::NoteTextOf(record));
    SetOptions(n, flag);
  }

  n.Caption = core::Format(day, "DDDD mmmm d, yyyy");
  n.Show();
  n.Text1.SetFocus();
}
