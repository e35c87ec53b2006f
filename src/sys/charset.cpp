#include "sys/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <cerrno>
#include <clocale>
#include <cstdint>

#include "sys/cp437.h"

namespace rt {
namespace {

bool gOutsideUtf8 = false;

// One conversion of the system's converter, opened at its first use and kept
// for the run: opening one loads the converter's module.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Iconv() {
    if (Usable()) ::iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in` as far as it goes, appending to `out`; `in` keeps what was
  // not converted. Returns 0, or the errno that stopped it: EILSEQ for an
  // invalid sequence, EINVAL for one cut short at the end.
  int Convert(std::string_view& in, std::string& out) {
    if (!Usable()) return EILSEQ;
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // the initial state
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    int err = 0;
    char buf[1024];
    for (;;) {
      char* dst = buf;
      std::size_t room = sizeof buf;
      const std::size_t r = ::iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<std::size_t>(dst - buf));
      if (r != static_cast<std::size_t>(-1)) break;
      if (errno != E2BIG) {
        err = errno;
        break;
      }
    }
    in.remove_prefix(in.size() - left);
    return err;
  }

 private:
  iconv_t cd_;
};

// UTF-8 into code points, four little-endian bytes each.
Iconv& Decoder() {
  static Iconv cd("UTF-32LE", "UTF-8");
  return cd;
}

// The system's transliteration of one character into the PC set, or nothing
// when it has none (it then gives a question mark, or fails).
std::optional<std::string> Transliterate(char32_t u) {
  static Iconv cd("CP437//TRANSLIT", "UTF-32LE");
  const char in[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                      static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
  std::string_view rest(in, sizeof in);
  std::string out;
  if (cd.Convert(rest, out) != 0 || out == "?") return std::nullopt;
  return out;
}

void Append(PcText& t, char32_t u, Unmatched unmatched) {
  if (u < 0x20 || u == 0x7F) {
    t.Text += static_cast<char>(u);  // line breaks, tabs and the like stay what they are
    return;
  }
  if (auto pc = UnicodeToCp437(u)) {
    t.Text += static_cast<char>(*pc);
    return;
  }
  ++t.Replaced;
  if (auto tr = Transliterate(u)) {
    t.Text += *tr;
    return;
  }
  ++t.Unmatched;
  if (unmatched == Unmatched::Question) t.Text += '?';
}

// Utf8StartToPc, also telling why it stopped (0 at the end).
PcText Start(std::string_view utf8, Unmatched unmatched, std::size_t& used, int& stop) {
  PcText t;
  // ASCII is the same in both.
  std::size_t ascii = 0;
  while (ascii < utf8.size() && static_cast<std::uint8_t>(utf8[ascii]) < 0x80) ++ascii;
  t.Text.assign(utf8.substr(0, ascii));
  std::string_view rest = utf8.substr(ascii);
  std::string wide;
  stop = rest.empty() ? 0 : Decoder().Convert(rest, wide);
  used = utf8.size() - rest.size();
  t.Text.reserve(used);
  for (std::size_t i = 0; i + 4 <= wide.size(); i += 4) {
    const auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<std::uint8_t>(wide[i + k])); };
    Append(t, byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24, unmatched);
  }
  return t;
}

}  // namespace

bool OutsideIsUtf8() { return gOutsideUtf8; }
void SetOutsideUtf8(bool utf8) { gOutsideUtf8 = utf8; }

bool UseLocaleCharset() {
  std::setlocale(LC_CTYPE, "");
  const char* cs = ::nl_langinfo(CODESET);
  gOutsideUtf8 = cs != nullptr && (::strcasecmp(cs, "UTF-8") == 0 || ::strcasecmp(cs, "UTF8") == 0);
  return gOutsideUtf8;
}

PcText Utf8StartToPc(std::string_view utf8, Unmatched unmatched, std::size_t& used) {
  int stop = 0;
  return Start(utf8, unmatched, used, stop);
}

std::optional<PcText> Utf8ToPc(std::string_view utf8, Unmatched unmatched, bool cutEnd) {
  std::size_t used = 0;
  int stop = 0;
  PcText t = Start(utf8, unmatched, used, stop);
  if (used == utf8.size() || (cutEnd && stop == EINVAL)) return t;
  return std::nullopt;
}

PcText TextFromOutside(std::string_view bytes, bool cutEnd) {
  if (gOutsideUtf8)
    if (auto t = Utf8ToPc(bytes, Unmatched::Question, cutEnd)) return *t;
  return PcText{std::string(bytes)};
}

std::string TextToOutside(std::string_view pc) { return gOutsideUtf8 ? Cp437TextToUtf8(pc) : std::string(pc); }

std::string NameFromOutside(std::string_view name) {
  if (!gOutsideUtf8) return std::string(name);
  // Name by name, so that one that is not UTF-8 leaves the others readable.
  std::string out;
  for (;;) {
    const std::size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    if (auto t = Utf8ToPc(part, Unmatched::Question)) out += t->Text;
    else out += part;
    if (slash == std::string_view::npos) return out;
    out += '/';
    name.remove_prefix(slash + 1);
  }
}

std::string NameToOutside(std::string_view pc) { return TextToOutside(pc); }

}  // namespace rt
