// VESTA: a desk calendar for the 80 x 25 terminal.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/options.h"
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
  const Options options = ParseOptions(argc, argv);
  const std::string programDir = ProgramDirOf(ProgramPath());
  const notes::Location where = notes::ChooseLocation(options.File, programDir);
  // Help, version and usage errors are answered here, before a terminal is opened, so they also
  // work with output sent to a pipe or file.
  if (options.What != Options::Action::Run) return AnswerOptions(options, where);
  // vesta [--file PATH] SUBCOMMAND ...: the notes from a shell, no screen.
  if (!options.Subcommand.empty()) {
    // The handler and the UID source have to be registered before cli::Run, which is given only
    // the words and paths.
    cli::AddSubcommand("sync-dir", syncdir::SyncDir);
    cli::SetSyncedUids(syncdir::StateUids);
    std::vector<std::string> sub{options.Subcommand};
    sub.insert(sub.end(), options.Args.begin(), options.Args.end());
    return cli::Run(options.File, sub, programDir);
  }

  // Declared outside the try block because the App built below uses it until main returns. Locals
  // are destroyed in reverse order, so the calendar goes first, then the App, and the shell,
  // printer and terminal after it.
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
  Startup(v, programDir, where);
  // Startup ends the App when another VESTA holds the notes lock; the event loop is then skipped.
  if (!app.Ended()) app.Run();
  return 0;
}
