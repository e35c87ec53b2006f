#include "term/input.h"

#include <cstdint>

#include "sys/charset.h"
#include "sys/cp437.h"

namespace rt {
namespace {

constexpr char kEsc = '\x1b';

Event KeyEv(int code, int shift, std::uint8_t ch = 0) {
  Event e;
  e.kind = Event::Kind::Key;
  e.key = {code, shift, ch};
  return e;
}

Event MouseEv(MouseAction action, int button, int shift, int row, int col) {
  Event e;
  e.kind = Event::Kind::Mouse;
  e.mouse = {action, button, shift, row < 0 ? 0 : row, col < 0 ? 0 : col};
  return e;
}

// xterm's modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
int XtermShift(int param) {
  const int m = param > 1 ? param - 1 : 0;
  int s = 0;
  if (m & 1) s |= ShiftMask;
  if (m & 2) s |= AltMask;
  if (m & 4) s |= CtrlMask;
  if (m & 8) s |= AltMask;
  return s;
}

// The key for one plain byte (not Esc), with Alt held when `alt`. Alt
// combinations carry no character: they are commands (access keys), not text.
bool ByteKeyEvent(std::uint8_t b, bool alt, KeyEvent& key) {
  const int a = alt ? AltMask : 0;
  auto emit = [&](int code, int shift, std::uint8_t ch) {
    key = {code, shift | a, alt ? std::uint8_t{0} : ch};
    return true;
  };
  switch (b) {
    case '\r': return emit(KeyReturn, 0, 13);
    case '\n': return emit(KeyReturn, CtrlMask, 10);  // what terminals send for Ctrl+Enter
    case '\t': return emit(KeyTab, 0, 9);
    case 0x7f:
    case 0x08: return emit(KeyBack, 0, 8);
    case 0x00: return emit(KeySpace, CtrlMask, 0);
    default: break;
  }
  if (b < 27) return emit(64 + b, CtrlMask, b);  // Ctrl+A .. Ctrl+Z
  if (b < 32) return false;                      // Ctrl+\ ] ^ _: no key of ours
  if (b >= 'a' && b <= 'z') return emit(b - 32, 0, b);
  if (b >= 'A' && b <= 'Z') return emit(b, ShiftMask, b);
  if ((b >= '0' && b <= '9') || b == ' ') return emit(b, 0, b);
  if (alt && b < 0x7f) {
    // Alt with punctuation can only be an access key ("&+10"): no key code,
    // the character says which.
    key = {0, AltMask, b};
    return true;
  }
  return emit(0, 0, b);
}

bool ByteKey(std::uint8_t b, bool alt, std::vector<Event>& out) {
  KeyEvent k;
  if (!ByteKeyEvent(b, alt, k)) return false;
  out.push_back(KeyEv(k.Code, k.Shift, k.Char));
  return true;
}

int TildeKey(int n) {
  switch (n) {
    case 1: case 7: return KeyHome;
    case 2: return KeyInsert;
    case 3: return KeyDelete;
    case 4: case 8: return KeyEnd;
    case 5: return KeyPageUp;
    case 6: return KeyPageDown;
    case 11: return KeyF1;
    case 12: return KeyF2;
    case 13: return KeyF3;
    case 14: return KeyF4;
    case 15: return KeyF5;
    case 17: return KeyF6;
    case 18: return KeyF7;
    case 19: return KeyF8;
    case 20: return KeyF9;
    case 21: return KeyF10;
    case 23: return KeyF11;
    case 24: return KeyF12;
    default: return 0;
  }
}

// Keys named by a final letter, in CSI and SS3 alike.
int LetterKey(char f) {
  switch (f) {
    case 'A': return KeyUp;
    case 'B': return KeyDown;
    case 'C': return KeyRight;
    case 'D': return KeyLeft;
    case 'H': return KeyHome;
    case 'F': return KeyEnd;
    case 'P': return KeyF1;
    case 'Q': return KeyF2;
    case 'R': return KeyF3;
    case 'S': return KeyF4;
    default: return 0;
  }
}

std::vector<int> Params(std::string_view s) {
  std::vector<int> p;
  int v = -1;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
      if (v > 100000) v = 100000;
    } else if (c == ';' || c == ':') {
      p.push_back(v);
      v = -1;
    }
  }
  p.push_back(v);
  return p;
}

int ParamOr(const std::vector<int>& p, std::size_t i, int dflt) {
  return i < p.size() && p[i] >= 0 ? p[i] : dflt;
}

