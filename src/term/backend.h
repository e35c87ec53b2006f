// The seam between the run time and a screen: the real terminal for people,
// the in-memory headless screen for tests.
#pragma once

#include <cstdint>
#include <optional>

#include "term/events.h"
#include "term/screen.h"

namespace rt {

using Millis = std::int64_t;

struct CursorState {
  bool Visible = false;
  int Row = 0, Col = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the composed screen; writes only what changed since the last call.
  virtual void Present(const Grid& grid, CursorState cursor) = 0;
  // The next input event, or Kind::None once `deadline` (on Now()'s clock)
  // has passed; no deadline waits as long as it takes.
  virtual Event NextEvent(std::optional<Millis> deadline) = 0;
  // Milliseconds on a monotonic clock (virtual in the headless backend).
  virtual Millis Now() = 0;
  // Hands the terminal back to the line-mode world (for the shell) and takes it again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Whether the terminal reports mouse events: the "pointing device usable" query.
  virtual bool HasPointer() = 0;
};

}  // namespace rt
