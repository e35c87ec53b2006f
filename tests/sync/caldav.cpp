/*
 * Runs a CalDAV server and the devices that synchronise with it as real child processes. Spawn
 * starts every one of them; Run adds captured output with a time limit, and Dav calls a Python
 * helper whose tab-separated listings become events. A server has to exist before a device,
 * because the device's configuration holds the server's URL, known only once its port is bound. A
 * sync round then moves data from the server through a directory and the program back to the
 * server. Failures of the helper and of vdirsyncer throw, while the program's own exit status goes
 * back to the test.
 */
#include "sync/caldav.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vtest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Debian's interpreter: the icalendar library is installed for it, and a
// python3 found first on PATH may be another one without it.
constexpr const char* Python = "/usr/bin/python3";

// A file that cannot be opened reads as empty instead of raising an error.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// Tells whether a PATH directory has an executable entry of this name. Empty PATH entries are
// skipped, and an unset PATH finds nothing.
bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Starts argv with standard input from /dev/null and standard output and error
// on the descriptors `out` and `err`. The child dies with the test process, so
// that a crashed test leaves no server behind.
pid_t Spawn(const std::vector<std::string>& argv, int out, int err) {
  // The pointers refer to the caller's strings, which outlive the fork; execvp needs the null
  // pointer at the end.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and then no death signal would ever come.
    // A changed parent id shows that case.
    if (::getppid() != parent) ::_exit(127);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  // A program that cannot be executed still yields a pid here; the failure shows later as exit
  // status 127.
  return pid;
}

// Undoes the escapes that keep tabs and line ends inside a field. Both characters of a pair are
// consumed together, so two backslashes followed by n give a backslash and an n, not a line feed.
// A lone backslash at the end stays.
std::string Unescape(const std::string& field) {
  std::string s;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      s += field[i];
      continue;
    }
    switch (field[++i]) {
      case 't': s += '\t'; break;
      case 'r': s += '\r'; break;
      case 'n': s += '\n'; break;
      default: s += field[i];
    }
  }
  return s;
}

// One event a line, seven fields each. Lines are split at tabs before unescaping, so an escaped
// tab cannot divide a field. getline yields no empty field after a final tab, hence the padding to
// seven.
std::vector<Event> ParseEvents(const std::string& listing) {
  std::vector<Event> events;
  std::stringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string one; std::getline(fields, one, '\t');) f.push_back(Unescape(one));
    while (f.size() < 7) f.emplace_back();
    events.push_back(Event{f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
  }
  return events;
}

// Needs at least one argument, the helper's command, which the error message also names. Callers
// can use the output without checking the status.
RunResult Dav(const std::vector<std::string>& args) {
  std::vector<std::string> argv{Python, VESTA_DAV_PY};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult r = Run(argv);
  if (r.Status != 0) throw std::runtime_error("dav.py " + args[0] + " failed: " + r.Err);
  return r;
}

}  // namespace

// Reads both streams side by side, since a child blocked on a full error pipe would never finish
// its output.
RunResult Run(const std::vector<std::string>& argv) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  // The parent drops its write ends straight after this; while it held them, the reads below would
  // never meet end of file.
  const pid_t pid = Spawn(argv, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  RunResult r;
  std::string* sinks[2] = {&r.Out, &r.Err};
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  // One deadline for all the output together, not a fresh minute for each read.
  const auto deadline = Clock::now() + std::chrono::minutes(1);
  bool killed = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may report only a hang-up without readable data, so any event leads to a
      // read, which then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll ignores negative descriptors, and the loop ends once both are negative.
        fds[i].fd = -1;
      }
    }
  }
  for (pollfd& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit codes run from 0 to 255, so -1 stands apart for a child that was killed or ended by a
  // signal.
  r.Status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Returns the reason to skip the tests, or an empty string when all is there. Each name brings its
// own leading space, so several can be joined as they are.
std::string CalDavMissing() {
  std::string missing;
  if (!OnPath("radicale")) missing += " radicale";
  if (!OnPath("vdirsyncer")) missing += " vdirsyncer";
  // Asks the same interpreter that Dav uses; if that is absent, the status is 127 and the package
  // counts as missing too.
  if (Run({Python, "-c", "import icalendar"}).Status != 0) missing += " python3-icalendar";
  if (missing.empty()) return "";
  return "the CalDAV tests need the Debian packages" + missing +
         " (tools/deps.sh installs them); skipped";
}

std::vector<Event> ReadVdir(const fs::path& dir) {
  return ParseEvents(Dav({"vdir", dir.string()}).Out);
}

CalDavServer::CalDavServer(const fs::path& root) : dir_(root / "radicale") {
  fs::create_directories(dir_ / "store");
  const fs::path config = dir_ / "config";
  const fs::path log = dir_ / "log";
  Write(config,
        "[server]\n"
        "hosts = 127.0.0.1:0\n"
        "[auth]\n"
        "type = none\n"
        "[storage]\n"
        "filesystem_folder = " + (dir_ / "store").string() + "\n"
        "[web]\n"
        "type = none\n"
        "[logging]\n"
        "level = info\n");
  // Created before the server starts, so the log can be read from the first poll on, and truncated
  // so that no port from an earlier run is found.
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + log.string());
  pid_ = Spawn({"radicale", "--config", config.string()}, fd, fd);
  ::close(fd);

  // Port 0 lets the kernel choose a free port; the server names it in its log.
  const std::regex listening(R"(Listening on '\[?127\.0\.0\.1\]?:([0-9]+)')");
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  std::smatch m;
  for (;;) {
    const std::string text = Slurp(log);
    // The pattern includes the closing quote, so a port number only half written to the log does
    // not match; the next turn reads the log again.
    if (std::regex_search(text, m, listening)) {
      url_ = "http://127.0.0.1:" + m[1].str() + "/vesta/calendar/";
      break;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is already reaped, so its id must not be signalled or waited for again.
      pid_ = -1;
      throw std::runtime_error("radicale ended at start:\n" + text);
    }
    if (Clock::now() > deadline) throw std::runtime_error("radicale did not start:\n" + text);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The URL names a calendar that does not exist until this call; puts and device discovery rely
  // on it.
  Dav({"mkcalendar", url_});
}

CalDavServer::~CalDavServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  // waitpid gives 0 while the server still runs. It gets five seconds to end by itself before it
  // is killed.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::error_code ec;
  // Removed only after the server has ended, so that it writes nothing more there. The error code
  // keeps the destructor from throwing.
  fs::remove_all(dir_, ec);
}

