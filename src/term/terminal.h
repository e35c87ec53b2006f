// The terminal backend: the 80 x 25 PC screen on a real terminal in UTF-8,
// drawn from terminfo capabilities by our own frame writer (only changed
// cells), keys and SGR mouse decoded, resize and signals handled, and the
// terminal always restored.
#pragma once

#include <memory>

#include "term/backend.h"

namespace rt {

// Takes over the terminal; throws std::runtime_error when stdin/stdout is not
// one or cannot move the cursor. A frame that the terminal does not take
// within frameLimit milliseconds is dropped and drawn again later.
std::unique_ptr<Backend> MakeTerminal(Millis frameLimit = 500);

}  // namespace rt
