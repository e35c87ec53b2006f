// Printing the month view and a note through the system's spooler client to a
// private scheduler: the jobs against the screen and the note, and what the
// user is told when the scheduler is stopped, when the queue refuses the job
// and when the scheduler goes away after the first line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/wiring.h"
#include "notes/notes.h"
#include "program/vesta.h"
#include "support/cups.h"
#include "support/tempfiles.h"
#include "sys/cp437.h"
#include "sys/printer.h"
#include "sys/shell.h"
#include "term/headless.h"
#include "ui/app.h"

namespace {

const std::string NotResponding = "The printer is not responding.  Is it connected and turned on?";

// Hands every statement to the spooler printer, and runs AfterFirst once
// the first one is through.
class Relay : public rt::Printer {
 public:
  explicit Relay(rt::Printer& to) : to_(to) {}
  void Print(std::string_view text, bool endLine) override {
    to_.Print(text, endLine);
    Then();
  }
  void NewPage() override {
    to_.NewPage();
    Then();
  }
  void EndDoc() override {
    struct Copy {
      Relay& r;
      ~Copy() { r.Refusal = r.to_.Refusal; }
    } copy{*this};
    to_.EndDoc();
  }
  std::function<void()> AfterFirst;

 private:
  void Then() {
    if (!AfterFirst) return;
    auto f = std::move(AfterFirst);
    AfterFirst = nullptr;
    f();
  }
  rt::Printer& to_;
};

// The program on the headless screen, its printer the spooler's.
struct Desk {
  vtest::PrivateCups cups;  // first: the printer's client finds it
  vtest::TempDir dir;
  rt::Headless screen;
  std::unique_ptr<rt::Printer> spooler = rt::MakeSpoolerPrinter();
  Relay printer{*spooler};
  rt::RecordingShell shell;
  rt::App app{screen, printer, shell};
  std::unique_ptr<Vesta> vp = MakeVesta(app);
  Vesta& v = *vp;

  explicit Desk(const std::string& calDat = "") {
    if (!calDat.empty()) vtest::WriteFile(dir.path / "CAL.DAT", calDat);
    screen.Pointer = true;
    v.clock = core::FixedClock({2026, 3, 20});
    Startup(v, dir.str());
    app.Pump();
  }

  // The screen rectangle of a control: its corner through its containers.
  struct Rect {
    int Top, Left, Rows, Cols;
  };
  static Rect ScreenRect(const rt::Control& c) {
    int row = c.Top, col = c.Left;
    for (const rt::Control* k = c.Container; k && k->Kind != rt::ControlKind::Form; k = k->Container) {
      row += k->Top + k->InsideTop();
      col += k->Left + k->InsideLeft();
    }
    auto client = c.ParentForm()->ClientRect();
    return {row + client.Top, col + client.Left, c.Height, c.Width};
  }
  void Press(const rt::Control& c) {
    const Rect r = ScreenRect(c);
    screen.Click(r.Top + r.Rows / 2, r.Left + r.Cols / 2);
    app.Pump();
  }
  // Day 12 of March 2026 (a Thursday; the 1st is a Sunday): cell 12.
  void OpenTwelfth() {
    screen.Click(3 + 4 * 1, 2 + 10 * 4);
    app.Pump();
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < rt::ScreenRows; ++r) rows.push_back(screen.Row(r));
    return rows;
  }
};

TEST(SpoolerPrint, MonthViewJobIsTheScreenWithoutItsButtons) {
  Desk d(notes::NoteKey(core::DateSerial(2026, 3, 12)) + "*Dentist 10am" + notes::NoteSeparator);
  d.Press(d.v.Form1->Command2);
  ASSERT_TRUE(d.app.MessageLog.empty()) << d.app.MessageLog[0];
  const std::vector<std::string> jobs = d.cups.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u) << d.cups.Log();

  // The screen as it is, the seven buttons blanked, each row without its
  // trailing blanks, in UTF-8.
  std::vector<std::string> rows = d.Rows();
  forms::TForm1& f = *d.v.Form1;
  for (const rt::CommandButton* b : {&f.Command1, &f.Command2, &f.Command3, &f.Command4, &f.Command5,
                                     &f.Command6, &f.Command7}) {
    const Desk::Rect r = Desk::ScreenRect(*b);
    for (int row = r.Top; row < r.Top + r.Rows; ++row)
      rows[static_cast<std::size_t>(row)].replace(static_cast<std::size_t>(r.Left), static_cast<std::size_t>(r.Cols),
                                                  static_cast<std::size_t>(r.Cols), ' ');
  }
  std::string expected;
  for (std::string& row : rows) {
    row.erase(row.find_last_not_of(' ') + 1);
    expected += rt::Cp437TextToUtf8(row) + "\n";
  }
  expected += "\f";
  EXPECT_EQ(jobs[0], expected);
  // The picture holds what the month shows: its title, the frame, the note.
  EXPECT_NE(jobs[0].find("March  2026"), std::string::npos);
  EXPECT_NE(jobs[0].find("\u250c\u2500\u2500\u2500"), std::string::npos);
  EXPECT_NE(jobs[0].find("Dentist"), std::string::npos);
  EXPECT_EQ(jobs[0].find("Next"), std::string::npos);
}

