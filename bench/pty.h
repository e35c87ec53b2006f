// What the benchmarks that run the program in a pseudo-terminal share: a
// child on a fresh 80 x 25 pty, the terminal entry without a mouse, medians.
#pragma once

#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Child {
  pid_t pid = -1;
  int fd = -1;
};

// The terminal the child draws on: TERM, and TERMINFO unless empty.
inline void SetTerminal(const std::string& term, const std::string& terminfo) {
  setenv("TERM", term.c_str(), 1);
  if (!terminfo.empty()) setenv("TERMINFO", terminfo.c_str(), 1);
}

// A child on a fresh pty of 80 x 25; it runs `body` and ends with what it
// returns (a body that starts a program does not return).
template <class Body>
Child ForkOnPty(const Body& body) {
  Child c;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  c.pid = forkpty(&c.fd, nullptr, nullptr, &ws);
  if (c.pid == 0) _exit(body());
  return c;
}

// Runs args[0] in `dir` on a fresh pty, with the terminal and the variables of `env`.
inline Child StartOnPty(const std::string& dir, const std::vector<std::string>& args, const std::string& term,
                        const std::string& terminfo, const std::vector<std::pair<std::string, std::string>>& env = {}) {
  return ForkOnPty([&] {
    if (chdir(dir.c_str()) != 0) return 126;
    SetTerminal(term, terminfo);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    return 127;
  });
}

// Compiles "vesta-nomouse", tmux without a mouse, into the terminfo
// directory `terminfo`: there the keyboard highlight is drawn and takes
// Enter. Its name has no "xterm" in it, which would be taken for
// mouse-capable. Says why on failure.
inline bool MakeNoMouseTerminal(const std::string& terminfo) {
  {
    std::ofstream src(terminfo + "/nomouse.src");
    src << "vesta-nomouse|tmux without a mouse,\n\tkmous@, XM@, xm@,\n\tuse=tmux-256color,\n";
  }
  const std::string cmd = "tic -x -o " + terminfo + " " + terminfo + "/nomouse.src 2>/dev/null";
  if (std::system(cmd.c_str()) == 0) return true;
  std::fprintf(stderr, "tic failed: no terminal entry to measure on\n");
  return false;
}

template <class T>
T Median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