void MouseReport(int b, bool release, int x, int y, bool sgr, std::vector<Event>& out) {
  int shift = 0;
  if (b & 4) shift |= ShiftMask;
  if (b & 8) shift |= AltMask;
  if (b & 16) shift |= CtrlMask;
  const int btn = b & 3;
  static constexpr int kButton[] = {1, 4, 2, 0};
  if (b & 64) {
    if (btn == 0) out.push_back(MouseEv(MouseAction::WheelUp, 0, shift, y - 1, x - 1));
    if (btn == 1) out.push_back(MouseEv(MouseAction::WheelDown, 0, shift, y - 1, x - 1));
    return;
  }
  if (b & 32) {
    if (btn != 3) out.push_back(MouseEv(MouseAction::Drag, kButton[btn], shift, y - 1, x - 1));
    return;
  }
  if (btn == 3) {
    // The old encoding does not say which button went up.
    if (!sgr) out.push_back(MouseEv(MouseAction::Release, 1, shift, y - 1, x - 1));
    return;
  }
  out.push_back(MouseEv(release ? MouseAction::Release : MouseAction::Press, kButton[btn], shift,
                        y - 1, x - 1));
}

// One complete CSI sequence: private marker (0 for none), parameter text, final.
void Csi(char marker, std::string_view params, char final, std::vector<Event>& out) {
  const std::vector<int> p = Params(params);
  if (marker == '<') {
    if ((final == 'M' || final == 'm') && p.size() >= 3)
      MouseReport(ParamOr(p, 0, 0), final == 'm', ParamOr(p, 1, 1), ParamOr(p, 2, 1), true, out);
    return;
  }
  if (marker != 0) return;
  if (int code = LetterKey(final)) {
    out.push_back(KeyEv(code, XtermShift(ParamOr(p, 1, 1))));
    return;
  }
  switch (final) {
    case 'Z':
      out.push_back(KeyEv(KeyTab, ShiftMask | XtermShift(ParamOr(p, 1, 1))));
      return;
    case '~':
    case '^':  // rxvt: the same keys with Ctrl
    case '@':  // rxvt: with Ctrl and Shift
      if (int code = TildeKey(ParamOr(p, 0, 0))) {
        int shift = XtermShift(ParamOr(p, 1, 1));
        if (final == '^') shift |= CtrlMask;
        if (final == '@') shift |= CtrlMask | ShiftMask;
        out.push_back(KeyEv(code, shift));
      }
      return;
    case 'a': out.push_back(KeyEv(KeyUp, ShiftMask)); return;  // rxvt Shift+arrows
    case 'b': out.push_back(KeyEv(KeyDown, ShiftMask)); return;
    case 'c': out.push_back(KeyEv(KeyRight, ShiftMask)); return;
    case 'd': out.push_back(KeyEv(KeyLeft, ShiftMask)); return;
    default: return;  // focus reports, paste brackets and the like: not ours
  }
}

void Ss3(std::string_view params, char final, std::vector<Event>& out) {
  const int shift = XtermShift(ParamOr(Params(params), params.find(';') == std::string_view::npos ? 0 : 1, 1));
  if (int code = LetterKey(final)) {
    out.push_back(KeyEv(code, shift));
    return;
  }
  switch (final) {
    case 'M': out.push_back(KeyEv(KeyReturn, shift, shift ? 0 : 13)); return;  // keypad Enter
    case 'a': out.push_back(KeyEv(KeyUp, CtrlMask)); return;  // rxvt Ctrl+arrows
    case 'b': out.push_back(KeyEv(KeyDown, CtrlMask)); return;
    case 'c': out.push_back(KeyEv(KeyRight, CtrlMask)); return;
    case 'd': out.push_back(KeyEv(KeyLeft, CtrlMask)); return;
    default: break;
  }
  // The keypad in application mode sends its characters as SS3 letters.
  static constexpr std::string_view kFrom = "jkmnopqrstuvwxyX";
  static constexpr std::string_view kTo = "*+-./0123456789=";
  if (auto i = kFrom.find(final); i != std::string_view::npos) ByteKey(static_cast<std::uint8_t>(kTo[i]), false, out);
}

// Length of the UTF-8 character a lead byte starts, 0 for a byte that cannot lead.
std::size_t Utf8Length(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

bool IsParamByte(char c) { return c >= 0x30 && c <= 0x3f; }
bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2f; }
bool IsFinal(char c) { return c >= 0x40 && c <= 0x7e; }

}  // namespace

