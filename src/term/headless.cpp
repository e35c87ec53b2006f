/*
 * Queues scripted input and plays it back one event per NextEvent call, on a virtual clock that
 * moves only as time steps are played. Input calls append at the back and NextEvent takes from the
 * front without ever sleeping: with the script empty it answers Idle.
 */
#include "term/headless.h"

#include <vector>

#include "term/input.h"

namespace rt {

void Headless::Key(int code, int shift) {
  Event ev;
  ev.kind = Event::Kind::Key;
  ev.key = KeyEvent{code, shift, 0};
  script_.push_back({ev, 0});
}

void Headless::Type(std::string_view pcText) {
  for (char ch : pcText) {
    auto c = static_cast<std::uint8_t>(ch);
    Event ev;
    ev.kind = Event::Kind::Key;
    // As a keyboard sends it: the key's code (and Shift for a capital) with
    // the character, or the character alone where no key of ours has it.
    int code = 0, shift = 0;
    // 'a' (97) becomes 65, the code 'A' also has.
    if (c >= 'a' && c <= 'z') code = c - 32;
    if (c >= 'A' && c <= 'Z') code = c, shift = ShiftMask;
    if ((c >= '0' && c <= '9') || c == ' ') code = c;
    if (c == '\r') code = KeyReturn;
    if (c == '\t') code = KeyTab;
    if (c == '\b') code = KeyBack;
    if (c == 27) code = KeyEscape;
    ev.key = KeyEvent{code, shift, c};
    script_.push_back({ev, 0});
  }
}

void Headless::Feed(std::string_view terminalBytes) {
  InputDecoder d;
  d.TextRuns = true;
  std::vector<Event> events;
  d.Feed(terminalBytes, now_, events);
  // The decoder ends with this call, so an unfinished tail has to be flushed now or be lost.
  d.Tick(now_ + InputDecoder::SequenceDelay, events);
  for (Event& ev : events) script_.push_back({std::move(ev), 0});
}

void Headless::Mouse(MouseEvent m) {
  Event ev;
  ev.kind = Event::Kind::Mouse;
  ev.mouse = m;
  script_.push_back({ev, 0});
}

void Headless::Click(int row, int col, int button) {
  MouseEvent m;
  m.Button = button;
  m.Row = row;
  m.Col = col;
  m.Action = MouseAction::Press;
  Mouse(m);
  m.Action = MouseAction::Release;
  Mouse(m);
}

void Headless::DblClick(int row, int col) {
  Click(row, col);
  Click(row, col);
}

void Headless::Advance(Millis ms) {
  // Zero or less is dropped: NextEvent would take 0 for an event and a negative value for a step
  // under way.
  if (ms > 0) script_.push_back({Event{}, ms});
}

void Headless::Resize(int, int) {
  Event ev;
  ev.kind = Event::Kind::Resize;
  script_.push_back({ev, 0});
}

void Headless::Hangup() {
  Event ev;
  ev.kind = Event::Kind::End;
  script_.push_back({ev, 0});
}

std::string Headless::Row(int row) const { return screen_.RowText(row); }

void Headless::Present(const Grid& grid, CursorState cursor) {
  screen_ = grid;
  cursor_ = cursor;
  ++Presents;
}

Event Headless::NextEvent(std::optional<Millis> deadline) {
  for (;;) {
    // Tested before the script, so a due timer goes ahead of queued input.
    if (deadline && *deadline <= now_) return Event{};  // a timer is due
    if (script_.empty()) {
      Event idle;
      idle.kind = Event::Kind::Idle;
      return idle;
    }
    Item& item = script_.front();
    if (item.advance == 0) {
      Event ev = std::move(item.ev);
      script_.pop_front();
      return ev;
    }
    // A time step: run the clock to its end, stopping at each deadline on the way.
    if (item.advance > 0) {
      // Set once per step, so that a later call keeps the same end: from 0, a step of 100 with a
      // deadline at 30 returns at 30 and still ends at 100.
      target_ = now_ + item.advance;
      item.advance = -1;  // under way
    }
    if (deadline && *deadline <= target_) {
      now_ = *deadline;
      return Event{};
    }
    now_ = target_;
    script_.pop_front();
  }
}

}  // namespace rt
