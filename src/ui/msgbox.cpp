// The modal message box: its text wrapped to fit, one OK button or OK and
// Cancel, a loop of its own that runs until a button answers it.
#include <algorithm>

#include "ui/app_impl.h"
#include "ui/boxes.h"

namespace rt {

namespace {

constexpr int kBoxTextWidth = 70;  // a message box line at most
constexpr int kButtonGap = 2;      // between two buttons

// The text of a message box in lines: its own line ends kept, long lines
// broken at blanks.
std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> out;
  std::vector<std::string> paras(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      paras.emplace_back();
    } else {
      paras.back().push_back(text[i]);
    }
  }
  for (std::string p : paras) {
    while (static_cast<int>(p.size()) > width) {
      std::size_t cut = p.rfind(' ', static_cast<std::size_t>(width));
      std::size_t rest;
      if (cut == std::string::npos || cut == 0) {
        cut = rest = static_cast<std::size_t>(width);
      } else {
        rest = cut;
        while (cut > 0 && p[cut - 1] == ' ') --cut;
        while (rest < p.size() && p[rest] == ' ') ++rest;
      }
      out.push_back(p.substr(0, cut));
      p.erase(0, rest);
    }
    out.push_back(p);
  }
  return out;
}

// A button is its caption with two blanks either side, inside a box line.
int ButtonWidth(const std::string& caption) { return static_cast<int>(caption.size()) + 6; }

}  // namespace

void App::Impl::Boxes::LayOut(Box& b) {
  b.lines = WrapText(b.text, kBoxTextWidth);
  int row = 0;  // the buttons side by side
  for (const std::string& c : b.captions) row += (row ? kButtonGap : 0) + ButtonWidth(c);
  int width = row;
  for (const std::string& l : b.lines) width = std::max(width, static_cast<int>(l.size()));
  int textRows = std::min(static_cast<int>(b.lines.size()), ScreenRows - 7);
  int rows = textRows + 7, cols = width + 6;
  b.rect = {(ScreenRows - rows) / 2, (ScreenCols - cols) / 2, rows, cols};
  b.buttons.clear();
  int left = b.rect.Left + (cols - row) / 2;
  for (const std::string& c : b.captions) {
    b.buttons.push_back({b.rect.Top + textRows + 3, left, 3, ButtonWidth(c)});
    left += ButtonWidth(c) + kButtonGap;
  }
}

void App::Impl::Boxes::Paint(Grid& g) const {
  const Canvas::Rect screen{0, 0, ScreenRows, ScreenCols};
  for (const Box* box : open) {
    const Box& b = *box;
    // A shadow on what lies below and to the right.
    for (int r = b.rect.Top + 1; r <= b.rect.Top + b.rect.Rows; ++r)
      for (int c = b.rect.Left + 2; c < b.rect.Left + b.rect.Cols + 2; ++c)
        if (g.Contains(r, c) && !b.rect.Contains(r, c)) {
          g.At(r, c).Fg = DarkGrey;
          g.At(r, c).Bg = Black;
        }
    Canvas cv(g, b.rect, screen);
    cv.FillRect(0, 0, b.rect.Rows, b.rect.Cols, ' ', Black, LightGrey);
    DrawBox(cv, 0, 0, b.rect.Rows, b.rect.Cols, Line::Double, Black, LightGrey);
    // The lines as one left-aligned block, centred in the box.
    int width = b.rect.Cols - 6, block = 0;
    int textRows = b.rect.Rows - 7;
    for (const std::string& l : b.lines) block = std::max(block, static_cast<int>(l.size()));
    for (int i = 0; i < textRows; ++i)
      cv.Text(2 + i, 3 + (width - block) / 2, b.lines[static_cast<std::size_t>(i)], Black, LightGrey);
    // The button with the focus has a double line, as a command button has.
    for (std::size_t i = 0; i < b.buttons.size(); ++i) {
      const Canvas::Rect& r = b.buttons[i];
      Canvas bc(g, r, screen);
      bool pressed = b.pressed == static_cast<int>(i);
      int fg = pressed ? LightGrey : Black, bg = pressed ? Black : LightGrey;
      bc.FillRect(1, 1, 1, r.Cols - 2, ' ', fg, bg);
      DrawBox(bc, 0, 0, 3, r.Cols, b.focus == static_cast<int>(i) ? Line::Double : Line::Single, Black,
              LightGrey);
      bc.Text(1, 3, b.captions[i], fg, bg);
    }
  }
}

void App::Impl::Boxes::Key(const KeyEvent& k) {
  Box& b = *open.back();
  int count = static_cast<int>(b.captions.size());
  if (count == 1) {
    if (IsKey(k, KeyReturn, '\r') || IsKey(k, KeyEscape, 27) || IsKey(k, KeySpace, ' ')) b.chosen = 0;
    return;
  }
  if (IsKey(k, KeyReturn, '\r') || IsKey(k, KeySpace, ' ')) {
    b.chosen = b.focus;
  } else if (IsKey(k, KeyEscape, 27)) {
    b.chosen = count - 1;  // the last button is Cancel
  } else if (k.Code == KeyTab || k.Code == KeyLeft || k.Code == KeyUp) {
    bool back = k.Code != KeyTab || (k.Shift & ShiftMask);
    b.focus = (b.focus + (back ? count - 1 : 1)) % count;
  } else if (k.Code == KeyRight || k.Code == KeyDown) {
    b.focus = (b.focus + 1) % count;
  }
}

void App::Impl::Boxes::Mouse(const MouseEvent& m) {
  Box& b = *open.back();
  if (m.Button != 1) return;
  int on = -1;
  for (std::size_t i = 0; i < b.buttons.size(); ++i)
    if (b.buttons[i].Contains(m.Row, m.Col)) on = static_cast<int>(i);
  if (m.Action == MouseAction::Press) {
    b.pressed = on;
    if (on >= 0) b.focus = on;
  }
  if (m.Action == MouseAction::Release) {
    if (b.pressed >= 0 && b.pressed == on) b.chosen = on;
    b.pressed = -1;
  }
}

App::Answer App::MsgBox(std::string_view text, Buttons buttons) {
  Impl::Boxes::Box box;
  box.text = std::string(text);
  box.captions = {"OK"};
  if (buttons == Buttons::OkCancel) box.captions.push_back("Cancel");
  Impl::Boxes::LayOut(box);
  MessageLog.push_back(box.text);
  std::vector<Impl::Boxes::Box*>& open = impl_->boxes.open;
  open.push_back(&box);
  impl_->lastActive = nullptr;  // the form below is on top again once the box is answered
  Refresh();
  bool retried = false;  // OnModalIdle said it scripted more
  while (!box.chosen && !ended_) {
    Impl::Step s = impl_->StepOnce();
    if (s == Impl::Step::Ended) break;
    if (s == Impl::Step::Idle) {
      if (!retried && OnModalIdle && OnModalIdle(box.text)) {
        retried = true;
        continue;
      }
      break;
    }
    retried = false;
  }
  open.erase(std::find(open.begin(), open.end(), &box));
  Refresh();
  return box.chosen.value_or(0) == 0 ? Answer::Ok : Answer::Cancel;
}

const std::string* App::OpenMessage() const {
  return impl_->boxes.Empty() ? nullptr : &impl_->boxes.open.back()->text;
}

}  // namespace rt
