// VESTA: a desk calendar for the 80 x 25 terminal.
#include <cstdio>
#include <exception>

#include "program/startup.h"
#include "program/vesta.h"
#include "runtime/app.h"
#include "runtime/printer.h"
#include "runtime/shell.h"
#include "runtime/terminal.h"

// Builds the terminal, printer and shell ahead of the App that uses them, so they outlive it, then
// runs Startup and the event loop.
int main() {
  std::unique_ptr<rt::Backend> terminal;
  try {
    terminal = rt::MakeTerminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vesta: %s\n", e.what());
    return 1;
  }
  auto printer = rt::MakeSpoolerPrinter();
  auto shell = rt::MakeSystemShell();
  rt::App app(*terminal, *printer, *shell);
  Vesta v(app);
  Startup(v, ProgramDirOf(ProgramPath()));
  // Startup may already have ended the program.
  if (!app.Ended()) app.Run();
  return 0;
}
