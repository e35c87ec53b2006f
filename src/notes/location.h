// Where the notes live: the one rule that the interactive program and every
// subcommand follow to choose the notes file.
#pragma once

#include <string>

namespace notes {

struct Location {
  std::string File;        // the notes file read and written from now on
  std::string LoadFrom;    // the file whose notes are loaded at start (normally File)
  std::string Rule;        // how File was chosen, for --help and the manual page
};

// `fileOption` is the --file argument ("" when not given); `programDir` is the
// directory of the running program file.
Location ChooseLocation(const std::string& fileOption, const std::string& programDir);

}  // namespace notes
