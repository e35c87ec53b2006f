// VESTA: a desk calendar for the 80 x 25 terminal.
#include <cstdio>
#include <exception>

#include "app/startup.h"
#include "app/wiring.h"
#include "program/vesta.h"
#include "ui/app.h"
#include "sys/printer.h"
#include "sys/shell.h"
#include "term/terminal.h"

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
  auto vp = MakeVesta(app);
  Vesta& v = *vp;
  Startup(v, ProgramDirOf(ProgramPath()));
  if (!app.Ended()) app.Run();
  return 0;
}
