// The user's command interpreter, run with no arguments while the program waits.
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "sys/errors.h"
#include "sys/shell.h"

namespace rt {
namespace {

// Runs its function on every way out.
struct Finally {
  std::function<void()> f;
  ~Finally() { f(); }
};

class SystemShell : public Shell {
 public:
  void Run() override {
    const char* env = std::getenv("SHELL");
    const char* path = env != nullptr && *env != '\0' ? env : "/bin/sh";

    // While the interpreter has the terminal, its keyboard signals are its own:
    // this process must neither stop nor end on a Ctrl+C or Ctrl+Z meant for it.
    struct sigaction ignore = {}, oldInt = {}, oldQuit = {}, oldTstp = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    sigaction(SIGTSTP, &ignore, &oldTstp);
    // An end request and the interpreter's end are both read from a signal
    // descriptor, so that the wait can answer either; blocked from before the
    // fork, none can slip by.
    sigset_t watched, oldMask;
    sigemptyset(&watched);
    for (int sig : {SIGTERM, SIGHUP}) {
      // An ignored one stays ignored (blocked, it would be kept for us).
      struct sigaction now = {};
      if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&watched, sig);
    }
    sigaddset(&watched, SIGCHLD);
    sigprocmask(SIG_BLOCK, &watched, &oldMask);
    const int signals = signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC);
    bool requested[2] = {false, false};  // SIGTERM, SIGHUP, not yet handed on
    bool answered = false;
    Finally restore{[&] {
      if (signals >= 0) close(signals);
      sigprocmask(SIG_SETMASK, &oldMask, nullptr);
      sigaction(SIGINT, &oldInt, nullptr);
      sigaction(SIGQUIT, &oldQuit, nullptr);
      sigaction(SIGTSTP, &oldTstp, nullptr);
      // Nobody here took the request: it goes to the program's own handlers.
      if (!answered) {
        if (requested[0]) raise(SIGTERM);
        if (requested[1]) raise(SIGHUP);
      }
    }};

    const pid_t child = fork();
    if (child < 0) Raise(ErrorFromErrno(errno));
    if (child == 0) {
      // The interpreter starts as if from a login: default signal handling,
      // nothing blocked, and only the standard files open, so that nothing it
      // starts can hold one of ours (the instance lock above all) after we end.
      close_range(3, ~0U, 0);
      struct sigaction dflt = {};
      dflt.sa_handler = SIG_DFL;
      sigemptyset(&dflt.sa_mask);
      for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dflt, nullptr);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execl(path, path, static_cast<char*>(nullptr));
      if (path != std::string_view("/bin/sh")) execl("/bin/sh", "/bin/sh", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (Wait(child, signals, requested, answered)) {
      // An interpreter with job control makes its own group the terminal's
      // foreground; if it died without giving it back, take it.
      if (isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) != getpgrp()) {
        struct sigaction oldTtou = {};
        sigaction(SIGTTOU, &ignore, &oldTtou);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        sigaction(SIGTTOU, &oldTtou, nullptr);
      }
    }
  }

 private:
  // Waits for the interpreter, answering an end request on the way. Returns
  // false when it stopped waiting because the terminal has gone.
  bool Wait(pid_t child, int signals, bool (&requested)[2], bool& answered) {
    int status = 0;
    if (signals < 0) {
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return true;
    }
    // The terminal's hang-up shows on any descriptor of it, asked for or not.
    bool watchTerminal = isatty(STDIN_FILENO);
    for (;;) {
      const pid_t done = waitpid(child, &status, WNOHANG);
      if (done == child || (done < 0 && errno != EINTR)) return true;
      pollfd fds[2] = {{signals, POLLIN, 0}, {STDIN_FILENO, 0, 0}};
      if (poll(fds, watchTerminal ? 2 : 1, -1) < 0 && errno != EINTR) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return true;
      }
      signalfd_siginfo info;
      while (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGTERM) requested[0] = true;
        if (info.ssi_signo == SIGHUP) requested[1] = true;
      }
      const bool gone = watchTerminal && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      if (gone) watchTerminal = false;  // it stays so: polling it again would spin
      if ((requested[0] || requested[1] || gone) && !answered && EndRequested) {
        answered = true;
        EndRequested();
      }
      // The interpreter may outlive its terminal; once the work is kept,
      // nothing is left to wait for.
      if (gone && answered) return false;
    }
  }
};

}  // namespace

std::unique_ptr<Shell> MakeSystemShell() { return std::make_unique<SystemShell>(); }

}  // namespace rt
