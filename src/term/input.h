// Decodes what a terminal sends (bytes, each read stamped with the time it
// arrived) into the run time's key and mouse events: xterm CSI/SS3 keys with
// modifiers, SGR mouse reports, Alt as an Esc prefix, UTF-8 text as PC
// characters (transliterated where the PC set lacks one, when asked to).
// Pure: no terminal, no clock of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/backend.h"
#include "term/events.h"

namespace rt {

// The key event for a byte typed alone: a letter, digit or blank with its key
// code (capitals with Shift), CR as Enter, LF as Ctrl+Enter, any other
// character alone.
KeyEvent TypedKey(std::uint8_t b);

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

  // Characters the PC set lacks are given as their transliteration ("EUR"
  // for the euro sign) rather than dropped; the text of one read (a paste)
  // is converted at once. Off: they are dropped without a word.
  bool Transliterate = false;
  // True once after text was fed that held a character with no
  // transliteration (it was left out): the terminal rings its bell, once
  // however many such characters a paste held.
  bool TakeBell();
  // Two or more characters in a row from one read (a paste, or keys typed
  // faster than they were read) come as one Text event rather than a key
  // event each: typed characters, CR and LF, exactly as TypedKey gives them.
  bool TextRuns = false;

 private:
  // Decodes from the front of pending_; returns false when it needs more bytes.
  bool DecodeOne(std::vector<Event>& out, bool final);
  // The text at the front of pending_ up to the next Esc, converted at
  // once; false when it does not start with a whole character.
  bool DecodeText(std::vector<Event>& out);
  // Joins the runs of typed characters among out[from...].
  void JoinRuns(std::vector<Event>& out, std::size_t from) const;
  // Plain ASCII characters (and CR, LF) at the front of s, which decode to
  // themselves in every mode, as text after out[from...]; how many.
  static std::size_t TakeAscii(std::string_view s, std::vector<Event>& out, std::size_t from);
  std::string pending_;
  std::size_t used_ = 0;  // bytes of pending_ already decoded
  Millis since_ = 0;  // arrival of pending_'s first byte
  bool bell_ = false;
};

}  // namespace rt
