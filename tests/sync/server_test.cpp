// The notes on two sides of a real CalDAV server: a private Radicale, vdirsyncer
// and the built program, with the vdir and the collection read back by the
// icalendar library.
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/tempfiles.h"
#include "sync/caldav.h"

namespace {

namespace fs = std::filesystem;
using vtest::CalDavServer;
using vtest::Device;
using vtest::Event;

constexpr char Separator = static_cast<char>(238);
const std::string Crlf = "\r\n";
const std::string ConflictLine = "--- also changed elsewhere; that text follows: ---";

// 7 May 2026 and 24 December 2026 as CAL.DAT keys them.
const std::string May7 = "46149";
const std::string Dec24 = "46380";

// An all-day event as another calendar program writes it.
std::string Ics(const std::string& uid, const std::string& day, const std::string& summary,
                const std::string& more = "") {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Phone//EN\r\n"
         "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T090000Z\r\n"
         "DTSTART;VALUE=DATE:" + day + "\r\nSUMMARY:" + summary + "\r\n" + more +
         "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::vector<std::string> Notes(const Device& d) {
  const std::string bytes = vtest::ReadFile(d.Cal);
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t p = bytes.find(Separator); p != std::string::npos; p = bytes.find(Separator, start)) {
    records.push_back(bytes.substr(start, p - start));
    start = p + 1;
  }
  return records;
}

// What the Notepad's OK and Quit leave behind.
void SetNotes(const Device& d, const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r + Separator;
  vtest::WriteFile(d.Cal, bytes);
}

std::string LastLine(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
}

const Event* ByUid(const std::vector<Event>& events, const std::string& uid) {
  for (const Event& e : events) {
    if (e.Uid == uid) return &e;
  }
  return nullptr;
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


TEST_F(CalDav, NotesMadeInVestaReachTheServer) {
  Device desk(tmp.path, "desk", *server);
  SetNotes(desk, {May7 + "*Dentist\r\nbring the card", Dec24 + "^Christmas Eve"});
  const vtest::RunResult r = desk.SyncRound();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "notes: 0 added, 0 changed, 0 deleted, 0 conflicts; vdir: 2 added, 0 changed, 0 deleted, 0 conflicts\n");

  for (const std::vector<Event>& events : {vtest::ReadVdir(desk.Vdir), server->Events()}) {
    ASSERT_EQ(events.size(), 2u);
    const Event& dentist = events[0];
    EXPECT_EQ(dentist.Uid, "46149.once@vesta");
    EXPECT_EQ(dentist.Start, "20260507");
    EXPECT_EQ(dentist.Rule, "");
    EXPECT_EQ(dentist.Display, "");
    EXPECT_EQ(dentist.Summary, "Dentist");
    EXPECT_EQ(dentist.Description, "Dentist\nbring the card");
    const Event& eve = events[1];
    EXPECT_EQ(eve.Uid, "46380.yearly@vesta");
    EXPECT_EQ(eve.Start, "20261224");
    EXPECT_EQ(eve.Rule, "FREQ=YEARLY");
    EXPECT_EQ(eve.Display, "FALSE");
    EXPECT_EQ(eve.Summary, "Christmas Eve");
  }
  // Each note is the file named by its UID.
  EXPECT_TRUE(fs::exists(desk.Vdir / "46149.once@vesta.ics"));
  EXPECT_TRUE(fs::exists(desk.Vdir / "46380.yearly@vesta.ics"));
}

