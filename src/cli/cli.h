// The subcommands: VESTA's notes from a shell, without its screen.
//   vesta [--file PATH] agenda | search | add | import | export ...
// Each reads and writes the same notes file as the interactive program and
// never touches the terminal's screen modes.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/dates.h"

namespace cli {

// Exit statuses.
inline constexpr int Done = 0;
inline constexpr int Failed = 1;    // refused or failed; one line on standard error
inline constexpr int UsageError = 2;

// Where a subcommand talks to: the real streams, or strings in the tests.
struct Io {
  std::ostream& Out;
  std::ostream& Err;
  std::istream& In;             // "import -" reads it
  bool OutIsTerminal = false;   // colours in the agenda
  core::Clock Clock = core::SystemClock();
};

// True when the command line names a subcommand rather than starting the
// interactive program: its first word is not an option.
bool IsSubcommandLine(const std::vector<std::string>& args);

// Runs the subcommand args[0] with the rest of args. `fileOption` is the
// --file argument ("" without one), `programDir` the directory of the
// program file; together they choose the notes file. Returns the exit status.
int Run(const std::string& fileOption, const std::vector<std::string>& args,
        const std::string& programDir, Io& io);
// The same on standard input, output and error.
int Run(const std::string& fileOption, const std::vector<std::string>& args,
        const std::string& programDir);

}  // namespace cli
