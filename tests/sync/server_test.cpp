// The notes on two sides of a real CalDAV server: a private Radicale, vdirsyncer
// and the built program, with the vdir and the collection read back by the
// icalendar library.
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/tempfiles.h"
#include "sync/caldav.h"

namespace {

namespace fs = std::filesystem;
using vtest::CalDavServer;
using vtest::Device;
using vtest::Event;

// An all-day event as another calendar program writes it.
std::string Ics(const std::string& uid, const std::string& day, const std::string& summary,
                const std::string& more = "") {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Phone//EN\r\n"
         "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T090000Z\r\n"
         "DTSTART;VALUE=DATE:" + day + "\r\nSUMMARY:" + summary + "\r\n" + more +
         "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

class CalDav : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = vtest::CalDavMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    server = std::make_unique<CalDavServer>(tmp.path);
  }
  vtest::TempDir tmp;
  std::unique_ptr<CalDavServer> server;
};

// The path itself, before VESTA takes part: what another client puts on the
// server reaches a device's vdir and back, and nothing outlives the test.
TEST_F(CalDav, VdirsyncerCarriesEventsBothWaysAndTheServerEndsWithTheTest) {
  Device phone(tmp.path, "phone", *server);
  server->Put("dentist.ics", Ics("dentist-1", "20260507", "Dentist"));
  phone.Vdirsyncer();
  std::vector<Event> got = vtest::ReadVdir(phone.Vdir);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Uid, "dentist-1");
  EXPECT_EQ(got[0].Start, "20260507");
  EXPECT_EQ(got[0].Summary, "Dentist");

  vtest::WriteFile(phone.Vdir / "walk.ics", Ics("walk-2", "20261224", "Walk"));
  phone.Vdirsyncer();
  got = server->Events();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].Uid, "walk-2");
  EXPECT_EQ(got[1].Summary, "Walk");

  const pid_t pid = server->Pid();
  const fs::path store = tmp.path / "radicale";
  server.reset();
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  EXPECT_FALSE(fs::exists(store));
}

}  // namespace
