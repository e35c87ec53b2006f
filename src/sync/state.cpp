/*
 * Turns the sync state into tab-separated text and back, and looks up event UIDs in it. Writing
 * escapes the text fields, so reading can split a line at its raw tabs first and unescape
 * afterwards. The order of lines carries the structure: a note belongs to the latest vdir line, an
 * event to the latest note. Reading is strict, and one bad line rejects the whole text.
 */
#include "sync/state.h"

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <vector>

#include "sync/files.h"

namespace syncdir {
namespace {

// Compared whole on reading, so changing it makes the state files already written unreadable.
constexpr const char* Header = "VESTA sync state 1";

std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    // Unsigned, since a PC byte of 0x80 or more can be negative as a char and would then pass for
    // a control byte.
    const unsigned char u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", u);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 'x': {
        // i stands on the x, so the digits must lie at i + 1 and i + 2; a field that ends after
        // one digit is refused.
        if (i + 2 >= s.size()) return false;
        const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// An empty line still gives one empty field, so f[0] can be read unchecked; two tabs in a row give
// an empty field between them.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (std::size_t p = line.find('\t'); p != std::string::npos; p = line.find('\t', start)) {
    f.push_back(line.substr(start, p - start));
    start = p + 1;
  }
  f.push_back(line.substr(start));
  return f;
}

// Nine digits at most (999999999) keep n within int; a sign, a space or an empty field is refused.
bool Number(const std::string& s, int& n) {
  if (s.empty() || s.size() > 9) return false;
  n = 0;
  for (const char ch : s) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + (ch - '0');
  }
  return true;
}

}  // namespace

std::string StatePath(const std::string& notesFile) { return notesFile + ".sync"; }

std::string StateToText(const StateFile& s) {
  std::string out = std::string(Header) + "\n";
  for (const auto& [dir, entries] : s) {
    out += "vdir\t" + Escape(dir) + "\n";
    for (const Entry& e : entries) {
      out += "note\t" + Escape(e.Key) + "\t" + std::to_string(e.Ord) + "\t" + Escape(e.NoteBase) + "\n";
      for (const Member& m : e.Members) {
        out += "event\t" + Escape(m.Uid) + "\t" + Escape(m.File) + "\t" + std::to_string(m.Lines) + "\t" +
               Escape(m.FileBase) + "\n";
      }
    }
  }
  return out;
}

bool StateFromText(const std::string& text, StateFile& s, std::string& error) {
  s.clear();
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != Header) {
    error = "line 1: not a VESTA sync state";
    return false;
  }
  // Points into the map, whose elements stay put when others are added. Null until the first vdir
  // line, which is how a note ahead of it is refused.
  State* dir = nullptr;
  for (int number = 2; std::getline(in, line); ++number) {
    const std::vector<std::string> f = Fields(line);
    std::vector<std::string> v(f.size());
    bool ok = true;
    // v[0] stays empty: the line's kind is compared as it stands in f[0].
    for (std::size_t i = 1; i < f.size() && ok; ++i) ok = Unescape(f[i], v[i]);
    int n = 0;
    if (ok && f[0] == "vdir" && f.size() == 2) {
      // A path that occurred before continues its earlier list.
      dir = &s[v[1]];
    } else if (ok && f[0] == "note" && f.size() == 4 && dir && v[1].size() == 5 && Number(v[2], n)) {
      dir->push_back(Entry{v[1], n, v[3], {}});
    } else if (ok && f[0] == "event" && f.size() == 5 && dir && !dir->empty() && !v[1].empty() &&
               Number(v[3], n) && n >= 1) {
      dir->back().Members.push_back(Member{v[1], v[2], n, v[4]});
    } else {
      error = "line " + std::to_string(number) + ": not a VESTA sync state";
      return false;
    }
  }
  return true;
}

int ReadState(const std::string& path, StateFile& s, std::string& error) {
  s.clear();
  std::string text;
  if (const int err = ReadFile(path, text); err != 0) return err == ENOENT ? 0 : err;
  if (!StateFromText(text, s, error)) return EINVAL;
  return 0;
}

// Goes through the vdirs in path order; an entry without events does not end the search, as a
// later vdir may have one.
std::string StateUid(const StateFile& s, const std::string& key, int ord) {
  for (const auto& [dir, entries] : s) {
    for (const Entry& e : entries) {
      if (e.Key == key && e.Ord == ord && !e.Members.empty()) return e.Members.front().Uid;
    }
  }
  return "";
}

std::map<std::pair<std::string, int>, std::string> StateUids(const std::string& notesFile) {
  StateFile s;
  std::string error;
  std::map<std::pair<std::string, int>, std::string> uids;
  // A state that cannot be read gives an empty map, just as a missing one does.
  if (ReadState(StatePath(notesFile), s, error) != 0) return uids;
  for (const auto& [dir, entries] : s) {
    for (const Entry& e : entries) {
      // emplace keeps the first UID for a key and ord, so a note held in several vdirs gets the
      // one StateUid would find.
      if (!e.Members.empty()) uids.emplace(std::make_pair(e.Key, e.Ord), e.Members.front().Uid);
    }
  }
  return uids;
}

}  // namespace syncdir