KeyEvent TypedKey(std::uint8_t b) {
  KeyEvent k{0, 0, b};
  if (b < 0x80) ByteKeyEvent(b, false, k);
  return k;
}

namespace {

// Bytes a run of typed characters may hold: what TypedKey gives a key for
// that types (or breaks a line), not Tab, Backspace, Esc or Ctrl chords.
bool RunsWith(std::uint8_t b) { return b == '\r' || b == '\n' || (b >= 32 && b != 0x7f); }

bool InRun(const Event& e) {
  if (e.kind != Event::Kind::Key || !RunsWith(e.key.Char)) return false;
  const KeyEvent k = TypedKey(e.key.Char);
  return k.Code == e.key.Code && k.Shift == e.key.Shift;
}

}  // namespace

void InputDecoder::JoinRuns(std::vector<Event>& out, std::size_t from) const {
  std::size_t w = from;
  for (std::size_t r = from; r < out.size();) {
    std::size_t e = r, chars = 0;
    for (; e < out.size(); ++e) {
      if (out[e].kind == Event::Kind::Text) chars += out[e].text.size();
      else if (InRun(out[e])) ++chars;
      else break;
    }
    if (e == r) {
      if (w != r) out[w] = std::move(out[r]);
      ++w;
      ++r;
      continue;
    }
    // One character stays the key it is.
    Event joined;
    if (chars == 1) {
      const std::uint8_t c = out[r].kind == Event::Kind::Text ? static_cast<std::uint8_t>(out[r].text[0]) : out[r].key.Char;
      joined.kind = Event::Kind::Key;
      joined.key = TypedKey(c);
    } else if (e - r == 1) {
      joined = std::move(out[r]);
    } else {
      joined.kind = Event::Kind::Text;
      joined.text.reserve(chars);
      for (std::size_t i = r; i < e; ++i) {
        if (out[i].kind == Event::Kind::Text) joined.text += out[i].text;
        else joined.text += static_cast<char>(out[i].key.Char);
      }
    }
    out[w++] = std::move(joined);
    r = e;
  }
  out.resize(w);
}

std::size_t InputDecoder::TakeAscii(std::string_view s, std::vector<Event>& out, std::size_t from) {
  std::size_t n = 0;
  while (n < s.size() && RunsWith(static_cast<std::uint8_t>(s[n])) && static_cast<std::uint8_t>(s[n]) < 0x80) ++n;
  if (n == 0) return 0;
  if (out.size() <= from || out.back().kind != Event::Kind::Text) {
    Event t;
    t.kind = Event::Kind::Text;
    out.push_back(std::move(t));
  }
  out.back().text.append(s.substr(0, n));
  return n;
}

bool InputDecoder::DecodeText(std::vector<Event>& out) {
  const std::string_view rest = std::string_view(pending_).substr(used_);
  const std::size_t esc = rest.find(kEsc);
  std::size_t used = 0;
  const PcText pc = Utf8StartToPc(rest.substr(0, esc), Unmatched::Omit, used);
  if (used == 0) return false;
  for (char c : pc.Text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) ByteKey(b, false, out);
    else out.push_back(KeyEv(0, 0, b));
  }
  if (pc.Unmatched > 0) bell_ = true;
  used_ += used;
  return true;
}

bool InputDecoder::TakeBell() {
  const bool b = bell_;
  bell_ = false;
  return b;
}

