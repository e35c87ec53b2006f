// The system shell: which interpreter runs, with what, and how it starts;
// an end request while it runs, and a terminal that goes away meanwhile.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "sys/shell.h"

namespace rt {
namespace {

class SystemShell : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vesta-shell-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    const char* old = std::getenv("SHELL");
    hadShell_ = old != nullptr;
    if (old) oldShell_ = old;
  }
  void TearDown() override {
    if (hadShell_)
      setenv("SHELL", oldShell_.c_str(), 1);
    else
      unsetenv("SHELL");
    std::system(("rm -rf " + dir_).c_str());
  }

  // A script to stand in for the interpreter.
  std::string Script(const std::string& body) {
    const std::string path = dir_ + "/interp";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
  bool hadShell_ = false;
  std::string oldShell_;
};

TEST_F(SystemShell, RunsShellWithNoArgumentsAndWaits) {
  setenv("SHELL", Script("sleep 0.2; echo \"$# $0\" > " + dir_ + "/out").c_str(), 1);
  MakeSystemShell()->Run();
  EXPECT_EQ(Read("out"), "0 " + dir_ + "/interp\n");
}

TEST_F(SystemShell, InterpreterStartsWithDefaultSignalsAndNothingBlocked) {
  struct sigaction ign = {}, oldTerm = {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ign, &oldTerm);
  sigset_t usr1, oldMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, &oldMask);

  setenv("SHELL",
         // Built-ins only: a forking interpreter blocks signals for a moment.
         Script("while read -r k v; do [ \"$k\" = SigBlk: ] && echo \"$v\" > " + dir_ +
                "/mask; done < /proc/$$/status\nkill -TERM $$\necho survived > " + dir_ + "/after")
             .c_str(),
         1);
  MakeSystemShell()->Run();

  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  EXPECT_EQ(Read("mask"), "0000000000000000\n");
  EXPECT_EQ(Read("after"), "<missing>");  // SIGTERM was not ignored in the interpreter
}

TEST_F(SystemShell, InterpreterInheritsOnlyTheStandardFiles) {
  // A file this process has open without close-on-exec, as a library might
  // leave one: the interpreter, and whatever it starts, must not hold it.
  int leak[2];
  ASSERT_EQ(pipe(leak), 0);
  setenv("SHELL",
         Script("for fd in " + std::to_string(leak[0]) + " " + std::to_string(leak[1]) +
                "; do if [ -e /proc/$$/fd/$fd ]; then echo \"$fd open\"; else echo \"$fd closed\"; fi; done > " +
                dir_ + "/out")
             .c_str(),
         1);
  MakeSystemShell()->Run();
  EXPECT_EQ(Read("out"), std::to_string(leak[0]) + " closed\n" + std::to_string(leak[1]) + " closed\n");
  // Ours are still open.
  EXPECT_EQ(write(leak[1], "x", 1), 1);
  close(leak[0]);
  close(leak[1]);
}

volatile sig_atomic_t gotInt = 0;
void CountInt(int) { gotInt = 1; }

TEST_F(SystemShell, KeyboardSignalsMeantForTheInterpreterSpareThisProcess) {
  struct sigaction count = {}, old = {};
  count.sa_handler = CountInt;
  sigemptyset(&count.sa_mask);
  sigaction(SIGINT, &count, &old);
  gotInt = 0;
  setenv("SHELL", Script("kill -INT $PPID; kill -TSTP $PPID; echo done > " + dir_ + "/out").c_str(), 1);
  MakeSystemShell()->Run();
  EXPECT_EQ(Read("out"), "done\n");
  EXPECT_EQ(gotInt, 0);
  // Afterwards our own handler is back.
  raise(SIGINT);
  EXPECT_EQ(gotInt, 1);
  sigaction(SIGINT, &old, nullptr);
}

TEST_F(SystemShell, WithoutAUsableShellRunsBinSh) {
  const char* settings[] = {nullptr, "", "/no/such/interpreter"};
  for (const char* setting : settings) {
    if (setting)
      setenv("SHELL", setting, 1);
    else
      unsetenv("SHELL");
    // /bin/sh with no arguments reads its commands from standard input.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string cmd = "echo ran > " + dir_ + "/out\n";
    ASSERT_EQ(write(fds[1], cmd.data(), cmd.size()), static_cast<ssize_t>(cmd.size()));
    close(fds[1]);
    const int savedIn = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    std::remove((dir_ + "/out").c_str());
    MakeSystemShell()->Run();
    dup2(savedIn, STDIN_FILENO);
    close(savedIn);
    EXPECT_EQ(Read("out"), "ran\n") << (setting ? setting : "(unset)");
  }
}