// The helper takes the event from a file, kept beside the store and not in it. The name serves as
// both file name and last part of the URL, so it must be free of slashes.
void CalDavServer::Put(const std::string& name, const std::string& ics) const {
  const fs::path file = dir_ / ("put-" + name);
  Write(file, ics);
  Dav({"put", url_ + name, file.string()});
  fs::remove(file);
}

void CalDavServer::Delete(const std::string& name) const { Dav({"delete", url_ + name}); }

std::vector<Event> CalDavServer::Events() const { return ParseEvents(Dav({"server", url_}).Out); }

// Everything a device owns lies under root / name, so devices with different names share only the
// server. A name cannot be used twice under one root: the program file would already exist.
Device::Device(const fs::path& root, const std::string& name, const CalDavServer& server)
    : Program(root / name / "vesta"),
      Cal(root / name / "CAL.DAT"),
      Vdir(root / name / "vdir"),
      Config(root / name / "vdirsyncer") {
  const fs::path status = root / name / "status";
  fs::create_directories(Vdir);
  fs::create_directories(status);
  std::error_code ec;
  // A hard link fails across file systems; then the binary is copied.
  fs::create_hard_link(VESTA_BINARY, Program, ec);
  if (ec) fs::copy_file(VESTA_BINARY, Program);
  // Both storages exist before discovery, so that it asks nothing.
  Write(Config,
        "[general]\n"
        "status_path = \"" + status.string() + "/\"\n"
        "\n"
        "[pair vesta]\n"
        "a = \"vesta_vdir\"\n"
        "b = \"vesta_server\"\n"
        "collections = null\n"
        "\n"
        "[storage vesta_vdir]\n"
        "type = \"filesystem\"\n"
        "path = \"" + Vdir.string() + "/\"\n"
        "fileext = \".ics\"\n"
        "\n"
        "[storage vesta_server]\n"
        "type = \"caldav\"\n"
        "url = \"" + server.Url() + "\"\n"
        "username = \"vesta\"\n"
        "password = \"vesta\"\n");
  // vdirsyncer has to discover a pair before its first sync.
  const RunResult r = Run({"vdirsyncer", "--config", Config.string(), "discover"});
  if (r.Status != 0) throw std::runtime_error("vdirsyncer discover failed:\n" + r.Out + r.Err);
}

void Device::Vdirsyncer() const {
  const RunResult r = Run({"vdirsyncer", "--config", Config.string(), "sync"});
  if (r.Status != 0) throw std::runtime_error("vdirsyncer sync failed:\n" + r.Out + r.Err);
}

RunResult Device::Vesta(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{Program.string(), "--file", Cal.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

// The first sync brings the server's changes into the directory, the program merges them with its
// notes, and the second sends the program's changes up. The second runs even if the program
// failed; its status is left to the caller.
RunResult Device::SyncRound() const {
  Vdirsyncer();
  RunResult r = Vesta({"sync-dir", Vdir.string()});
  Vdirsyncer();
  return r;
}

}  // namespace vtest
