/*
 * Turns the command line into an Options value and prints the answers that need no calendar. The
 * words are read once from left to right, and the first help, version, error or subcommand settles
 * the result, so words after it are not checked here. The caller passes the parsed File through
 * the location rule before asking for an answer, because the help text shows which notes file is
 * in effect.
 */
#include "app/options.h"

#include <cstdio>

#ifndef VESTA_VERSION
#error "the build names the version (VESTA_VERSION)"
#endif

namespace {

// Starts from fresh Options, so a --file read before the mistake is dropped.
Options Failed(std::string error) {
  Options o;
  o.What = Options::Action::Error;
  o.Error = std::move(error);
  return o;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returning at once keeps a --file given earlier but ignores a later one: "--file a --help"
    // reports on a, "--help --file a" does not.
    if (a == "--help" || a == "-h") {
      o.What = Options::Action::Help;
      return o;
    }
    if (a == "--version") {
      o.What = Options::Action::Version;
      return o;
    }
    if (a == "--file" || a.rfind("--file=", 0) == 0) {
      std::string path;
      if (a == "--file") {
        if (i + 1 == args.size()) return Failed("option '--file' needs a path");
        // The next word is taken whatever it looks like, so "--file --help" names a file called
        // --help.
        path = args[++i];
      } else {
        path = a.substr(7);
      }
      if (path.empty()) return Failed("option '--file' needs a path");
      // A repeated --file replaces the earlier path.
      o.File = path;
      continue;
    }
    // Index of the subcommand word. After "--" it is the following word, which may then begin with
    // a dash: "-- -x a" gives subcommand -x with the argument a. A lone "-" also counts as a
    // subcommand, not an option.
    std::size_t first = i;
    if (a == "--") {
      first = i + 1;
    } else if (a.size() > 1 && a[0] == '-') {
      return Failed("unknown option '" + a + "'");
    }
    // False only when "--" is the last word; Subcommand then stays empty and the calendar opens.
    if (first < args.size()) {
      o.Subcommand = args[first];
      o.Args.assign(args.begin() + static_cast<std::ptrdiff_t>(first) + 1, args.end());
    }
    return o;
  }
  return o;
}

Options ParseOptions(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseOptions(args);
}

std::string HelpText(const notes::Location& where) {
  std::string notesLine = "Notes file: " + where.File + " (" + where.Rule + ")\n";
  // The two paths differ when the notes are loaded from one place and will be saved to another.
  if (where.LoadFrom != where.File) notesLine += "  read from " + where.LoadFrom + " until the first save\n";
  return "Usage: vesta [--file PATH] [SUBCOMMAND ...]\n"
         "A desk calendar for the 80 x 25 terminal; with no subcommand it shows today's\n"
         "month.  --file PATH keeps the notes in PATH; --help, --version.\n"
         "\n" +
         notesLine +
         "The notes file is the first of: --file PATH; $VESTA_CAL; CAL.DAT beside the\n"
         "program, when it can be replaced (or created) there; $XDG_DATA_HOME/vesta/\n"
         "CAL.DAT, by default ~/.local/share/vesta/CAL.DAT. Quitting writes it.\n"
         "\n"
         "Keys: Alt with a button's red letter presses it; Tab moves between controls.\n"
         "  Month    PgDn/PgUp next/previous month   a click or Enter: the day's note\n"
         "           arrows move the highlight   Alt+Y year   Alt+P print   Alt+S shell\n"
         "           F1 help   Esc saves the notes and quits\n"
         "  Year     Alt+D other half   Alt+N/Alt+P next/previous year\n"
         "           Alt++/Alt+- ten years on/back   Esc back to the month\n"
         "  Notepad  Alt+O OK, stores the note   Esc cancel   Alt+L clear   Alt+U undo\n"
         "           Alt+P print   Alt+F files   F1 help\n"
         "  Files    Tab between the lists   Enter opens a directory or adds a file\n"
         "           Alt+S saves the note to a file   Esc back to the Notepad\n"
         "Subcommands, each with --help: agenda, search, add, export, import, sync-dir.\n"
         "More in the manual page, vesta(1).\n";
}

std::string VersionText() { return "vesta " VESTA_VERSION "\n"; }

int AnswerOptions(const Options& options, const notes::Location& where) {
  switch (options.What) {
    case Options::Action::Help:
      std::fputs(HelpText(where).c_str(), stdout);
      return 0;
    case Options::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case Options::Action::Error:
      std::fprintf(stderr, "vesta: %s\nTry 'vesta --help' for more information.\n", options.Error.c_str());
      return 2;
    case Options::Action::Run:
      break;
  }
  return 0;
}

