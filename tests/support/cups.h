// A private print scheduler for tests: the system's cupsd with its own
// configuration, socket, spool and logs in a temporary directory, and
// CUPS_SERVER pointing at it while it lives. It has two queues: "vesta", the
// default, whose backend keeps each job in a file, and "closed", which
// refuses every job. It is stopped at the end, and by the kernel should the
// test process die first.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/tempfiles.h"

namespace vtest {

// The spooler's client library keeps the server it first talked to; a test
// that names another one makes it ask the environment again.
inline void ForgetCupsServer() {
  void* lib = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (lib == nullptr) return;  // not loaded yet: it will read the environment
  using SetServer = void (*)(const char*);
  if (auto set = reinterpret_cast<SetServer>(::dlsym(lib, "cupsSetServer"))) set(nullptr);
  ::dlclose(lib);
}

class PrivateCups {
 public:
  PrivateCups() {
    namespace fs = std::filesystem;
    for (const char* d : {"conf", "state", "cache", "spool", "spool/temp", "log", "bin/backend", "jobs", "home"})
      fs::create_directories(dir_.path / d);
    // The scheduler runs its backends through its own helpers.
    fs::create_directory_symlink("/usr/lib/cups/daemon", dir_.path / "bin/daemon");
    fs::create_directory_symlink("/usr/lib/cups/filter", dir_.path / "bin/filter");
    const std::string d = dir_.str();
    WriteFile(dir_.path / "conf/cupsd.conf",
              "Listen " + Socket() + "\n"
              "Browsing Off\nWebInterface No\nLogLevel info\nMaxLogSize 0\nDefaultAuthType None\n"
              "<Location />\nOrder Allow,Deny\nAllow all\n</Location>\n"
              "<Policy default>\n<Limit All>\nOrder Allow,Deny\nAllow all\n</Limit>\n</Policy>\n");
    WriteFile(dir_.path / "conf/cups-files.conf",
              "ServerRoot " + d + "/conf\nStateDir " + d + "/state\nCacheDir " + d + "/cache\n"
              "ServerBin " + d + "/bin\nRequestRoot " + d + "/spool\nTempDir " + d + "/spool/temp\n"
              "AccessLog " + d + "/log/access_log\nErrorLog " + d + "/log/error_log\n"
              "PageLog " + d + "/log/page_log\nPrintcap " + d + "/state/printcap\n");
    // No PPD: raw queues, so a job reaches the backend as it was sent.
    WriteFile(dir_.path / "conf/printers.conf",
              "<DefaultPrinter vesta>\nDeviceURI keep:/\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n"
              "<Printer closed>\nDeviceURI keep:/\nState Idle\nAccepting No\nShared No\n</Printer>\n");
    // Each job to a file of its own, complete once it has its name. Mode 0700
    // makes a scheduler started as root run it as root.
    const fs::path backend = dir_.path / "bin/backend/keep";
    WriteFile(backend,
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && exit 0\n"
              "out='" + d + "/jobs'\n"
              "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out/.job-$1\" && mv \"$out/.job-$1\" \"$out/job-$1\"\n");
    fs::permissions(backend, fs::perms::owner_all);

    setenv("CUPS_SERVER", Socket().c_str(), 1);
    setenv("HOME", (d + "/home").c_str(), 1);  // no option file of the user's
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    // The scheduler answers in the language the client asks for.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C", 1);
    ForgetCupsServer();
    Start();
  }
  ~PrivateCups() { Stop(); }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  std::string Socket() const { return dir_.str() + "/cups.sock"; }

  // Ends the scheduler and waits for it; the socket then answers no one.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!Reaped(std::chrono::seconds(10))) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  // The jobs the backend has kept, in the order they were sent, once there
  // are `count` of them (at most a few seconds' wait).
  std::vector<std::string> WaitForJobs(std::size_t count) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> jobs = Jobs();
    while (jobs.size() < count && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      jobs = Jobs();
    }
    return jobs;
  }
  std::vector<std::string> Jobs() const {
    std::vector<std::pair<int, std::string>> found;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path / "jobs")) {
      const std::string name = e.path().filename().string();
      if (name.rfind("job-", 0) == 0) found.emplace_back(std::stoi(name.substr(4)), ReadFile(e.path()));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> jobs;
    for (auto& [id, bytes] : found) jobs.push_back(std::move(bytes));
    return jobs;
  }

  // The scheduler's own account, for a failure's message.
  std::string Log() const { return ReadFile(dir_.path / "log/error_log"); }

 private:
  void Start() {
    const std::string conf = dir_.str() + "/conf/cupsd.conf", files = dir_.str() + "/conf/cups-files.conf";
    const std::string out = dir_.str() + "/log/cupsd.out";
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, 0);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
      ::execv("/usr/sbin/cupsd", const_cast<char* const*>(argv));
      ::execvp("cupsd", const_cast<char* const*>(argv));
      ::_exit(127);
    }
    // Up once its socket takes a connection.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Answers()) {
      if (Reaped(std::chrono::seconds(0)) || std::chrono::steady_clock::now() > end) {
        pid_ = -1;
        throw std::runtime_error("the private cupsd did not start: " + ReadFile(out) + Log());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  bool Answers() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, Socket().c_str(), sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
  }

  bool Reaped(std::chrono::seconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  TempDir dir_;
  pid_t pid_ = -1;
};

}  // namespace vtest
