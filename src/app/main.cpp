// VESTA: a desk calendar for the 80 x 25 terminal.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/wiring.h"
#include "cli/cli.h"
#include "cli/command.h"
#include "program/vesta.h"
#include "ui/app.h"
#include "sys/printer.h"
#include "sys/shell.h"
#include "sync/state.h"
#include "sync/syncdir.h"
#include "term/terminal.h"

int main(int argc, char** argv) {
  // vesta [--file PATH] SUBCOMMAND ...: the notes from a shell, no screen.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool filed = args.size() >= 2 && args[0] == "--file";
  const std::vector<std::string> sub(args.begin() + (filed ? 2 : 0), args.end());
  cli::AddSubcommand("sync-dir", syncdir::SyncDir);
  cli::SetSyncedUids(syncdir::StateUids);
  if (cli::IsSubcommandLine(sub)) return cli::Run(filed ? args[1] : "", sub, ProgramDirOf(ProgramPath()));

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