volatile sig_atomic_t gotTerm = 0;
void CountTerm(int) { gotTerm = gotTerm + 1; }

// The program's own handler for the end requests (SIGTERM, SIGHUP), as the
// terminal's: it counts them for the loop and lets the interrupted call go on.
struct TermHandler {
  struct sigaction oldTerm = {}, oldHup = {};
  TermHandler() {
    struct sigaction count = {};
    count.sa_handler = CountTerm;
    sigemptyset(&count.sa_mask);
    count.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &count, &oldTerm);
    sigaction(SIGHUP, &count, &oldHup);
    gotTerm = 0;
  }
  ~TermHandler() {
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
  }
};

// An interactive interpreter ignores SIGTERM, and a shutdown kills what is
// still running soon after: the work is kept while the interpreter runs, once,
// and the interpreter is then awaited as ever.
TEST_F(SystemShell, EndRequestIsAnsweredWhileTheInterpreterRuns) {
  TermHandler handler;
  setenv("SHELL",
         Script("trap '' TERM HUP; kill -TERM $PPID; kill -HUP $PPID; kill -TERM $PPID; i=0\n"
                "while [ ! -e " + dir_ + "/kept ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i + 1)); done\n"
                "[ -e " + dir_ + "/kept ] && echo kept while running > " + dir_ + "/out")
             .c_str(),
         1);
  auto shell = MakeSystemShell();
  int calls = 0;
  shell->EndRequested = [&] {
    ++calls;
    std::ofstream(dir_ + "/kept") << "x";
  };
  shell->Run();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Read("out"), "kept while running\n");
  EXPECT_EQ(gotTerm, 0);  // answered here, not handed on
}

// Nobody to answer it: the request reaches the program's handler when the
// interpreter is done.
TEST_F(SystemShell, UnansweredEndRequestReachesTheProgramAfterwards) {
  TermHandler handler;
  setenv("SHELL", Script("kill -TERM $PPID; echo done > " + dir_ + "/out").c_str(), 1);
  MakeSystemShell()->Run();
  EXPECT_EQ(Read("out"), "done\n");
  EXPECT_EQ(gotTerm, 1);
}

// The terminal goes away under an interpreter that ignores the hang-up: the
// work is kept and Run returns without waiting for it, whether the hang-up
// signal comes too or only the terminal shows it.
TEST_F(SystemShell, TerminalGoneEndsTheWaitAtOnce) {
  for (const bool hangupIgnored : {false, true}) {
    std::remove((dir_ + "/release").c_str());
    setenv("SHELL",
           Script("trap '' HUP TERM; echo started; i=0\n"
                  "while [ ! -e " + dir_ + "/release ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i + 1)); done")
               .c_str(),
           1);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(report[0]);
      // The program's own handler for what comes after Run, or none at all.
      struct sigaction onHup = {};
      onHup.sa_handler = hangupIgnored ? SIG_IGN : CountTerm;
      sigemptyset(&onHup.sa_mask);
      sigaction(SIGHUP, &onHup, nullptr);
      auto shell = MakeSystemShell();
      shell->EndRequested = [&] {
        if (write(report[1], "k", 1) != 1) _exit(90);
      };
      shell->Run();
      if (write(report[1], "r", 1) != 1) _exit(91);
      _exit(0);
    }
    close(report[1]);
    // Once the interpreter runs, its terminal goes.
    std::string seen;
    char buf[256];
    for (pollfd fd = {master, POLLIN, 0}; seen.find("started") == std::string::npos && poll(&fd, 1, 10000) > 0;) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_NE(seen.find("started"), std::string::npos);
    close(master);
    std::string told;
    for (pollfd fd = {report[0], POLLIN, 0}; told.size() < 2 && poll(&fd, 1, 10000) > 0;) {
      const ssize_t n = read(report[0], buf, sizeof buf);
      if (n <= 0) break;
      told.append(buf, static_cast<std::size_t>(n));
    }
    close(report[0]);
    EXPECT_EQ(told, "kr") << (hangupIgnored ? "hang-up ignored" : "hang-up signal");
    std::ofstream(dir_ + "/release") << "x";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace
}  // namespace rt