TEST(SpoolerPrint, NoteJobIsTheDateAndTheNote) {
  Desk d;
  d.OpenTwelfth();
  ASSERT_TRUE(d.v.Form2->IsShown());
  d.screen.Type("Caf\x82 at 10\rbring the map");
  d.app.Pump();
  d.Press(d.v.Form2->Command4);
  ASSERT_TRUE(d.app.MessageLog.empty()) << d.app.MessageLog[0];
  EXPECT_EQ(d.cups.WaitForJobs(1),
            std::vector<std::string>{"Thursday March 12, 2026\n\n\nCaf\u00e9 at 10\r\nbring the map\n\f"})
      << d.cups.Log();
}

// A job that does not reach the printer, in either screen.
struct NotTaken {
  const char* name;
  bool notepad;
  std::function<void(Desk&)> before;      // before Print is pressed
  std::function<void(Desk&)> afterFirst;  // after the job's first line
  std::string message;
};
void PrintTo(const NotTaken& n, std::ostream* os) { *os << n.name; }

class JobNotTaken : public testing::TestWithParam<NotTaken> {};

TEST_P(JobNotTaken, IsToldOnceAndTheScreenStaysAsItWas) {
  const NotTaken& p = GetParam();
  Desk d;
  if (p.notepad) {
    d.OpenTwelfth();
    d.screen.Type("Dentist 10am");
    d.app.Pump();
  }
  p.before(d);
  if (p.afterFirst) d.printer.AfterFirst = [&] { p.afterFirst(d); };
  const std::vector<std::string> before = d.Rows();
  d.Press(p.notepad ? static_cast<rt::Control&>(d.v.Form2->Command4) : d.v.Form1->Command2);
  EXPECT_EQ(d.app.MessageLog, std::vector<std::string>{p.message});
  EXPECT_EQ(d.app.OpenMessage(), nullptr);
  EXPECT_EQ(d.cups.Jobs(), std::vector<std::string>{});
  // Pressing a button gives it the focus; the rest is as it was.
  const std::vector<std::string> after = d.Rows();
  for (std::size_t r = 0; r < after.size(); ++r) {
    if (p.notepad) break;
    EXPECT_EQ(after[r].substr(0, 71), before[r].substr(0, 71)) << r;
  }
  if (p.notepad) {
    EXPECT_TRUE(d.v.Form2->IsShown());
    EXPECT_EQ(d.v.Form2->Text1.Text(), "Dentist 10am");
  }
  for (const rt::CommandButton* b : {&d.v.Form1->Command1, &d.v.Form1->Command2, &d.v.Form1->Command7})
    EXPECT_TRUE(b->Visible);
}

const auto Stop = [](Desk& d) { d.cups.Stop(); };
const auto Nothing = [](Desk&) {};
const auto Closed = [](Desk&) { setenv("PRINTER", "closed", 1); };
const std::string Refused = "The printer refused the job: Destination \"closed\" is not accepting jobs.";

INSTANTIATE_TEST_SUITE_P(
    Screens, JobNotTaken,
    testing::Values(NotTaken{"MonthSchedulerStopped", false, Stop, nullptr, NotResponding},
                    NotTaken{"MonthQueueClosed", false, Closed, nullptr, Refused},
                    NotTaken{"MonthSchedulerGoneAfterTheFirstLine", false, Nothing, Stop, NotResponding},
                    NotTaken{"NotepadSchedulerStopped", true, Stop, nullptr, NotResponding},
                    NotTaken{"NotepadQueueClosed", true, Closed, nullptr, Refused},
                    NotTaken{"NotepadSchedulerGoneAfterTheFirstLine", true, Nothing, Stop, NotResponding}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
