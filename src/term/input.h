// Decodes what a terminal sends (bytes, each read stamped with the time it
// arrived) into the run time's key and mouse events: xterm CSI/SS3 keys with
// modifiers, SGR mouse reports, Alt as an Esc prefix, UTF-8 text as PC
// characters. Pure: no terminal, no clock of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/backend.h"
#include "term/events.h"

namespace rt {

class InputDecoder {
 public:
  // How long a lone Esc waits for a following byte before it counts as the Esc
  // key. Short, because terminals send a whole sequence in one write: a
  // following byte that arrives later was typed by a person.
  static constexpr Millis EscDelay = 25;
  // How long the rest of a started sequence (or a UTF-8 character) may take.
  static constexpr Millis SequenceDelay = 250;

  // Bytes that arrived at `now`. Decoded events are appended to `out`; an
  // unfinished tail is kept for the next call.
  void Feed(std::string_view bytes, Millis now, std::vector<Event>& out);
  // Time passed with no bytes: a kept tail whose wait is over is resolved
  // (a lone Esc becomes the Esc key; an unfinished sequence is dropped).
  void Tick(Millis now, std::vector<Event>& out);
  // When the kept tail must be resolved, if there is one.
  std::optional<Millis> Deadline() const;

 private:
  // Decodes from the front of pending_; returns false when it needs more bytes.
  bool DecodeOne(std::vector<Event>& out, bool final);
  std::string pending_;
  Millis since_ = 0;  // arrival of pending_'s first byte
};

}  // namespace rt
