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
