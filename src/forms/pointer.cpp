// The pointing-device query: on this platform a pointing device is usable when
// the terminal reports mouse events. Start-up asks once.
#include "forms/forms.h"

namespace forms {

bool PointerPresent(rt::App& app) { return app.PointerUsable(); }

}  // namespace forms
