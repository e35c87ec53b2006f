// Start-up: the shared tables, today's date, the pointing-device query, the
// program's directory, the notes, the 42 day cells and today's month.
#include "app/startup.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "core/dates.h"
#include "core/holidays.h"
#include "month/month.h"
#include "notepad/notepad.h"
#include "notes/notes.h"
#include "notes/rescue.h"
#include "notes/save.h"
#include "notes/table.h"
#include "program/rescue.h"
#include "sys/errors.h"

std::string ProgramPath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

std::string ProgramDirOf(const std::string& programPath) {
  std::size_t slash = programPath.rfind('/');
  if (slash == std::string::npos) return {};
  return programPath.substr(0, slash);
}

namespace {

// The day start-up treats as today: the system date, or, outside the years
// the calendar covers, the nearest day inside them.
core::CivilDate StartDay(const core::CivilDate& today, bool& outside) {
  outside = true;
  if (today.Year < core::MinYear) return {core::MinYear, 1, 1};
  if (today.Year > core::MaxYear) return {core::MaxYear, 12, 31};
  outside = false;
  return today;
}

// Cell i of the grid: seven columns of 10, rows of 4, from element 1's corner.
void LoadDayCells(forms::TForm1& f) {
  const rt::PictureBox& first = f.Picture1[1];
  for (int i = 2; i <= 42; ++i) {
    rt::PictureBox& cell = f.LoadElement(f.Picture1, i);
    cell.Left = first.Left + 10 * ((i - 1) % 7);
    cell.Top = first.Top + 4 * ((i - 1) / 7);
  }
}

}  // namespace

void Startup(Vesta& v, const std::string& programDir, const notes::Location& where) {
  v.NotesFile = where.File;
  v.NotesLoadFrom = where.LoadFrom != where.File ? where.LoadFrom : std::string();
  Startup(v, programDir);
}

void Startup(Vesta& v, const std::string& programDir) {
  // The tables, empty.
  v.HolidayTable = {};
  v.HolidayMarks = {};
  notes::SetNotes(v, {});
  core::FillMonthLength(v);

  bool outside = false;
  core::CivilDate today = StartDay(v.clock(), outside);
  v.TodayDay = today.Day;
  v.Today = outside ? core::CivilDate{} : today;
  core::FillFixedHolidays(v);
  v.SelDay = today.Day;
  v.CurMonth = today.Month;
  v.CurYear = today.Year;

  // The screen behind the forms: blank on black (the run time's own is a shade).
  v.app.FillChar = ' ';
  v.app.FillBack = rt::Black;

  v.MousePresent = forms::PointerPresent(v.app) ? 1 : 0;
  v.ProgramDir = programDir;

  // Two programs on one CAL.DAT would overwrite each other's notes at Quit.
  // The lock is a hidden file of its own: saving renames a new CAL.DAT into
  // place, which would drop a lock held on the old one.
  const FileLock::Result lock = v.NotesLock.AcquireForNotes(notes::NotesPath(v));
  if (lock == FileLock::Result::InUse) {
    v.app.MsgBox("CAL.DAT is in use by another VESTA.");
    v.app.End();
    return;
  }
  // The terminal went away, or the process was asked to end: keep the notes,
  // and a note left unstored in the Notepad in a file of its own.
  v.app.EndHook = [&v] {
    SaveBeforeEnding(v);
    RescueUnstoredNote(v, notes::RescuePlaces(notes::NotesPath(v)));
    v.app.End();
  };
  // Asked to end while the shell runs: the notes are kept at once, and the
  // program ends when the shell returns.
  v.app.shell.EndRequested = [&v] { v.app.EndHook(); };

  // From here on a failing statement is skipped and start-up goes on.
  rt::ErrorTrap trap;
  notes::LoadResult loaded;
  // A large table is indexed in full once the first frame is out.
  trap.Run([&] { loaded = notes::LoadForFirstDrawing(v, v.CurYear, v.CurMonth); });
  trap.Run([&] { v.Form1.Load().State = rt::WindowState::Maximized; });
  trap.Run([&] { PrintMonthTitle(v); });
  trap.Run([&] {
    core::DaySerial first = core::DateSerial(v.CurYear, v.CurMonth, 1);
    v.FirstWeekday = core::Weekday(first);
    v.MonthDays = core::MonthDays(v.CurYear, v.CurMonth);
  });
  trap.Run([&] { PrintWeekdayHeader(v); });
  trap.Run([&] { LoadDayCells(*v.Form1); });
  trap.Run([&] { core::SetMovableHolidays(v); });
  trap.Run([&] { DrawMonth(v); });
  // The half-year views are first drawn when the Year command opens them.
  // A box below reads keys, and a key may read the table.
  if (outside || !loaded.Ok) trap.Run([&] { notes::FinishNotes(v); });

  // A system date outside the calendar: the nearest month is shown, with no
  // day marked as today and the highlight where a month step leaves it.
  if (outside) {
    if (v.MousePresent == 0) trap.Run([&] { ParkHighlight(v); });
    v.app.MsgBox(RangeMessage);
  }
  // The store keeps a file it could not read; say so before any note is typed.
  if (!loaded.Ok)
    v.app.MsgBox(rt::ErrorText(loaded.Error) +
                 ".  CAL.DAT could not be read, so VESTA will not replace it when you quit.");
  // The first frame does not wait for the file system's housekeeping. It is
  // done before the first key is read, so before any save.
  const bool held = lock == FileLock::Result::Held;
  v.app.AfterFirstFrame = [&v, held, ok = loaded.Ok] {
    notes::FinishNotes(v);
    // What killed saves left behind; no save of ours can be under way now.
    if (held) notes::RemoveStaleTemporaries(notes::NotesPath(v));
    TellAboutRescues(v, ok);
  };
}
