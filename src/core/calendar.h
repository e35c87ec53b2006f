// The calendar's shared state that needs no screen: the shared variables and
// tables under their own names. The program's state (program/vesta.h) adds the
// run time and the forms. Tables count from 1, as the rules that use them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/dates.h"
#include "core/noterecords.h"
#include "sys/onebased.h"

namespace core {

// Strings by month 1-12 and day 1-31.
using DayTable = rt::Array1<rt::Array1<std::string, 31>, 12>;

// Month, day and year of a note record's date; all 0 when the key gives no date.
// Four bytes: the table keeps one for every note, a million of them at start-up.
struct NoteDate {
  NoteDate() = default;
  constexpr NoteDate(int month, int day, int year)
      : Month(static_cast<std::uint8_t>(month)), Day(static_cast<std::uint8_t>(day)), Year(static_cast<std::int16_t>(year)) {}
  std::uint8_t Month = 0, Day = 0;
  std::int16_t Year = 0;
  friend bool operator==(const NoteDate&, const NoteDate&) = default;
};
static_assert(sizeof(NoteDate) == 4);

struct Calendar {
  Clock clock = SystemClock();
  MidnightClock untilMidnight = SystemMidnight();

  int CurMonth = 0;
  int CurYear = 0;
  int SelDay = 0;
  int TodayDay = 0;
  int FirstWeekday = 0;
  int MonthDays = 0;
  int MousePresent = 0;
  std::string ProgramDir;
  // The notes file's full path when it is not CAL.DAT in ProgramDir (chosen
  // by the command line, the environment or the data location rule).
  std::string NotesFile;
  // The file start-up reads the notes from when that is not the notes file
  // (notes left beside a program the user cannot replace them in, until the
  // first save writes the notes file); "" otherwise.
  std::string NotesLoadFrom;
  double NotepadDate = 0;
  // What OpenDay put into the Notepad: the slot of the record it showed (0
  // when the day had none), and the text and flag it opened with. OK acts on
  // that record alone, and an edit is what differs from them. The text is
  // shared with the Notepad's box, which holds it as it was given.
  int NotepadRecord = 0;
  std::shared_ptr<const std::string> NotepadOpenText = std::make_shared<const std::string>();
  char NotepadOpenFlag = '*';
  int TodayCell = 0;
  int YearChanged = 0;

  rt::Array1<int, 12> MonthLength{};
  DayTable HolidayTable;
  DayTable HolidayMarks;

  // Note records; NoteTable and NoteIndex always hold exactly NoteCount
  // entries, kept in step by notes/table.h, the only code that changes them.
  NoteRecords NoteTable;
  int NoteCount = 0;
  rt::Vector1<NoteDate> NoteIndex;
  // The slots of each month's notes (notes/table.h keeps it).
  NoteDayIndex NoteDays;
  // Set while the table holds only the notes of the first month drawn: the
  // bytes of all of them, which notes::FinishNotes puts in the table.
  std::shared_ptr<NoteRecords::Bytes> NotesLater;
  // The run-time error number of a CAL.DAT that was there at start-up but
  // could not be read, 0 otherwise: its notes are not in the table, so a
  // save would lose them.
  int NotesUnread = 0;
};

}  // namespace core
