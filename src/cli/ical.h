// Notes and iCalendar (RFC 5545) through libical: a note record as an all-day
// VEVENT and a VEVENT as a note, the UID of a note, and the calendar that
// holds them. Export, import and a directory sync share these.
#pragma once

#include <libical/ical.h>

#include <memory>
#include <string>
#include <string_view>

#include "cli/text.h"
#include "core/dates.h"

namespace cli {

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A VCALENDAR with its VERSION and PRODID and nothing in it yet.
Component NewCalendar();

// The UID of a note, made from its key and its every-year choice only, so
// that showing or hiding the note keeps it: "33000.once@vesta",
// "33000.yearly@vesta". The n-th note (n from 2) of the same day and choice
// gets ".n" after its choice.
std::string NoteUid(std::string_view key, bool everyYear, int nth = 1);

// A note record as an all-day VEVENT: DTSTART its day, SUMMARY its first
// line, DESCRIPTION its whole text in UTF-8, RRULE:FREQ=YEARLY for an
// every-year note, X-VESTA-DISPLAY:FALSE for a hidden one. Null when its key
// gives no date or it has no text.
Component NoteToVEvent(const std::string& record, const std::string& uid, const icaltimetype& stamp);

// The same VEVENT kept and filled again for note after note, which spares
// libical building a component for each (export prints a million of them).
class NoteEvent {
 public:
  explicit NoteEvent(const icaltimetype& stamp);
  ~NoteEvent();
  NoteEvent(const NoteEvent&) = delete;
  NoteEvent& operator=(const NoteEvent&) = delete;
  // False, and the event unchanged, when the record's key gives no date or
  // it has no text.
  bool Fill(const std::string& record, const std::string& uid);
  icalcomponent* Get() const { return event_.get(); }
  // Hands the event over; nothing may be filled afterwards.
  Component Take();

 private:
  Component event_;
  icalproperty *uid_, *start_, *summary_, *description_;
  icalproperty *yearly_, *hidden_;  // in the event only for the notes they describe
  bool yearlyIn_ = false, hiddenIn_ = false;
};

// Why an event's note is not all of the event.
enum class Simplified { No, OtherRule, EndingRule, ExtraDates, SeveralDays };
// Why an event gives no note.
enum class Skipped { No, NoStart, OutsideYears, NoText, NotAnEvent };

// What a VEVENT says, read without its time zones, so that events can be
// read in parallel; Place then puts it on its day.
struct EventNote {
  std::string Uid;
  bool Recurrence = false;  // a RECURRENCE-ID: one changed date of a repeating event
  bool HasStart = false, HasEnd = false;
  icaltimetype Start{}, End{};  // no zone: StartUtc or StartTzid says which
  bool StartUtc = false, EndUtc = false;
  std::string StartTzid, EndTzid;
  bool EveryYear = false;
  bool Display = true;
  Simplified Rule = Simplified::No;
  PcText Text;  // the note's text: DESCRIPTION, after SUMMARY when its first line is not it
};
EventNote ReadVEvent(icalcomponent* event);

// An event on its day, ready to become a note (or to be skipped): its note
// text is Time followed by the event's Text.
struct DayNote {
  core::DaySerial Day = 0;
  bool EveryYear = false, Display = true;
  std::string Time;  // a timed event's local start time, "14:30 ", that goes before its text
  Simplified Why = Simplified::No;
  Skipped Skip = Skipped::No;
};
// `zones` holds the file's VTIMEZONEs (null: none); a timed event takes its
// day and time in the local time zone, a floating time as it stands.
DayNote Place(const EventNote& e, icalcomponent* zones);

}  // namespace cli
