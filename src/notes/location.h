// Where the notes live: the one rule that the interactive program and every
// subcommand follow to choose the notes file. The first that applies:
//   --file PATH, else the environment variable VESTA_CAL;
//   CAL.DAT beside the program, when a save can replace it there (or create
//   it, when it is not there yet), so that a copy in a directory of its own
//   keeps its notes beside it;
//   else the user's data directory, $XDG_DATA_HOME/vesta/CAL.DAT (by default
//   ~/.local/share/vesta/CAL.DAT). While that file is not there yet, notes
//   left beside the program are read from there; the first save writes the
//   new file and never touches the old one.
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

// The notes file in the user's data directory; "" when the environment names
// no data directory and no home directory is known.
std::string DataHomeFile();

// Before a save: when `file` is the data directory's notes file, creates the
// directories missing on its way, mode 0700 (the notes are the user's alone).
// Returns 0 or the errno of the failure.
int MakeDataDirectory(const std::string& file);

}  // namespace notes
