/*
 * Converts between note records and iCalendar events through libical. Going out, a NoteEvent is
 * built once and can be refilled for one record after another, and its caller prints it or takes
 * it. Coming in, ReadVEvent copies what a note needs out of an event, and Place then fits that to
 * one day of the local clock, recording why it is skipped or what was simplified. ReadVEvent
 * resolves no time zones; Place does, from the zones it is given and libical's own.
 */
#include "cli/ical.h"

#include <strings.h>

#include <cstdio>
#include <ctime>

#include "cli/command.h"
#include "notes/notes.h"

namespace cli {
namespace {

std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

// Line breaks as "\n" alone, whatever the writer used.
std::string PlainBreaks(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r') {
      if (p[1] == '\n') ++p;
      out += '\n';
    } else {
      out += *p;
    }
  }
  return out;
}

const char* TextOf(icalcomponent* e, icalproperty_kind kind) {
  icalproperty* p = icalcomponent_get_first_property(e, kind);
  icalvalue* v = p ? icalproperty_get_value(p) : nullptr;
  return v ? icalvalue_get_text(v) : nullptr;
}

// libical marks an unused BY list by this value in its first place and ends a used one with it.
bool Unset(const short* by) { return by[0] == ICAL_RECURRENCE_ARRAY_MAX; }
bool JustOne(const short* by, int value) { return by[0] == value && by[1] == ICAL_RECURRENCE_ARRAY_MAX; }

// FREQ=YEARLY on the start's own month and day, every year.
Simplified ReadRule(icalcomponent* e, const icaltimetype& start, bool& everyYear) {
  icalproperty* rule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
  const bool extra = icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY) != nullptr;
  if (!rule) return extra ? Simplified::ExtraDates : Simplified::No;
  const icalrecurrencetype r = icalproperty_get_rrule(rule);
  // With a start on May 7, BYMONTH=5;BYMONTHDAY=7 says no more than the start and passes;
  // BYMONTHDAY=8 or a BYDAY makes it OtherRule.
  const bool yearly = r.freq == ICAL_YEARLY_RECURRENCE && r.interval <= 1 && Unset(r.by_second) &&
                      Unset(r.by_minute) && Unset(r.by_hour) && Unset(r.by_day) && Unset(r.by_year_day) &&
                      Unset(r.by_week_no) && Unset(r.by_set_pos) &&
                      (Unset(r.by_month) || JustOne(r.by_month, start.month)) &&
                      (Unset(r.by_month_day) || JustOne(r.by_month_day, start.day)) &&
                      icalcomponent_get_next_property(e, ICAL_RRULE_PROPERTY) == nullptr;
  if (!yearly) return Simplified::OtherRule;
  // Set before the last two checks: a yearly rule with an end or with exceptions still makes an
  // every-year note, and the result says what was lost.
  everyYear = true;
  if (r.count != 0 || !icaltime_is_null_time(r.until)) return Simplified::EndingRule;
  if (extra || icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY)) return Simplified::ExtraDates;
  return Simplified::No;
}

void ReadTime(icalproperty* p, icaltimetype t, icaltimetype& out, bool& utc, std::string& tzid) {
  utc = icaltime_is_utc(t);
  t.zone = nullptr;
  out = t;
  if (icalparameter* z = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
    if (const char* name = icalparameter_get_tzid(z)) tzid = name;
  }
}

const icaltimezone* ZoneOf(bool utc, const std::string& tzid, icalcomponent* zones) {
  if (utc) return icaltimezone_get_utc_timezone();
  if (tzid.empty()) return nullptr;
  // The calendar's own definition of the name goes before libical's, which is tried as a TZID and
  // then as a plain zone name. Null means the time is taken as it stands.
  if (zones) {
    if (icaltimezone* z = icalcomponent_get_timezone(zones, tzid.c_str())) return z;
  }
  if (icaltimezone* z = icaltimezone_get_builtin_timezone_from_tzid(tzid.c_str())) return z;
  return icaltimezone_get_builtin_timezone(tzid.c_str());
}