bool InputDecoder::DecodeOne(std::vector<Event>& out, bool final) {
  // What is left to decode; a decoded front is only counted off, and cut
  // from pending_ once per read.
  const std::string_view s = std::string_view(pending_).substr(used_);
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  auto drop = [&](std::size_t n) {
    used_ += n < s.size() ? n : s.size();
    return true;
  };
  // A broken or unfinished character at the front is left to the byte rules below.
  if (Transliterate && b0 != static_cast<std::uint8_t>(kEsc) && DecodeText(out)) return true;

  if (b0 >= 0x80) {
    const std::size_t len = Utf8Length(b0);
    if (len == 0) return drop(1);
    for (std::size_t i = 1; i < len; ++i) {
      if (i >= s.size()) return final ? drop(s.size()) : false;
      if ((static_cast<std::uint8_t>(s[i]) & 0xC0) != 0x80) return drop(i);
    }
    char32_t u = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < len; ++i) u = (u << 6) | (static_cast<std::uint8_t>(s[i]) & 0x3F);
    if (auto pc = UnicodeToCp437(u)) out.push_back(KeyEv(0, 0, *pc));
    return drop(len);  // a character the PC set lacks is refused
  }
  if (b0 != kEsc) {
    ByteKey(b0, false, out);
    return drop(1);
  }

  // Esc: the key itself, an Alt prefix, or the start of a sequence.
  if (s.size() == 1) {
    if (!final) return false;
    out.push_back(KeyEv(KeyEscape, 0, 27));
    return drop(1);
  }
  const char c1 = s[1];
  if (c1 == kEsc) {
    out.push_back(KeyEv(KeyEscape, 0, 27));
    return drop(1);
  }
  if (c1 == 'O') {
    std::size_t i = 2;
    while (i < s.size() && (s[i] == ';' || (s[i] >= '0' && s[i] <= '9'))) ++i;
    if (i >= s.size()) {
      if (!final) return false;
      if (s.size() == 2) ByteKey('O', true, out);  // Alt+Shift+O after all
      return drop(s.size());
    }
    if (IsFinal(s[i])) Ss3(std::string_view(s).substr(2, i - 2), s[i], out);
    return drop(i + 1);
  }
  if (c1 != '[') {
    if (static_cast<std::uint8_t>(c1) >= 0x80) return drop(1);  // Alt with a non-ASCII character: the character
    ByteKey(static_cast<std::uint8_t>(c1), true, out);
    return drop(2);
  }

  // CSI [marker] params intermediates final
  std::size_t i = 2;
  char marker = 0;
  if (i < s.size() && (s[i] == '<' || s[i] == '=' || s[i] == '>' || s[i] == '?')) marker = s[i++];
  const std::size_t paramStart = i;
  while (i < s.size() && IsParamByte(s[i])) ++i;
  const std::size_t paramEnd = i;
  while (i < s.size() && IsIntermediate(s[i])) ++i;
  if (i >= s.size()) return final ? drop(s.size()) : false;
  const char f = s[i];
  if (!IsFinal(f)) return drop(i);  // broken sequence: drop it, keep what follows
  const bool bare = marker == 0 && paramStart == paramEnd && paramEnd == i;
  if (bare && f == 'M') {
    // The old mouse encoding: three bytes follow, each offset by 32.
    if (s.size() < i + 4) return final ? drop(s.size()) : false;
    MouseReport(static_cast<std::uint8_t>(s[i + 1]) - 32, false, static_cast<std::uint8_t>(s[i + 2]) - 32,
                static_cast<std::uint8_t>(s[i + 3]) - 32, false, out);
    return drop(i + 4);
  }
  if (bare && f == '[') {
    // The Linux console's F1-F5: Esc [ [ A .. E.
    if (s.size() < i + 2) return final ? drop(s.size()) : false;
    const char k = s[i + 1];
    if (k >= 'A' && k <= 'E') out.push_back(KeyEv(KeyF1 + (k - 'A'), 0));
    return drop(i + 2);
  }
  Csi(marker, std::string_view(s).substr(paramStart, paramEnd - paramStart), f, out);
  return drop(i + 1);
}

void InputDecoder::Feed(std::string_view bytes, Millis now, std::vector<Event>& out) {
  const std::size_t from = out.size();
  Tick(now, out);
  const bool wasEmpty = pending_.empty();
  const std::size_t old = pending_.size();
  pending_.append(bytes);
  const std::size_t total = pending_.size();
  while (used_ < pending_.size()) {
    if (TextRuns) {
      const std::size_t n = TakeAscii(std::string_view(pending_).substr(used_), out, from);
      used_ += n;
      if (n > 0) continue;
    }
    if (!DecodeOne(out, false)) break;
  }
  pending_.erase(0, used_);
  used_ = 0;
  // A tail left after something was decoded came in this read.
  if (wasEmpty || total - pending_.size() >= old) since_ = now;
  if (TextRuns) JoinRuns(out, from);
}

void InputDecoder::Tick(Millis now, std::vector<Event>& out) {
  if (pending_.empty() || now < *Deadline()) return;
  const std::size_t from = out.size();
  while (used_ < pending_.size()) DecodeOne(out, true);
  pending_.clear();
  used_ = 0;
  if (TextRuns) JoinRuns(out, from);
}

std::optional<Millis> InputDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  const bool escOnly = pending_ == "\x1b" || pending_ == "\x1b[" || pending_ == "\x1bO";
  return since_ + (escOnly ? EscDelay : SequenceDelay);
}

}  // namespace rt
