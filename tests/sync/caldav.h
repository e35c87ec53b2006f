// A real CalDAV path for the sync tests: a private Radicale server on
// 127.0.0.1, devices that each keep a CAL.DAT and a vdir synchronised with it
// by vdirsyncer, and another client's plain HTTP requests. Everything runs
// without standard input and lives in one temporary folder that goes at the
// end, server included.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vtest {

struct RunResult {
  int Status = -1;  // the exit status; -1 when the program did not end by itself
  std::string Out, Err;
};
// Runs a program (looked up on PATH) with standard input closed to /dev/null
// and collects what it writes; one that runs longer than a minute is killed.
RunResult Run(const std::vector<std::string>& argv);

// Why the server tests cannot run on this machine ("" when they can).
std::string CalDavMissing();

// One event as the icalendar library reads it.
struct Event {
  std::string File;  // the file's name in the vdir or the resource's on the server
  std::string Uid, Start, Rule, Display, Summary, Description;
};
// Every event of a vdir, read by the independent library, sorted by UID.
std::vector<Event> ReadVdir(const std::filesystem::path& dir);

// Radicale with no authentication and storage in `root`/radicale, on a port
// the kernel picked, with one empty calendar collection. Stopped and its
// folder removed by the destructor.
class CalDavServer {
 public:
  explicit CalDavServer(const std::filesystem::path& root);
  ~CalDavServer();
  CalDavServer(const CalDavServer&) = delete;
  CalDavServer& operator=(const CalDavServer&) = delete;

  // The calendar collection's address, ending in "/".
  const std::string& Url() const { return url_; }
  // Another client's requests on the resource `name` (such as "x.ics").
  void Put(const std::string& name, const std::string& ics) const;
  void Delete(const std::string& name) const;
  std::vector<Event> Events() const;
  pid_t Pid() const { return pid_; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::string url_;
};

// One machine of the user's: its own CAL.DAT and vdir, and a vdirsyncer set
// up (and discovered) for the pair of that vdir and the server's collection.
struct Device {
  Device(const std::filesystem::path& root, const std::string& name, const CalDavServer& server);
  // The program lives in the device's folder, as each machine has its own:
  // the instance lock is taken beside it.
  std::filesystem::path Program, Cal, Vdir, Config;
  // `vdirsyncer sync`; fails the test when vdirsyncer does.
  void Vdirsyncer() const;
  // The built program with --file Cal and these arguments.
  RunResult Vesta(const std::vector<std::string>& args) const;
  // The whole round a user runs: vdirsyncer, sync-dir, vdirsyncer.
  RunResult SyncRound() const;
};

}  // namespace vtest
