// Midnight: today's mark moves to the new day without a key. The run time's
// wall-clock timer sleeps until the date changes; the redraw then keeps the
// month shown, the focus and the highlight where they are.
#include "month/month.h"

void WatchMidnight(Vesta& v) {
  v.app.WallClock.UntilDue = [&v]() -> rt::Millis {
    return ReadToday(v) == v.Today ? v.untilMidnight() : 0;
  };
  v.app.WallClock.Tick = [&v] {
    // Taken first, so that a drawing that fails cannot make the timer due again at once.
    v.Today = ReadToday(v);
    RedrawContent(v);
  };
}
