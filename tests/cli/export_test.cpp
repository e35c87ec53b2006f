// vesta export, read back field by field by an independent iCalendar library.
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace {

using vtest::Cli;
using vtest::Record;

// One line a component: its kind and the fields VESTA writes, as Python's
// icalendar reads them.
const char* kReader = R"(
import json, sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
print('calendar', cal.get('version'), cal.get('prodid'))
for e in cal.walk('VEVENT'):
    start = e.get('dtstart').dt
    rrule = e.get('rrule')
    print('|'.join([
        str(e.get('uid')),
        type(start).__name__ + ' ' + start.isoformat(),
        json.dumps(str(e.get('summary')), ensure_ascii=False),
        json.dumps(str(e.get('description')), ensure_ascii=False),
        rrule.to_ical().decode() if rrule else '-',
        str(e.get('x-vesta-display', '-')),
        'stamped' if e.get('dtstamp') else 'no stamp',
    ]))
)";

// Seven records go in and five events come out, in table order. Each UID is built from the day's
// key and once or yearly, and a further note with the same pair gets a number: 12 December 2026 is
// 46368, so its second note becomes 46368.once.2@vesta. The summary is the note's first line and
// the description its whole text.
TEST(Export, WritesEachNoteAsAnAllDayEvent) {
  Cli cli;
  cli.Notes({
      Record(2026, 12, 12, '*', "Dentist 10am\r\nbring the card; and \"cash\""),
      Record(1990, 7, 4, '@', "Grandma's birthday"),
      Record(2026, 12, 14, ' ', "Caf\x82 \xAB price"),
      "99999*a key that gives no date",
      Record(2030, 1, 1, '^', "Hidden, every year"),
      Record(2026, 12, 15, '*', ""),  // a key and a flag, no text
      Record(2026, 12, 12, '*', "Second note of the day"),
  });
  const std::string ics = cli.File("out.ics");
  const vtest::Result r = cli.Run({"export", ics});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  // The summary counts what an import cannot give back as it was: records left out, with the
  // reason, and notes that share a day. Of the two notes on 12 December one is counted, as the
  // other keeps the day.
  EXPECT_EQ(r.Out, "Exported 5 notes to " + ics +
                       ". Skipped 2: 1 whose key gives no date, 1 without text. 1 note shares its day with another; "
                       "importing the file joins them.\n");

  // ok turns false when the script cannot be run or exits with an error, for example because the
  // calendar does not parse. The assertion stops the test there, before the fields are compared.
  bool ok = false;
  const std::string fields = vtest::Python(kReader, {ics}, ok);
  ASSERT_TRUE(ok) << fields;
  EXPECT_EQ(fields,
            "calendar 2.0 -//VESTA//VESTA desk calendar//EN\n"
            "46368.once@vesta|date 2026-12-12|\"Dentist 10am\"|\"Dentist 10am\\nbring the card; and \\\"cash\\\"\"|-|-|stamped\n"
            "33058.yearly@vesta|date 1990-07-04|\"Grandma's birthday\"|\"Grandma's birthday\"|FREQ=YEARLY|-|stamped\n"
            "46370.once@vesta|date 2026-12-14|\"Café ½ price\"|\"Café ½ price\"|-|FALSE|stamped\n"
            "47484.yearly@vesta|date 2030-01-01|\"Hidden, every year\"|\"Hidden, every year\"|FREQ=YEARLY|FALSE|stamped\n"
            "46368.once.2@vesta|date 2026-12-12|\"Second note of the day\"|\"Second note of the day\"|-|-|stamped\n");
}

// With "-" the calendar itself goes to standard output, so the summary moves to standard error and
// a pipe receives nothing but the calendar. The lengths 17 and 15 are those of the first and last
// lines with their CR LF.
TEST(Export, ToStandardOutputWithTheSummaryOnStandardError) {
  Cli cli;
  cli.Notes({Record(2026, 12, 12, '*', "Dentist")});
  const vtest::Result r = cli.Run({"export", "-"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err, "Exported 1 note to standard output.\n");
  EXPECT_EQ(r.Out.substr(0, 17), "BEGIN:VCALENDAR\r\n");
  EXPECT_NE(r.Out.find("BEGIN:VEVENT\r\nUID:46368.once@vesta\r\n"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.substr(r.Out.size() - 15), "END:VCALENDAR\r\n");
}

// '*' and ' ' differ only in whether the note is shown, and both give once in the UID. Were the
// flag itself part of it, hiding a note and exporting again would look like a new event to a
// program that matches events by UID.
TEST(Export, ShowingOrHidingANoteKeepsItsUid) {
  Cli shown, hidden;
  shown.Notes({Record(2026, 12, 12, '*', "Dentist")});
  hidden.Notes({Record(2026, 12, 12, ' ', "Dentist")});
  const vtest::Result a = shown.Run({"export", "-"}), b = hidden.Run({"export", "-"});
  EXPECT_NE(a.Out.find("UID:46368.once@vesta\r\n"), std::string::npos);
  EXPECT_NE(b.Out.find("UID:46368.once@vesta\r\n"), std::string::npos);
}

// The directory "missing" does not exist, so the file cannot be created. The message carries the
// path and the system's own reason, and no summary is printed.
TEST(Export, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
  Cli cli;
  cli.Notes({Record(2026, 12, 12, '*', "Dentist")});
  const std::string ics = cli.File("missing/out.ics");
  const vtest::Result r = cli.Run({"export", ics});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "vesta export: could not write " + ics + ": No such file or directory\n");
}

TEST(Export, ReplacesAnOlderFileWholeAndLeavesNoTemporaryFile) {
  Cli cli;
  cli.Notes({Record(2026, 12, 12, '*', "Dentist")});
  const std::string ics = cli.File("out.ics");
  // The old file is far longer than the new calendar, so writing over its start without cutting it
  // off would leave a run of x behind for the search below to find.
  vtest::WriteFile(ics, std::string(100000, 'x'));
  ASSERT_EQ(cli.Run({"export", ics}).Status, 0);
  const std::string text = vtest::ReadFile(ics);
  EXPECT_EQ(text.substr(0, 15), "BEGIN:VCALENDAR");
  EXPECT_EQ(text.find('x' + std::string(10, 'x')), std::string::npos);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(cli.dir.path)) names.push_back(e.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared. Any
  // further name would be a leftover of the writing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CAL.DAT", "out.ics"}));
}

// Export takes exactly one file name: none, two, or an unknown option each end with status 2.
TEST(Export, UsageErrors) {
  Cli cli;
  EXPECT_EQ(cli.Run({"export"}).Status, 2);
  EXPECT_EQ(cli.Run({"export", "a.ics", "b.ics"}).Status, 2);
  EXPECT_EQ(cli.Run({"export", "--all", "a.ics"}).Status, 2);
}

}  // namespace