TEST_F(CalDav, AnEventPutOnTheServerByAnotherClientReachesCalDat) {
  Device desk(tmp.path, "desk", *server);
  SetNotes(desk, {May7 + "*Dentist"});
  ASSERT_EQ(desk.SyncRound().Status, 0);

  server->Put("walk.ics", Ics("walk-1@phone", "20261224", "Walk", "DESCRIPTION:Walk\\nin the park\r\n"));
  server->Put("call.ics", Ics("call-2@phone", "20260507", "Call Bob", "RRULE:FREQ=YEARLY\r\n"));
  const vtest::RunResult r = desk.SyncRound();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(LastLine(r.Out), "notes: 1 added, 1 changed, 0 deleted, 0 conflicts; vdir: 0 added, 0 changed, 0 deleted, 0 conflicts");
  // The event on a day with a note joins it, after it; the other is a note of its own.
  EXPECT_EQ(Notes(desk), (std::vector<std::string>{May7 + "*Dentist\r\nCall Bob", Dec24 + "*Walk\r\nin the park"}));
  // Both stay files of their own, untouched.
  const std::vector<Event> vdir = vtest::ReadVdir(desk.Vdir);
  ASSERT_EQ(vdir.size(), 3u);
  ASSERT_NE(ByUid(vdir, "call-2@phone"), nullptr);
  EXPECT_EQ(ByUid(vdir, "call-2@phone")->Rule, "FREQ=YEARLY");
  EXPECT_EQ(ByUid(vdir, "46149.once@vesta")->Description, "Dentist");
}

TEST_F(CalDav, BothSidesEditingOneNoteKeepBothTexts) {
  Device desk(tmp.path, "desk", *server);
  SetNotes(desk, {May7 + "*Dentist"});
  ASSERT_EQ(desk.SyncRound().Status, 0);
  const std::vector<Event> before = server->Events();
  ASSERT_EQ(before.size(), 1u);

  server->Put(before[0].File, Ics("46149.once@vesta", "20260507", "Dentist at 11"));
  SetNotes(desk, {May7 + "*Dentist at 10"});
  const vtest::RunResult r = desk.SyncRound();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "Thursday May 7, 2026: changed on both sides; both texts are kept in the note.\n"
            "notes: 0 added, 0 changed, 0 deleted, 1 conflict; vdir: 0 added, 0 changed, 0 deleted, 1 conflict\n");
  const std::string merged = "Dentist at 10" + Crlf + ConflictLine + Crlf + "Dentist at 11";
  EXPECT_EQ(Notes(desk), std::vector<std::string>{May7 + "*" + merged});
  const std::vector<Event> after = server->Events();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].Uid, "46149.once@vesta");
  EXPECT_EQ(after[0].Description, "Dentist at 10\n" + ConflictLine + "\nDentist at 11");
}

TEST_F(CalDav, ADeletionOnTheServerRemovesTheNote) {
  Device desk(tmp.path, "desk", *server);
  SetNotes(desk, {May7 + "*Dentist", Dec24 + "@Christmas Eve"});
  ASSERT_EQ(desk.SyncRound().Status, 0);
  const std::vector<Event> events = server->Events();
  ASSERT_EQ(events.size(), 2u);

  server->Delete(events[0].File);
  const vtest::RunResult r = desk.SyncRound();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(LastLine(r.Out), "notes: 0 added, 0 changed, 1 deleted, 0 conflicts; vdir: 0 added, 0 changed, 0 deleted, 0 conflicts");
  EXPECT_EQ(Notes(desk), std::vector<std::string>{Dec24 + "@Christmas Eve"});
  EXPECT_EQ(vtest::ReadVdir(desk.Vdir).size(), 1u);
}

