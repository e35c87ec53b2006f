// The user's command interpreter, run with no arguments while the program waits.
#include <fcntl.h>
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
    auto restore = [&] {
      sigaction(SIGINT, &oldInt, nullptr);
      sigaction(SIGQUIT, &oldQuit, nullptr);
      sigaction(SIGTSTP, &oldTstp, nullptr);
    };

    const pid_t child = fork();
    if (child < 0) {
      const int err = errno;
      restore();
      Raise(ErrorFromErrno(err));
    }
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
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // An interpreter with job control makes its own group the terminal's
    // foreground; if it died without giving it back, take it.
    if (isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) != getpgrp()) {
      struct sigaction oldTtou = {};
      sigaction(SIGTTOU, &ignore, &oldTtou);
      tcsetpgrp(STDIN_FILENO, getpgrp());
      sigaction(SIGTTOU, &oldTtou, nullptr);
    }
    restore();
  }
};

}  // namespace

std::unique_ptr<Shell> MakeSystemShell() { return std::make_unique<SystemShell>(); }

}  // namespace rt
