// The subcommand dispatch: the first word names the subcommand.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command.h"
#include "sys/errors.h"

namespace cli {
namespace {

// Finds the subcommand named by the first argument in a table and runs it, turning exceptions into
// an error message and a status. The table starts with the built-in entries, and other code may
// append to it or install a reader of synced UIDs before the dispatch. The shorter Run supplies
// the standard streams and checks the output at the end.
struct Entry {
  const char* name;
  int (*run)(Command&);
};
std::vector<Entry>& Subcommands() {
  // Built on the first call, so an entry can be added even during static initialization.
  static std::vector<Entry> all = {
      {"agenda", Agenda}, {"search", Search}, {"add", Add}, {"import", Import}, {"export", Export},
  };
  return all;
}

std::string Names() {
  std::string names;
  for (const Entry& e : Subcommands()) names += (names.empty() ? "" : ", ") + std::string(e.name);
  return names;
}

}  // namespace

// Goes at the end, and Run takes the first match, so a name already in the table keeps its
// function.
void AddSubcommand(const char* name, int (*run)(Command&)) { Subcommands().push_back({name, run}); }

namespace {
SyncedUids (*syncedUids)(const std::string&) = nullptr;
}  // namespace
void SetSyncedUids(SyncedUids (*read)(const std::string& notesFile)) { syncedUids = read; }
SyncedUids ReadSyncedUids(const std::string& notesFile) {
  // Without an installed reader the result is a default-made SyncedUids.
  return syncedUids ? syncedUids(notesFile) : SyncedUids{};
}

bool IsSubcommandLine(const std::vector<std::string>& args) {
  return !args.empty() && !args[0].empty() && args[0][0] != '-';
}

int Run(const std::string& fileOption, const std::vector<std::string>& args,
        const std::string& programDir, Io& io) {
  if (args.empty()) {
    io.Err << "vesta: no subcommand given (" << Names() << ")\n";
    return UsageError;
  }
  for (const Entry& e : Subcommands()) {
    if (args[0] != e.name) continue;
    Command cmd{args[0], std::vector<std::string>(args.begin() + 1, args.end()), fileOption, programDir, io};
    try {
      return e.run(cmd);
    } catch (const rt::RuntimeError& err) {
      return Fail(cmd, err.what());
    } catch (const std::bad_alloc&) {
      return Fail(cmd, "out of memory");
    } catch (const std::exception& err) {
      return Fail(cmd, err.what());
    }
  }
  io.Err << "vesta: unknown subcommand '" << args[0] << "'\nTry 'vesta --help' for more information.\n";
  return UsageError;
}

int Run(const std::string& fileOption, const std::vector<std::string>& args,
        const std::string& programDir) {
  Io io{std::cout, std::cerr, std::cin};
  io.OutIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  const int status = Run(fileOption, args, programDir, io);
  // Buffered output may fail only when flushed, for instance on a full disk. A subcommand that
  // reported Done then ends as Failed; any other status is kept.
  std::cout.flush();
  if (std::cout.good() || status != Done) return status;
  std::cerr << "vesta: could not write to standard output\n";
  return Failed;
}

}  // namespace cli
