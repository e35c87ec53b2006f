// vesta import of files written by an independent iCalendar library, and of
// files that do not parse.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_fixture.h"

namespace {

using vtest::Cli;
using vtest::Record;

// The local time zone of the run, put back afterwards.
class LocalZone {
 public:
  // The old value is copied at once, because the pointer from getenv may no longer hold after
  // setenv. tzset makes the C library take up the new zone for the conversions that follow. The
  // zone belongs to the whole process, so this must not overlap with other threads using local
  // time.
  explicit LocalZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // Runs when the test's scope ends, also after a failed ASSERT, so later tests see the zone they
  // would have had. A variable that was unset is removed again, since an empty TZ does not mean
  // the same as none.
  ~LocalZone() {
    if (had_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // The value of TZ before the change, meaningful only while had_ is true.
  std::string saved_;
  // Tells a variable that was unset from one that was set to an empty value.
  bool had_ = false;
};

// Python's icalendar writes a calendar as other tools do.
const char* kWriter = R"(
import sys, datetime, icalendar, pytz
cal = icalendar.Calendar()
cal.add('prodid', '-//test//python icalendar//EN')
cal.add('version', '2.0')
office = icalendar.Timezone()
office.add('tzid', 'Office')
std = icalendar.TimezoneStandard()
std.add('dtstart', datetime.datetime(1970, 1, 1))
std.add('tzoffsetfrom', datetime.timedelta(hours=3))
std.add('tzoffsetto', datetime.timedelta(hours=3))
office.add_component(std)
cal.add_component(office)
n = 0
def event(kind=icalendar.Event, **fields):
    global n
    n += 1
    e = kind()
    e.add('uid', 'event-%d@test' % n)
    e.add('dtstamp', datetime.datetime(2026, 1, 1, tzinfo=pytz.utc))
    for name, value in fields.items():
        params = {}
        if isinstance(value, tuple):
            value, params = value
        e.add(name.replace('_', '-'), value, parameters=params)
    cal.add_component(e)
d = datetime.date
t = datetime.datetime
event(dtstart=d(2026, 12, 12), summary='Dentist', description='Dentist\nbring the card')
event(dtstart=d(2026, 12, 13), summary='Lunch', description='with Ann')
event(dtstart=t(2026, 12, 14, 13, 30, tzinfo=pytz.utc), summary='Call')
event(dtstart=pytz.timezone('America/New_York').localize(t(2026, 12, 14, 8, 0)), summary='Standup')
event(dtstart=(t(2026, 12, 15, 16, 0), {'TZID': 'Office'}), summary='Office party')
event(dtstart=d(1990, 7, 4), summary='Grandma', rrule={'freq': 'yearly'})
event(dtstart=d(2026, 12, 16), summary='Rent', rrule={'freq': 'monthly'})
event(dtstart=d(2026, 12, 17), summary='Course', rrule={'freq': 'yearly', 'count': 3})
event(dtstart=d(2026, 12, 20), dtend=d(2026, 12, 23), summary='Trip')
event(dtstart=d(2026, 12, 18), summary='Secret', x_vesta_display='FALSE')
event(dtstart=d(1700, 1, 1), summary='Old')
event(kind=icalendar.Todo, summary='Buy milk')
event(summary='An idea without a day')
event(dtstart=d(2026, 12, 19), summary='Meet \u201cAnn\u201d at 5 \u20ac \u2014 \u03b5')
event(dtstart=d(2026, 12, 21))
event(dtstart=t(2026, 12, 22, 9, 5), summary='Floating')
event(dtstart=t(2026, 12, 22, 23, 30, tzinfo=pytz.utc), summary='Late')
open(sys.argv[1], 'wb').write(cal.to_ical())
)";

// The script writes 17 components, of which 13 are imported and 4 skipped. With the existing note,
// the 11 new ones make the 12 records expected. An all-day event becomes its text alone, while a
// timed one gets its local time in front.
TEST(Import, EventsOfAnotherLibraryBecomeNotesOnTheirDays) {
  // Berlin is one hour ahead of UTC in December. 13:30 UTC becomes 14:30, 08:00 in New York and
  // 16:00 in the UTC+3 zone defined in the file both become 14:00, and 23:30 UTC on the 22nd
  // becomes 00:30 on the 23rd.
  LocalZone berlin("Europe/Berlin");
  Cli cli;
  cli.Notes({Record(2026, 12, 12, '*', "Existing")});
  const std::string ics = cli.File("other.ics");
  bool ok = false;
  const std::string said = vtest::Python(kWriter, {ics}, ok);
  ASSERT_TRUE(ok) << said;

  const vtest::Result r = cli.Run({"import", ics});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  // The four transliterated characters are the two curly quotes, the euro sign and the dash. The
  // epsilon does exist in the PC set, but its byte 238 separates the notes in CAL.DAT, so it is
  // replaced and counted apart.
  EXPECT_EQ(r.Out, ics +
                       ": 13 imported (11 new notes, 2 joined to a note of their day); 3 simplified: 1 repeating other "
                       "than yearly (first date kept), 1 yearly for a number of years (made every year), 1 spanning "
                       "several days (first day kept); 4 skipped: 1 without a start date, 1 outside 1753-2078, 1 "
                       "without any text, 1 not an event. 4 characters outside the PC set were transliterated; 1 "
                       "character that CAL.DAT keeps between notes was replaced by ■.\n");
  // Joined texts follow the order of the file and not the time of day, so 14:30 Call stands before
  // 14:00 Standup. A description that begins with the summary is taken alone, as for Dentist,
  // while another one follows the summary on a new line, as for Lunch.
  EXPECT_EQ(cli.CalDatBytes(),
            vtest::CalDat({
                Record(2026, 12, 12, '*', "Existing\r\nDentist\r\nbring the card"),
                Record(2026, 12, 13, '*', "Lunch\r\nwith Ann"),
                Record(2026, 12, 14, '*', "14:30 Call\r\n14:00 Standup"),
                Record(2026, 12, 15, '*', "14:00 Office party"),
                Record(1990, 7, 4, '@', "Grandma"),
                Record(2026, 12, 16, '*', "Rent"),
                Record(2026, 12, 17, '@', "Course"),
                Record(2026, 12, 20, '*', "Trip"),
                Record(2026, 12, 18, ' ', "Secret"),
                Record(2026, 12, 19, '*', "Meet \"Ann\" at 5 EUR -- \xFE"),
                Record(2026, 12, 22, '*', "09:05 Floating"),
                Record(2026, 12, 23, '*', "00:30 Late"),
            }));
}

// Tokyo is nine hours ahead of UTC, so 23:30 on the 14th is 08:30 on the 15th. The day has to be
// taken after the conversion, or the note would land one day early.
TEST(Import, TheLocalTimeZoneDecidesTheTimeAndTheDay) {
  LocalZone tokyo("Asia/Tokyo");
  Cli cli;
  const std::string ics = cli.File("one.ics");
  vtest::WriteFile(ics,
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\n"
                   "DTSTART:20261214T233000Z\r\nSUMMARY:Call\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  ASSERT_EQ(cli.Run({"import", ics}).Status, 0);
  EXPECT_EQ(cli.CalDatBytes(), vtest::CalDat({Record(2026, 12, 15, '*', "08:30 Call")}));
}

// The UID is the same in both runs but is not used to recognise the event, so the second run joins
// the text to the note already there. The lines of this file end in LF alone, which is accepted as
// well as CR LF.
TEST(Import, ImportingTwiceAddsTheTextAgainAndReplacesNothing) {
  Cli cli;
  const std::string ics = cli.File("one.ics");
  vtest::WriteFile(ics,
                   "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:x\nBEGIN:VEVENT\nUID:1\nDTSTART;VALUE=DATE:20261212\n"
                   "SUMMARY:Dentist\nEND:VEVENT\nEND:VCALENDAR\n");
  ASSERT_EQ(cli.Run({"import", ics}).Status, 0);
  const vtest::Result again = cli.Run({"import", ics});
  EXPECT_EQ(again.Out, ics + ": 1 imported (0 new notes, 1 joined to a note of their day); 0 simplified; 0 skipped.\n");
  EXPECT_EQ(cli.CalDatBytes(), vtest::CalDat({Record(2026, 12, 12, '*', "Dentist\r\nDentist")}));
}

// "-" reads the calendar from standard input, and the summary then names that in place of a path.
TEST(Import, FromStandardInput) {
  Cli cli;
  cli.input =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20261212\r\n"
      "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const vtest::Result r = cli.Run({"import", "-"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "standard input: 1 imported (1 new note, 0 joined to a note of their day); 0 simplified; 0 skipped.\n");
  EXPECT_EQ(cli.CalDatBytes(), vtest::CalDat({Record(2026, 12, 12, '*', "Dentist")}));
}

// A file that does not parse: the line is named and nothing is written.
struct Broken {
  // Used as the test's name, so it may hold only letters and digits and must differ from the
  // others.
  const char* name;
  // A std::string rather than a C string, since one case holds a NUL byte that would end the text
  // early.
  std::string bytes;
  std::string error;  // after "<file>, line "
};
// GoogleTest finds this by the argument's type and prints the short name in its reports, where it
// would otherwise dump the bytes of the object.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

const std::string kHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n";
const std::string kEvent = "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20261212\r\nSUMMARY:Fine\r\nEND:VEVENT\r\n";
const std::string kTail = "END:VCALENDAR\r\n";

// Enough good events before a bad line that the file is parsed in pieces.
std::string ManyEventsThen(const std::string& bad, long& badLine) {
  std::string bytes = kHead;
  for (int i = 0; i < 20000; ++i) bytes += kEvent;
  // Three lines of head, five for each of the 20000 events, and the bad line is the third of the
  // last component: 3 + 100000 + 3 = 100006. This must change along with kHead, kEvent or the
  // lines put before bad.
  badLine = 3 + 20000 * 5 + 3;
  return bytes + "BEGIN:VEVENT\r\nUID:2\r\n" + bad + "\r\nEND:VEVENT\r\n" + kTail;
}

class ImportBroken : public ::testing::TestWithParam<Broken> {};

// Some of the files hold good events ahead of the bad line, on the same day as the existing note.
// If events were stored as they are read, that note would change, so the comparison of the bytes
// shows that a failed import writes nothing at all.
TEST_P(ImportBroken, NamesTheLineAndWritesNothing) {
  Cli cli;
  cli.Notes({Record(2026, 12, 12, '*', "Existing")});
  const std::string before = cli.CalDatBytes();
  const std::string ics = cli.File("broken.ics");
  vtest::WriteFile(ics, GetParam().bytes);
  const vtest::Result r = cli.Run({"import", ics});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "vesta import: " + ics + ", line " + GetParam().error + "; nothing was imported\n");
  EXPECT_TRUE(cli.CalDatBytes() == before) << "CAL.DAT changed";
}

// Filled in as a side effect of building kLate. Variables of one file are initialised in the order
// they stand, so kHead, kEvent and kTail must come before kLate, and kLate before the cases that
// use the number.
long g_badLine = 0;
const std::string kLate = ManyEventsThen("GARBAGE", g_badLine);

INSTANTIATE_TEST_SUITE_P(
    Files, ImportBroken,
    ::testing::Values(
        Broken{"ALineWithoutAName", kHead + kEvent + "GARBAGE\r\n" + kTail,
               "9: this line does not parse: \"GARBAGE\""},
        Broken{"AValueThatIsNoDate",
               kHead + "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:2026XX12\r\nEND:VEVENT\r\n" + kTail,
               "6: this line does not parse: \"DTSTART;VALUE=DATE:2026XX12\""},
        Broken{"AFoldedBadLineIsNamedByItsFirstLine",
               kHead + "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20\r\n 26XX12\r\nEND:VEVENT\r\n" + kTail,
               "6: this line does not parse: \"DTSTART;VALUE=DATE:2026XX12\""},
        Broken{"AnEndWithoutItsBegin", kHead + kEvent + kTail + "END:VEVENT\r\n",
               "10: END without its BEGIN: \"END:VEVENT\""},
        Broken{"AComponentWithoutItsEnd", kHead + "BEGIN:VEVENT\r\nUID:1\r\nSUMMARY:x\r\n",
               "4: \"BEGIN:VEVENT\" has no END"},
        Broken{"PlainText", "Dentist on Tuesday\nand lunch\n",
               "1: this line does not parse: \"Dentist on Tuesday\""},
        Broken{"ANulByte", kHead + "BEGIN:VEVENT\r\nSUMMARY:a" + std::string(1, '\0') + "b\r\nEND:VEVENT\r\n" + kTail,
               "5: this line holds a NUL byte"},
        Broken{"AnEmptyFile", "", "1: the file holds no calendar"},
        Broken{"LateInALargeFile", kLate,
               std::to_string(g_badLine) + ": this line does not parse: \"GARBAGE\""}),
    [](const ::testing::TestParamInfo<Broken>& i) { return i.param.name; });

// An empty DESCRIPTION or LOCATION must add neither an empty line nor a line break to the note, so
// the text is the summary alone.
TEST(Import, PropertiesWithEmptyValuesAreLeftOut) {
  Cli cli;
  const std::string ics = cli.File("empty.ics");
  vtest::WriteFile(ics, kHead + "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20261212\r\nSUMMARY:Dentist\r\n"
                              "DESCRIPTION:\r\nLOCATION:\r\nEND:VEVENT\r\n" + kTail);
  const vtest::Result r = cli.Run({"import", ics});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(cli.CalDatBytes(), vtest::CalDat({Record(2026, 12, 12, '*', "Dentist")}));
}

// The three bytes are the UTF-8 byte order mark. Unless they are passed over they would belong to
// the first line, which would then not read BEGIN:VCALENDAR.
TEST(Import, AByteOrderMarkBeforeTheFirstLine) {
  Cli cli;
  const std::string ics = cli.File("bom.ics");
  vtest::WriteFile(ics, "\xEF\xBB\xBF" + kHead + kEvent + kTail);
  EXPECT_EQ(cli.Run({"import", ics}).Status, 0);
  EXPECT_EQ(cli.CalDatBytes(), vtest::CalDat({Record(2026, 12, 12, '*', "Fine")}));
}

// A missing file is a failure of the run with status 1, not a usage error. The last check covers
// all three runs, as they share one directory: none of them may create a CAL.DAT.
TEST(Import, UsageErrorsAndAMissingFile) {
  Cli cli;
  EXPECT_EQ(cli.Run({"import"}).Status, 2);
  EXPECT_EQ(cli.Run({"import", "a.ics", "b.ics"}).Status, 2);
  const vtest::Result r = cli.Run({"import", cli.File("none.ics")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "vesta import: could not read " + cli.File("none.ics") + ": No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(cli.CalDatPath()));
}

}  // namespace