// Two machines of one user and a phone on one server: after edits on all of
// them, the two CAL.DATs hold the same notes and every text written since the
// last sync is still in one of them.
TEST_F(CalDav, TwoDevicesStayEqualAfterRandomEditsOnAllSides) {
  Device desk(tmp.path, "desk", *server), laptop(tmp.path, "laptop", *server);
  const char* seedText = std::getenv("VESTA_SYNC_SEED");
  const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 19u;
  std::mt19937 rng(seed);
  auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  // Few days, so that the sides meet on the same notes.
  const std::vector<std::pair<std::string, std::string>> days = {
      {"46149", "20260507"}, {"46150", "20260508"}, {"46151", "20260509"}, {"46380", "20261224"}};
  std::map<std::string, std::string> phone;  // the phone's events on the server: href -> day
  int phoneEvents = 0;

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    std::vector<std::string> written;
    for (Device* d : {&desk, &laptop}) {
      std::vector<std::string> notes = Notes(*d);
      std::set<std::string> touched;  // one edit a note, as a user at one sitting
      for (int k = 0; k < 3; ++k) {
        const std::string text = "r" + std::to_string(round) + (d == &desk ? "desk" : "laptop") + std::to_string(k);
        const std::string key = days[pick(days.size())].first;
        auto at = std::find_if(notes.begin(), notes.end(), [&](const std::string& r) { return r.compare(0, 5, key) == 0; });
        if (touched.count(key)) continue;
        touched.insert(key);
        if (at == notes.end()) {
          notes.push_back(key + "*" + text);
          written.push_back(text);
        } else if (const std::size_t how = pick(4); how == 0) {
          notes.erase(at);
        } else if (how == 1) {
          *at += Crlf + text;  // as `vesta add` does on a day with a note
          written.push_back(text);
        } else {
          // One line of the note in other words, as the Notepad edits it.
          std::vector<std::string> lines;
          std::string body = at->substr(6);
          for (std::size_t p; (p = body.find(Crlf)) != std::string::npos; body.erase(0, p + 2)) lines.push_back(body.substr(0, p));
          lines.push_back(body);
          lines[pick(lines.size())] = text;
          std::string joined;
          for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? Crlf : "") + lines[i];
          *at = at->substr(0, 6) + joined;
          written.push_back(text);
        }
      }
      SetNotes(*d, notes);
    }
    std::map<std::string, std::string> phoneWrote;  // this round: href -> text
    auto unwrite = [&](const std::string& href) {
      if (phoneWrote.count(href)) written.erase(std::find(written.begin(), written.end(), phoneWrote[href]));
      phoneWrote.erase(href);
    };
    for (int k = 0; k < 2; ++k) {
      const std::string text = "r" + std::to_string(round) + "phone" + std::to_string(k);
      if (phone.empty() || pick(2) == 0) {
        const auto& day = days[pick(days.size())];
        const std::string href = "phone-" + std::to_string(++phoneEvents) + ".ics";
        phone[href] = day.second;
        server->Put(href, Ics("phone-" + std::to_string(phoneEvents) + "@phone", day.second, text));
        written.push_back(text);
        phoneWrote[href] = text;
      } else if (pick(3) == 0) {
        auto it = std::next(phone.begin(), static_cast<long>(pick(phone.size())));
        server->Delete(it->first);
        unwrite(it->first);
        phone.erase(it);
      } else {
        auto it = std::next(phone.begin(), static_cast<long>(pick(phone.size())));
        server->Put(it->first, Ics(it->first.substr(0, it->first.size() - 4) + "@phone", it->second, text));
        unwrite(it->first);
        written.push_back(text);
        phoneWrote[it->first] = text;
      }
    }

    for (Device* d : {&desk, &laptop}) {
      const vtest::RunResult r = d->SyncRound();
      ASSERT_EQ(r.Status, 0) << r.Err;
    }
    // The desk takes in what the laptop sent; were it to find anything more
    // to send, its vdir would differ from the server below.
    desk.Vdirsyncer();
    const vtest::RunResult last = desk.Vesta({"sync-dir", desk.Vdir.string()});
    ASSERT_EQ(last.Status, 0) << last.Err;
    std::vector<std::string> a = Notes(desk), b = Notes(laptop);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    for (const std::string& text : written) {
      EXPECT_TRUE(std::any_of(a.begin(), a.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; }))
          << text << " is lost";
    }
    // Every device's vdir holds what the server holds.
    std::set<std::string> onServer, onDesk, onLaptop;
    for (const Event& e : server->Events()) onServer.insert(e.Uid + " " + e.Start + " " + e.Description);
    for (const Event& e : vtest::ReadVdir(desk.Vdir)) onDesk.insert(e.Uid + " " + e.Start + " " + e.Description);
    for (const Event& e : vtest::ReadVdir(laptop.Vdir)) onLaptop.insert(e.Uid + " " + e.Start + " " + e.Description);
    EXPECT_EQ(onDesk, onServer);
    EXPECT_EQ(onLaptop, onServer);
  }
}

}  // namespace