// A time as the local clock shows it; a floating one, or one whose zone is
// unknown, as it stands.
struct LocalTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};
LocalTime Local(const icaltimetype& t, bool utc, const std::string& tzid, icalcomponent* zones) {
  if (const icaltimezone* zone = ZoneOf(utc, tzid, zones)) {
    // The day can change here: 23:30 UTC on May 7 is 01:30 on May 8 for a clock two hours ahead,
    // and the note goes to May 8.
    const std::time_t at = icaltime_as_timet_with_zone(t, zone);
    std::tm tm{};
    if (::localtime_r(&at, &tm)) return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
  return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

bool InYears(int year) { return year >= core::MinYear && year <= core::MaxYear; }

}  // namespace

Component NewCalendar() {
  Component cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//VESTA//VESTA desk calendar//EN"));
  return cal;
}

// The first note of a key and choice has no number; the third every-year one ends in
// ".yearly.3@vesta". The same notes in the same order thus get the same UIDs again.
std::string NoteUid(std::string_view key, bool everyYear, int nth) {
  std::string uid(key);
  uid += everyYear ? ".yearly" : ".once";
  if (nth > 1) uid += "." + std::to_string(nth);
  return uid + "@vesta";
}

// The event owns the properties added to it, and the pointers kept here let Fill change them in
// place. The rule and the display mark are made but not added, as Fill puts them in by the note's
// flag.
NoteEvent::NoteEvent(const icaltimetype& stamp) : event_(icalcomponent_new(ICAL_VEVENT_COMPONENT)) {
  icalcomponent* e = event_.get();
  icalcomponent_add_property(e, uid_ = icalproperty_new_uid(""));
  icalcomponent_add_property(e, icalproperty_new_dtstamp(stamp));
  icalcomponent_add_property(e, start_ = icalproperty_new_dtstart(icaltime_null_date()));
  icalcomponent_add_property(e, summary_ = icalproperty_new_summary(""));
  icalcomponent_add_property(e, description_ = icalproperty_new_description(""));
  icalrecurrencetype r;
  icalrecurrencetype_clear(&r);
  r.freq = ICAL_YEARLY_RECURRENCE;
  yearly_ = icalproperty_new_rrule(r);
  hidden_ = icalproperty_new_x("FALSE");
  icalproperty_set_x_name(hidden_, "X-VESTA-DISPLAY");
}

NoteEvent::~NoteEvent() {
  // A property in the event is freed with it, or goes along with Take; one outside has no other
  // owner.
  if (!yearlyIn_) icalproperty_free(yearly_);
  if (!hiddenIn_) icalproperty_free(hidden_);
}

bool NoteEvent::Fill(const std::string& record, const std::string& uid) {
  const core::NoteDate d = notes::KeyToDate(record);
  if (d.Year == 0 || record.size() <= 6) return false;
  const char flag = notes::NoteFlagOf(record);
  const std::string text = NoteTextToUtf8(std::string_view(record).substr(6));
  icaltimetype day = icaltime_null_date();
  day.year = d.Year;
  day.month = d.Month;
  day.day = d.Day;
  icalproperty_set_uid(uid_, uid.c_str());
  icalproperty_set_dtstart(start_, day);
  icalproperty_set_summary(summary_, FirstLine(text).c_str());
  icalproperty_set_description(description_, text.c_str());
  // The two that not every note has, always last and in this order.
  icalcomponent* e = event_.get();
  // Both come out before either goes back. Were the display mark left in while the rule is added,
  // the rule would land after it.
  if (yearlyIn_) icalcomponent_remove_property(e, yearly_);
  if (hiddenIn_) icalcomponent_remove_property(e, hidden_);
  yearlyIn_ = IsEveryYear(flag);
  hiddenIn_ = !IsDisplayed(flag);
  if (yearlyIn_) icalcomponent_add_property(e, yearly_);
  if (hiddenIn_) icalcomponent_add_property(e, hidden_);
  return true;
}

// Leaves the NoteEvent without its event, so Fill must not follow.
Component NoteEvent::Take() { return std::move(event_); }

Component NoteToVEvent(const std::string& record, const std::string& uid, const icaltimetype& stamp) {
  NoteEvent e(stamp);
  if (!e.Fill(record, uid)) return nullptr;
  return e.Take();
}

EventNote ReadVEvent(icalcomponent* e) {
  EventNote n;
  if (const char* uid = icalcomponent_get_uid(e)) n.Uid = uid;
  n.Recurrence = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
  if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY)) {
    const icaltimetype t = icalproperty_get_dtstart(p);
    if (!icaltime_is_null_time(t)) {
      n.HasStart = true;
      ReadTime(p, t, n.Start, n.StartUtc, n.StartTzid);
    }
  }
  if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY)) {
    const icaltimetype t = icalproperty_get_dtend(p);
    if (!icaltime_is_null_time(t)) {
      n.HasEnd = true;
      ReadTime(p, t, n.End, n.EndUtc, n.EndTzid);
    }
  } else if (icalproperty* d = icalcomponent_get_first_property(e, ICAL_DURATION_PROPERTY); d && n.HasStart) {
    // Read when there is no DTEND. A start at 10:00 with PT90M ends at 11:30 in the start's own
    // zone.
    n.HasEnd = true;
    n.End = icaltime_add(n.Start, icalproperty_get_duration(d));
    n.EndUtc = n.StartUtc;
    n.EndTzid = n.StartTzid;
  }
  if (n.HasStart) n.Rule = ReadRule(e, n.Start, n.EveryYear);

  for (icalproperty* x = icalcomponent_get_first_property(e, ICAL_X_PROPERTY); x;
       x = icalcomponent_get_next_property(e, ICAL_X_PROPERTY)) {
    const char* name = icalproperty_get_x_name(x);
    const char* value = icalproperty_get_x(x);
    if (name && value && ::strcasecmp(name, "X-VESTA-DISPLAY") == 0 && ::strcasecmp(value, "FALSE") == 0)
      n.Display = false;
  }

  const char* summary = TextOf(e, ICAL_SUMMARY_PROPERTY);
  const char* description = TextOf(e, ICAL_DESCRIPTION_PROPERTY);
  std::string text;
  if (!description || !*description) {
    text = summary ? PlainBreaks(summary) : std::string();
  } else {
    text = PlainBreaks(description);
    // The summary goes on top unless the description already opens with it: "Dentist" over "Bring
    // card" gives both lines, while a description that starts with the line "Dentist" stays as it
    // is. Events made by Fill therefore come back without a doubled first line.
    if (summary && FirstLine(text) != PlainBreaks(summary)) text = PlainBreaks(summary) + "\n" + text;
  }
  n.Text = Utf8ToNoteText(text);
  return n;
}

