// The subcommands run in the test's own process: a temporary program
// directory with its CAL.DAT, a fixed today, and the output and error text
// and exit status of each run.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "notes/notes.h"
#include "support/tempfiles.h"

namespace vtest {

struct Result {
  int Status = -1;
  std::string Out, Err;
};

// A record as CAL.DAT holds it: key, flag, text.
inline std::string Record(int year, int month, int day, char flag, const std::string& text) {
  return notes::NoteKey(core::DateSerial(year, month, day)) + flag + text;
}
inline std::string CalDat(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r + notes::NoteSeparator;
  return bytes;
}

struct Cli {
  TempDir dir;
  core::CivilDate today{2026, 12, 10};
  bool terminal = false;
  std::string input;  // standard input of the run

  std::filesystem::path CalDatPath() const { return dir.path / "CAL.DAT"; }
  std::string File(const std::string& name) const { return (dir.path / name).string(); }
  void Notes(const std::vector<std::string>& records) { WriteFile(CalDatPath(), CalDat(records)); }
  std::string CalDatBytes() const { return ReadFile(CalDatPath()); }

  Result Run(std::vector<std::string> args, const std::string& fileOption = "") {
    std::ostringstream out, err;
    std::istringstream in(input);
    cli::Io io{out, err, in};
    io.OutIsTerminal = terminal;
    io.Clock = core::FixedClock(today);
    Result r;
    r.Status = cli::Run(fileOption, args, dir.str(), io);
    r.Out = out.str();
    r.Err = err.str();
    return r;
  }
};

// Runs the independent iCalendar library (Python's icalendar, the system's
// own Python) on a script; its standard output, or "" with ok false.
inline std::string Python(const std::string& script, const std::vector<std::string>& args, bool& ok) {
  TempDir tmp;
  const std::string path = (tmp.path / "script.py").string();
  WriteFile(path, script);
  std::string command = "/usr/bin/python3 " + path;
  for (const std::string& a : args) command += " '" + a + "'";
  std::string output;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    ok = false;
    return output;
  }
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
  const int status = ::pclose(p);
  ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return output;
}

}  // namespace vtest
