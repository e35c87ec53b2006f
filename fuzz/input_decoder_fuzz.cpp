// Any bytes from a terminal, in reads of any size at any times: every event is
// well formed, a kept tail always waits for a deadline still to come, waiting
// long enough resolves it, and reads that arrive together decode the same
// however they are split.
//
// The input is a list of reads, each a control byte and then its bytes: the
// low four bits are the read's length, the high four the time since the last
// read in steps of 20 ms.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "term/input.h"

namespace {

using rt::Event;
using rt::InputDecoder;
using rt::Millis;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool IsKeyCode(int code) {
  switch (code) {
    case 0: case rt::KeyBack: case rt::KeyTab: case rt::KeyReturn: case rt::KeyEscape: case rt::KeySpace:
    case rt::KeyPageUp: case rt::KeyPageDown: case rt::KeyEnd: case rt::KeyHome:
    case rt::KeyLeft: case rt::KeyUp: case rt::KeyRight: case rt::KeyDown:
    case rt::KeyInsert: case rt::KeyDelete:
      return true;
    default:
      return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= rt::KeyF1 && code <= rt::KeyF12);
  }
}

void CheckEvent(const Event& e) {
  Check(e.kind == Event::Kind::Key || e.kind == Event::Kind::Mouse);
  if (e.kind == Event::Kind::Key) {
    Check(IsKeyCode(e.key.Code));
    Check(e.key.Shift >= 0 && e.key.Shift <= (rt::ShiftMask | rt::CtrlMask | rt::AltMask));
    Check(e.key.Code != 0 || e.key.Char != 0);  // an event with neither says nothing
    return;
  }
  const rt::MouseEvent& m = e.mouse;
  Check(m.Row >= 0 && m.Col >= 0 && m.Row <= 100000 && m.Col <= 100000);
  Check(m.Shift >= 0 && m.Shift <= (rt::ShiftMask | rt::CtrlMask | rt::AltMask));
  Check(m.Clicks == 1);
  const bool wheel = m.Action == rt::MouseAction::WheelUp || m.Action == rt::MouseAction::WheelDown;
  Check(wheel ? m.Button == 0 : (m.Button == 1 || m.Button == 2 || m.Button == 4));
}

bool Same(const Event& a, const Event& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == Event::Kind::Key)
    return a.key.Code == b.key.Code && a.key.Shift == b.key.Shift && a.key.Char == b.key.Char;
  return a.mouse.Action == b.mouse.Action && a.mouse.Button == b.mouse.Button && a.mouse.Shift == b.mouse.Shift &&
         a.mouse.Row == b.mouse.Row && a.mouse.Col == b.mouse.Col;
}

bool SameEvents(const std::vector<Event>& a, const std::vector<Event>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

struct Read {
  std::string bytes;
  Millis at;
};

std::vector<Read> Reads(const std::uint8_t* data, std::size_t size) {
  std::vector<Read> reads;
  Millis at = 0;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t control = data[i++];
    const std::size_t len = control & 15;
    at += (control >> 4) * 20;
    const std::size_t n = len < size - i ? len : size - i;
    reads.push_back({std::string(reinterpret_cast<const char*>(data + i), n), at});
    i += n;
  }
  return reads;
}

// Waiting out every tail after the last read.
void Settle(InputDecoder& d, Millis last, std::vector<Event>& out) {
  d.Tick(last + InputDecoder::SequenceDelay, out);
  Check(!d.Deadline().has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Read> reads = Reads(data, size);
  // Dropping the characters the PC set lacks, and transliterating them.
  for (const bool transliterate : {false, true}) {
    // As timed.
    InputDecoder timed;
    timed.Transliterate = transliterate;
    std::vector<Event> out;
    Millis last = 0;
    for (const Read& r : reads) {
      timed.Feed(r.bytes, r.at, out);
      if (auto deadline = timed.Deadline()) Check(*deadline > r.at);
      last = r.at;
    }
    Settle(timed, last, out);
    for (const Event& e : out) CheckEvent(e);

    // All at one moment: split as given, or in one read.
    std::string all;
    InputDecoder split, whole;
    split.Transliterate = whole.Transliterate = transliterate;
    std::vector<Event> splitOut, wholeOut;
    for (const Read& r : reads) {
      split.Feed(r.bytes, 0, splitOut);
      all += r.bytes;
    }
    Settle(split, 0, splitOut);
    whole.Feed(all, 0, wholeOut);
    Settle(whole, 0, wholeOut);
    Check(SameEvents(splitOut, wholeOut));
    for (const Event& e : wholeOut) CheckEvent(e);
  }
  return 0;
}