DayNote Place(const EventNote& e, icalcomponent* zones) {
  DayNote d;
  d.EveryYear = e.EveryYear;
  d.Display = e.Display;
  d.Why = e.Rule;
  if (!e.HasStart) {
    d.Skip = Skipped::NoStart;
    return d;
  }
  if (e.Text.Bytes.empty()) {
    d.Skip = Skipped::NoText;
    return d;
  }
  const bool timed = !e.Start.is_date;
  const LocalTime start = timed ? Local(e.Start, e.StartUtc, e.StartTzid, zones)
                                : LocalTime{e.Start.year, e.Start.month, e.Start.day};
  // Tested on the local date, since the zone may have moved the start across a year, and before
  // DateSerial gets it.
  if (!InYears(start.Year)) {
    d.Skip = Skipped::OutsideYears;
    return d;
  }
  d.Day = core::DateSerial(start.Year, start.Month, start.Day);
  if (e.HasEnd && d.Why == Simplified::No) {
    const LocalTime end = e.End.is_date ? LocalTime{e.End.year, e.End.month, e.End.day}
                                        : Local(e.End, e.EndUtc, e.EndTzid, zones);
    // An all-day event ends on the day after its last; a timed one may end at
    // the midnight that closes its day.
    const bool atMidnight = !e.End.is_date && end.Hour == 0 && end.Minute == 0 && end.Second == 0;
    // Stands when the end gives no usable date, so such an event counts as one day.
    long endDay = d.Day;
    if (InYears(end.Year) && end.Month >= 1 && end.Month <= 12 && end.Day >= 1 &&
        end.Day <= core::MonthDays(end.Year, end.Month)) {
      endDay = core::DateSerial(end.Year, end.Month, end.Day);
    } else if (end.Year > core::MaxYear) {
      // Two past the last day, so that taking one off below still leaves a day after any start.
      endDay = core::MaxSerial + 2;
    }
    // From May 7, an all-day end on May 8 or a timed one at 00:00 on May 8 gives May 7, one day;
    // 00:30 on May 8 gives May 8 and so SeveralDays.
    const long lastDay = e.End.is_date || atMidnight ? endDay - 1 : endDay;
    if (lastDay > d.Day) d.Why = Simplified::SeveralDays;
  }
  if (timed) {
    // "09:05 " with its blank and closing zero takes seven of the eight bytes.
    char at[8];
    std::snprintf(at, sizeof at, "%02d:%02d ", start.Hour, start.Minute);
    d.Time = at;
  }
  return d;
}

}  // namespace cli
