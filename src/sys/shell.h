// Running the user's command interpreter while the terminal is handed over.
#pragma once

#include <functional>
#include <memory>

namespace rt {

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the interpreter with an empty command and waits for it to end.
  virtual void Run() = 0;
  // Called while the interpreter runs when the process is asked to end
  // (SIGTERM, SIGHUP), once: the program keeps its work there, for an
  // interactive interpreter ignores the request and a shutdown soon kills
  // what is left. Run then goes on waiting, or returns at once when the
  // terminal has gone. Without it, the request waits until Run returns.
  std::function<void()> EndRequested;
};

// SHELL, else /bin/sh.
std::unique_ptr<Shell> MakeSystemShell();

// For tests: counts the runs and runs Hook, if set, in place of a program.
class RecordingShell : public Shell {
 public:
  void Run() override;
  int Runs = 0;
  std::function<void()> Hook;
};

}  // namespace rt
