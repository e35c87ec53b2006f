// A form's window menu (Alt+Space or a click on the control box), the
// keyboard move and size it starts, and the window state changes that the
// menu and the title bar's buttons share.
#include <algorithm>
#include <cctype>

#include "ui/app_impl.h"
#include "ui/boxes.h"

namespace rt {

namespace {

// Draws a form's window menu and carries out what a key or a press picks from it. Open ties the
// menu to a form, Key and Mouse pick an item that Enabled allows, and Choose closes the menu
// before it acts. Move and Size merely start a mode: while no menu is open, Key hands its keys to
// ModeKey, which changes the form until Enter keeps the result or Esc undoes it. The names are
// indexed by MenuItem, so the two lists must keep the same order.
const char* const kMenuItems[] = {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "&Close", "Next &Window"};
enum MenuItem { Restore, Move, Size, Minimize, Maximize, Close, NextWindow, MenuCount };
constexpr int kMenuCols = 15;  // box lines, a blank either side, "Next Window"

}  // namespace

bool App::Impl::Menu::Enabled(const Form& f, int item) const {
  switch (item) {
    case Restore: return f.State != WindowState::Normal;
    case Move: return f.State == WindowState::Normal;
    case Size: return f.State == WindowState::Normal && f.Border == BorderKind::Sizable;
    case Minimize: return f.MinButton && f.State != WindowState::Minimized;
    case Maximize: return f.MaxButton && f.State != WindowState::Maximized;
    case Close: return true;
    case NextWindow: return loop.app.ZOrder().size() > 1;
  }
  return false;
}

Canvas::Rect App::Impl::Menu::Rect() const {
  Canvas::Rect outer = form->OuterRect();
  int rows = MenuCount + 2;
  int top = outer.Top + 1;
  // Where the menu would run off the bottom it goes above the form: on 25 rows, an outer.Top of 20
  // gives 21 + 9 > 25, so top becomes 11 and the menu ends on row 19, just over the form.
  if (top + rows > ScreenRows) top = std::max(0, outer.Top - rows);
  int left = std::clamp(outer.Left, 0, ScreenCols - kMenuCols);
  return {top, left, rows, kMenuCols};
}

void App::Impl::Menu::Open(Form& f) {
  form = &f;
  sel = 0;
  while (sel < MenuCount && !Enabled(f, sel)) ++sel;
}

void App::Impl::Menu::Paint(Grid& g) const {
  if (!form) return;
  const Canvas::Rect screen{0, 0, ScreenRows, ScreenCols};
  Canvas::Rect r = Rect();
  Canvas cv(g, r, screen);
  cv.FillRect(0, 0, r.Rows, r.Cols, ' ', Black, LightGrey);
  DrawBox(cv, 0, 0, r.Rows, r.Cols, Line::Single, Black, LightGrey);
  for (int i = 0; i < MenuCount; ++i) {
    bool on = Enabled(*form, i), selected = i == sel;
    int fg = on ? Black : DarkGrey, bg = LightGrey;
    if (selected) std::swap(fg, bg);
    cv.FillRect(1 + i, 1, 1, r.Cols - 2, ' ', fg, bg);
    DrawCaption(cv, 1 + i, 2, kMenuItems[i], r.Cols - 4, fg, bg, !on);
  }
}

void App::Impl::Menu::Key(const KeyEvent& k) {
  if (!form) return ModeKey(k);
  Form& f = *form;
  if (IsKey(k, KeyEscape, 27) || ((k.Shift & AltMask) && IsKey(k, KeySpace, ' '))) {
    form = nullptr;
    return;
  }
  if (k.Code == KeyUp || k.Code == KeyDown) {
    int step = k.Code == KeyUp ? -1 : 1;
    for (int i = 1; i <= MenuCount; ++i) {
      // Adding MenuCount before the second remainder keeps a step up from going negative: from
      // item 0, -1 % 7 is -1, which becomes 6. Disabled items are passed over, and the last try is
      // sel itself.
      int next = ((sel + step * i) % MenuCount + MenuCount) % MenuCount;
      if (Enabled(f, next)) {
        sel = next;
        break;
      }
    }
    return;
  }
  if (IsKey(k, KeyReturn, '\r')) {
    if (sel < MenuCount) Choose(f, sel);
    return;
  }
  // A key that brings no character still counts by its code if that is A to Z; otherwise letter is
  // 0 and the search is skipped.
  int letter = std::toupper(k.Char ? k.Char : (k.Code >= 'A' && k.Code <= 'Z' ? k.Code : 0));
  for (int i = 0; letter && i < MenuCount; ++i) {
    CaptionParts p = SplitCaption(kMenuItems[i]);
    if (std::toupper(p.Text[static_cast<std::size_t>(p.AccessPos)]) == letter && Enabled(f, i)) {
      Choose(f, i);
      return;
    }
  }
}

void App::Impl::Menu::Mouse(const MouseEvent& m) {
  if (!form) {
    // A press anywhere ends a keyboard move or size where it stands.
    if (m.Action == MouseAction::Press) mode = Mode::None;
    return;
  }
  if (m.Action != MouseAction::Press) return;
  Canvas::Rect r = Rect();
  // The box's top border gives -1 and its bottom border 7. A press on either leaves the menu open,
  // as does one on a disabled item.
  int item = m.Row - r.Top - 1;
  if (r.Contains(m.Row, m.Col) && item >= 0 && item < MenuCount) {
    if (Enabled(*form, item)) Choose(*form, item);
    return;
  }
  if (!r.Contains(m.Row, m.Col)) form = nullptr;
}

void App::Impl::Menu::Choose(Form& f, int item) {
  // Cleared first, so that Resize handlers and the unloading below run with the menu already
  // closed; f refers to the form itself and is not affected.
  form = nullptr;
  switch (item) {
    case Restore:
      if (f.State == WindowState::Minimized) Unminimise(f);
      else SetState(f, WindowState::Normal);
      break;
    case Maximize: SetState(f, WindowState::Maximized); break;
    case Minimize: Minimise(f); break;
    case Move:
    case Size:
      mode = item == Move ? Mode::Move : Mode::Size;
      modeForm = &f;
      modeStart = {f.Top, f.Left, f.Height, f.Width};
      break;
    case Close: loop.app.UnloadForm(f); break;
    case NextWindow: loop.Lower(f); break;
  }
}

// Needs a Move or Size that Choose has started, as modeForm is used without a test.
void App::Impl::Menu::ModeKey(const KeyEvent& k) {
  Form& f = *modeForm;
  if (IsKey(k, KeyReturn, '\r')) {
    mode = Mode::None;
    return;
  }
  if (IsKey(k, KeyEscape, 27)) {  // back to where it was
    f.Top = modeStart.Top;
    f.Left = modeStart.Left;
    f.Height = modeStart.Rows;
    f.Width = modeStart.Cols;
    mode = Mode::None;
    return;
  }
  int dr = 0, dc = 0;
  if (k.Code == KeyUp) dr = -1;
  if (k.Code == KeyDown) dr = 1;
  if (k.Code == KeyLeft) dc = -1;
  if (k.Code == KeyRight) dc = 1;
  if (mode == Mode::Move) {
    f.Top = std::clamp(f.Top + dr, 0, ScreenRows - 1);
    // At least one column stays on the screen: a form 20 wide can go left to -19, where its last
    // column is the screen's column 0.
    f.Left = std::clamp(f.Left + dc, 1 - f.Width, ScreenCols - 1);
  } else {
    f.Height = std::clamp(f.Height + dr, 3, ScreenRows);
    f.Width = std::clamp(f.Width + dc, 12, ScreenCols);
  }
}

void App::Impl::Menu::Forget(const Form& f) {
  if (form == &f) form = nullptr;
  if (modeForm == &f) {
    mode = Mode::None;
    modeForm = nullptr;
  }
}

// The user changed a form's window state; its Resize event comes last, so
// that a handler which hides the form has the final word.
void App::Impl::Menu::SetState(Form& f, WindowState state) {
  f.State = state;
  if (f.Resize) f.Resize();
}

void App::Impl::Menu::Minimise(Form& f) {
  // Minimising a form twice must not record Minimized as the state to go back to, or Unminimise
  // would leave it minimised.
  if (f.State != WindowState::Minimized) f.restoreTo_ = f.State;
  f.State = WindowState::Minimized;
  loop.Lower(f);
  if (f.Resize) f.Resize();
}

// A minimised form comes back as it was before, on top.
void App::Impl::Menu::Unminimise(Form& f) {
  loop.Raise(f);
  SetState(f, f.restoreTo_);
}

}  // namespace rt
