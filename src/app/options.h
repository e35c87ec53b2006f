// The command line: vesta [--file PATH] [SUBCOMMAND ...]. The program's own
// options come first; the first other word names a subcommand, and every
// word after it is that subcommand's.
#pragma once

#include <string>
#include <vector>

#include "notes/location.h"

struct Options {
  enum class Action { Run, Help, Version, Error };
  Action What = Action::Run;
  std::string File;                // --file PATH; "" when not given
  std::string Subcommand;          // "" for the calendar itself
  std::vector<std::string> Args;   // the words after the subcommand
  std::string Error;               // what is wrong, when What is Error
};

// `args` are the words after the program's name.
Options ParseOptions(const std::vector<std::string>& args);
Options ParseOptions(int argc, char** argv);

std::string HelpText(const notes::Location& where);
std::string VersionText();

// For Help, Version and Error: writes the answer (an error to stderr) and
// returns the exit status, 2 for a usage error.
int AnswerOptions(const Options& options, const notes::Location& where);
