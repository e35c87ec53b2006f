#include "ui/app.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "ui/boxes.h"
#include "sys/errors.h"

namespace rt {

namespace {

constexpr Millis kDoubleClickMs = 500;
constexpr int kBoxTextWidth = 70;  // a message box line at most

const char* const kMenuItems[] = {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "&Close", "Next &Window"};
enum MenuItem { Restore, Move, Size, Minimize, Maximize, Close, NextWindow, MenuCount };
constexpr int kMenuCols = 15;  // box lines, a blank either side, "Next Window"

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

}  // namespace

struct App::Impl {
  App& app;
  explicit Impl(App& a) : app(a) {}

  std::vector<Form*> forms;                          // every live form, in the order made
  std::vector<std::unique_ptr<Control>> graveyard;   // deleted after the current event
  int depth = 0;                                     // handlers running now
  Control* lastFocus = nullptr;                      // the focus after the last event
  Form* lastActive = nullptr;                        // the form on top after the last event, none under a box

  struct Box {
    std::string text;
    std::vector<std::string> lines;
    bool done = false;
    bool pressed = false;
    Canvas::Rect rect, button;
  };
  std::vector<Box*> boxes;  // open message boxes, the innermost last

  Form* menuForm = nullptr;  // the form whose window menu is open
  int menuSel = 0;

  enum class Mode { None, Move, Size } mode = Mode::None;
  Form* modeForm = nullptr;
  Canvas::Rect modeStart;

  // The mouse: the press that the next release belongs to.
  Form* captureForm = nullptr;
  Control* captureCtl = nullptr;
  bool captureClient = false;
  int captureClicks = 1;
  bool hasLastPress = false;
  Millis lastPressAt = 0;
  int lastRow = 0, lastCol = 0, lastButton = 0;

  // ---- guarded handlers ----

  // Runs a handler; an error it does not trap is shown in a message box.
  template <class F>
  void Guarded(F&& f) {
    std::string message;
    bool failed = false;
    ++depth;
    try {
      f();
    } catch (const RuntimeError& e) {
      message = ErrorText(e.Number());
      failed = true;
    } catch (const std::exception& e) {
      message = e.what();
      failed = true;
    }
    if (failed) app.MsgBox(message);
    --depth;
  }

  // A form that is on top again is told once, after the event that put it
  // there; a message box over it counts as another form.
  void NoteActivation() {
    Form* now = boxes.empty() ? app.ActiveForm() : nullptr;
    if (now == lastActive) return;
    lastActive = now;
    if (now && now->Activate) Guarded([now] { now->Activate(); });
  }

  void Finish() {
    NoteActivation();
    // Told after the event, so that a control that lost the focus in any way
    // (a click, Tab, its form hidden or sent back) can tidy itself.
    Control* now = app.Focused();
    if (lastFocus && lastFocus != now) lastFocus->OnBlur();
    lastFocus = app.Focused();
    if (depth == 0 && boxes.empty()) graveyard.clear();
    app.Refresh();
  }

  // ---- timers ----

  std::vector<Timer*> Timers() {
    std::vector<Timer*> out;
    for (Form* f : forms)
      if (!f->IsUnloaded())
        for (const auto& c : f->Controls())
          if (c->Kind == ControlKind::Timer) out.push_back(static_cast<Timer*>(c.get()));
    return out;
  }

  std::optional<Millis> ArmTimers() {
    std::optional<Millis> next;
    Millis now = app.backend.Now();
    if (app.WallClock.UntilDue && app.WallClock.Tick) next = now + std::max<Millis>(0, app.WallClock.UntilDue());
    for (Timer* t : Timers()) {
      if (!t->Enabled || t->Interval <= 0) {
        t->DueAt = 0;
        t->ArmedInterval = 0;
        continue;
      }
      if (t->DueAt == 0 || t->ArmedInterval != t->Interval) {
        t->DueAt = now + t->Interval;
        t->ArmedInterval = t->Interval;
      }
      if (!next || t->DueAt < *next) next = t->DueAt;
    }
    return next;
  }

  void FireTimers() {
    Millis now = app.backend.Now();
    // Asked again: the wall clock may have been set since the loop went to sleep.
    if (app.WallClock.UntilDue && app.WallClock.Tick && app.WallClock.UntilDue() <= 0)
      Guarded([this] { app.WallClock.Tick(); });
    std::vector<Timer*> due;
    for (Timer* t : Timers())
      if (t->DueAt != 0 && t->DueAt <= now) due.push_back(t);
    std::stable_sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) { return a->DueAt < b->DueAt; });
    for (Timer* t : due) {
      // An earlier tick may have stopped it.
      if (!t->Enabled || t->Interval <= 0 || t->DueAt == 0 || t->ParentForm()->IsUnloaded()) continue;
      t->DueAt = now + t->Interval;
      t->ArmedInterval = t->Interval;
      if (t->TimerEvent) Guarded([t] { t->TimerEvent(); });
    }
  }

  // ---- the loop ----

  enum class Step { Go, Idle, Ended };

  Step StepOnce() {
    if (app.ended_) return Step::Ended;
    std::optional<Millis> deadline = ArmTimers();
    Event ev = app.backend.NextEvent(deadline);
    switch (ev.kind) {
      case Event::Kind::None:
        FireTimers();
        Finish();
        return Step::Go;
      case Event::Kind::Idle: return Step::Idle;
      case Event::Kind::End:
        if (app.EndHook) Guarded([this] { app.EndHook(); });
        app.ended_ = true;
        Finish();
        return Step::Ended;
      case Event::Kind::Resize: app.Refresh(); return Step::Go;
      case Event::Kind::Key:
      case Event::Kind::Mouse: app.Dispatch(ev); return app.ended_ ? Step::Ended : Step::Go;
    }
    return Step::Go;
  }

  void Raise(Form& f) {
    auto it = std::find(app.zorder_.begin(), app.zorder_.end(), &f);
    if (it != app.zorder_.end()) app.zorder_.erase(it);
    app.zorder_.push_back(&f);
  }

  void Lower(Form& f) {
    auto it = std::find(app.zorder_.begin(), app.zorder_.end(), &f);
    if (it == app.zorder_.end()) return;
    app.zorder_.erase(it);
    app.zorder_.insert(app.zorder_.begin(), &f);
  }

  // ---- keys ----

  void Key(const KeyEvent& k) {
    if (!boxes.empty()) return BoxKey(*boxes.back(), k);
    if (menuForm) return MenuKey(k);
    if (mode != Mode::None) return ModeKey(k);
    Form* f = app.ActiveForm();
    if (!f) return;
    bool alt = (k.Shift & AltMask) != 0;
    if (alt && IsKey(k, KeySpace, ' ')) {
      if (f->ControlBox && f->Border != BorderKind::None) OpenMenu(*f);
      return;
    }
    // Ctrl+F6 sends the active form back, as Next Window does, from any form:
    // also from one without a window menu, which could not bring back a form
    // that Next Window or Minimize put behind it.
    if (k.Code == KeyF6 && (k.Shift & CtrlMask)) {
      if (app.zorder_.size() > 1) Lower(*f);
      return;
    }
    if (f->State == WindowState::Minimized) {
      if (IsKey(k, KeyReturn, '\r')) Unminimise(*f);
      return;
    }
    if (k.Code == KeyTab && !(k.Shift & (CtrlMask | AltMask))) {
      if (Control* next = f->NextTabStop(app.Focused(), (k.Shift & ShiftMask) != 0)) app.Focus(*next);
      return;
    }
    if (alt) {
      int letter = (k.Code >= 'A' && k.Code <= 'Z') || (k.Code >= '0' && k.Code <= '9')
                       ? k.Code
                       : std::toupper(k.Char);
      if (letter != 0)
        if (Control* c = AccessKeyOwner(*f, static_cast<char>(letter))) {
          c->OnAccessKey();
          return;
        }
      if (k.Code == 0) return;  // Alt with punctuation that is no access key types nothing
    }
    Control* c = app.Focused();
    if (!c) {
      // The focus was on a control that is gone from view: take the first one.
      c = f->FirstFocusable();
      if (c) app.Focus(*c);
    }
    Control* target = c ? c : f;
    int code = k.Code;
    if (code != 0) {
      if (target->KeyDown) target->KeyDown(code, k.Shift);
      if (code == 0 || app.Focused() != c) return;
    }
    int ascii = k.Char;
    if (ascii != 0) {
      if (target->KeyPress) target->KeyPress(ascii);
      if (ascii == 0 || app.Focused() != c) return;
    }
    if (c) c->OnKey(KeyEvent{code, k.Shift, static_cast<std::uint8_t>(ascii)});
  }

  static Control* AccessKeyOwner(const Form& f, char letter) {
    std::vector<Control*> order;
    for (const auto& c : f.Controls()) order.push_back(c.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->TabIndex < b->TabIndex; });
    for (Control* c : order)
      if (c->AccessKey() == letter && c->Shown() && c->Enabled) return c;
    return nullptr;
  }

  // ---- the window menu ----

  bool MenuEnabled(const Form& f, int item) const {
    switch (item) {
      case Restore: return f.State != WindowState::Normal;
      case Move: return f.State == WindowState::Normal;
      case Size: return f.State == WindowState::Normal && f.Border == BorderKind::Sizable;
      case Minimize: return f.MinButton && f.State != WindowState::Minimized;
      case Maximize: return f.MaxButton && f.State != WindowState::Maximized;
      case Close: return true;
      case NextWindow: return app.zorder_.size() > 1;
    }
    return false;
  }

  Canvas::Rect MenuRect() const {
    Canvas::Rect outer = menuForm->OuterRect();
    int rows = MenuCount + 2;
    int top = outer.Top + 1;
    if (top + rows > ScreenRows) top = std::max(0, outer.Top - rows);
    int left = std::clamp(outer.Left, 0, ScreenCols - kMenuCols);
    return {top, left, rows, kMenuCols};
  }

  void OpenMenu(Form& f) {
    menuForm = &f;
    menuSel = 0;
    while (menuSel < MenuCount && !MenuEnabled(f, menuSel)) ++menuSel;
  }

  void MenuKey(const KeyEvent& k) {
    Form& f = *menuForm;
    if (IsKey(k, KeyEscape, 27) || ((k.Shift & AltMask) && IsKey(k, KeySpace, ' '))) {
      menuForm = nullptr;
      return;
    }
    if (k.Code == KeyUp || k.Code == KeyDown) {
      int step = k.Code == KeyUp ? -1 : 1;
      for (int i = 1; i <= MenuCount; ++i) {
        int next = ((menuSel + step * i) % MenuCount + MenuCount) % MenuCount;
        if (MenuEnabled(f, next)) {
          menuSel = next;
          break;
        }
      }
      return;
    }
    if (IsKey(k, KeyReturn, '\r')) {
      if (menuSel < MenuCount) Choose(f, menuSel);
      return;
    }
    int letter = std::toupper(k.Char ? k.Char : (k.Code >= 'A' && k.Code <= 'Z' ? k.Code : 0));
    for (int i = 0; letter && i < MenuCount; ++i) {
      CaptionParts p = SplitCaption(kMenuItems[i]);
      if (std::toupper(p.Text[static_cast<std::size_t>(p.AccessPos)]) == letter && MenuEnabled(f, i)) {
        Choose(f, i);
        return;
      }
    }
  }

  void MenuMouse(const MouseEvent& m) {
    if (m.Action != MouseAction::Press) return;
    Canvas::Rect r = MenuRect();
    int item = m.Row - r.Top - 1;
    if (r.Contains(m.Row, m.Col) && item >= 0 && item < MenuCount) {
      if (MenuEnabled(*menuForm, item)) Choose(*menuForm, item);
      return;
    }
    if (!r.Contains(m.Row, m.Col)) menuForm = nullptr;
  }

  void Choose(Form& f, int item) {
    menuForm = nullptr;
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
      case Close: app.UnloadForm(f); break;
      case NextWindow: Lower(f); break;
    }
  }

  // The user changed a form's window state; its Resize event comes last, so
  // that a handler which hides the form has the final word.
  void SetState(Form& f, WindowState state) {
    f.State = state;
    if (f.Resize) f.Resize();
  }

  void Minimise(Form& f) {
    if (f.State != WindowState::Minimized) f.restoreTo_ = f.State;
    f.State = WindowState::Minimized;
    Lower(f);
    if (f.Resize) f.Resize();
  }

  // A minimised form comes back as it was before, on top.
  void Unminimise(Form& f) {
    Raise(f);
    SetState(f, f.restoreTo_);
  }

  void ModeKey(const KeyEvent& k) {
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
      f.Left = std::clamp(f.Left + dc, 1 - f.Width, ScreenCols - 1);
    } else {
      f.Height = std::clamp(f.Height + dr, 3, ScreenRows);
      f.Width = std::clamp(f.Width + dc, 12, ScreenCols);
    }
  }

  // ---- the message box ----

  void LayOut(Box& b) {
    int width = 8;  // room for the OK button
    for (const std::string& l : b.lines) width = std::max(width, static_cast<int>(l.size()));
    int textRows = std::min(static_cast<int>(b.lines.size()), ScreenRows - 7);
    int rows = textRows + 7, cols = width + 6;
    b.rect = {(ScreenRows - rows) / 2, (ScreenCols - cols) / 2, rows, cols};
    b.button = {b.rect.Top + textRows + 3, b.rect.Left + (cols - 8) / 2, 3, 8};
  }

  void PaintBox(Grid& g, const Box& b) const {
    const Canvas::Rect screen{0, 0, ScreenRows, ScreenCols};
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
    Canvas bc(g, b.button, screen);
    int fg = b.pressed ? LightGrey : Black, bg = b.pressed ? Black : LightGrey;
    bc.FillRect(1, 1, 1, 6, ' ', fg, bg);
    DrawBox(bc, 0, 0, 3, 8, Line::Double, Black, LightGrey);
    bc.Text(1, 3, "OK", fg, bg);
  }

  void BoxKey(Box& b, const KeyEvent& k) {
    if (IsKey(k, KeyReturn, '\r') || IsKey(k, KeyEscape, 27) || IsKey(k, KeySpace, ' ')) b.done = true;
  }

  void BoxMouse(Box& b, const MouseEvent& m) {
    if (m.Button != 1) return;
    bool on = b.button.Contains(m.Row, m.Col);
    if (m.Action == MouseAction::Press) b.pressed = on;
    if (m.Action == MouseAction::Release) {
      if (b.pressed && on) b.done = true;
      b.pressed = false;
    }
  }

  // ---- the mouse ----

  void Mouse(MouseEvent m) {
    if (!boxes.empty()) return BoxMouse(*boxes.back(), m);
    if (menuForm) return MenuMouse(m);
    if (mode != Mode::None) {
      if (m.Action == MouseAction::Press) mode = Mode::None;
      return;
    }
    switch (m.Action) {
      case MouseAction::Press: return Press(m);
      case MouseAction::Release: return Release(m);
      case MouseAction::Drag:
        if (captureCtl) Deliver(*captureForm, *captureCtl, m);
        return;
      case MouseAction::WheelUp:
      case MouseAction::WheelDown:
        if (Form* f = FormAt(m.Row, m.Col))
          if (Control* c = f->ControlAt(m.Row, m.Col)) Deliver(*f, *c, m);
        return;
    }
  }

  Form* FormAt(int row, int col) const {
    for (auto it = app.zorder_.rbegin(); it != app.zorder_.rend(); ++it)
      if ((*it)->State == WindowState::Minimized && (*it)->OuterRect().Contains(row, col)) return *it;
    for (auto it = app.zorder_.rbegin(); it != app.zorder_.rend(); ++it)
      if ((*it)->State != WindowState::Minimized && (*it)->OuterRect().Contains(row, col)) return *it;
    return nullptr;
  }

  static void Deliver(Form& f, Control& c, MouseEvent m) {
    Canvas::Rect a = f.ScreenArea(c);
    c.OnMouse(m, m.Row - a.Top, m.Col - a.Left);
  }

  void Press(MouseEvent m) {
    Millis now = app.backend.Now();
    bool dbl = hasLastPress && m.Row == lastRow && m.Col == lastCol && m.Button == lastButton &&
               now - lastPressAt <= kDoubleClickMs;
    hasLastPress = !dbl;  // a third press starts afresh
    lastPressAt = now;
    lastRow = m.Row;
    lastCol = m.Col;
    lastButton = m.Button;
    m.Clicks = dbl ? 2 : 1;
    captureForm = nullptr;
    captureCtl = nullptr;
    captureClient = false;

    Form* f = FormAt(m.Row, m.Col);
    if (!f) return;
    if (f->State == WindowState::Minimized) {
      Unminimise(*f);
      return;
    }
    if (f != app.ActiveForm()) Raise(*f);
    switch (f->TitleAt(m.Row, m.Col)) {
      case Form::TitlePart::ControlBox: OpenMenu(*f); return;
      case Form::TitlePart::MinButton: Minimise(*f); return;
      case Form::TitlePart::MaxButton:
        SetState(*f, f->State == WindowState::Maximized ? WindowState::Normal : WindowState::Maximized);
        return;
      case Form::TitlePart::Border: return;
      case Form::TitlePart::None: break;
    }
    Canvas::Rect client = f->ClientRect();
    if (Control* c = f->ControlAt(m.Row, m.Col)) {
      if (!c->Enabled) return;
      if (c->CanFocus()) app.Focus(*c);
      captureForm = f;
      captureCtl = c;
      captureClicks = m.Clicks;
      Deliver(*f, *c, m);
      if (dbl && c->DblClick) c->DblClick();
    } else if (client.Contains(m.Row, m.Col)) {
      captureForm = f;
      captureClient = true;
      captureClicks = m.Clicks;
      // The second press of a double click gives DblClick in place of MouseDown.
      if (dbl) {
        if (f->DblClick) f->DblClick();
      } else if (f->MouseDown) {
        f->MouseDown(m.Button, m.Shift, m.Col - client.Left, m.Row - client.Top);
      }
    }
  }

  void Release(MouseEvent m) {
    Form* f = captureForm;
    Control* c = captureCtl;
    bool client = captureClient;
    m.Clicks = captureClicks;
    captureForm = nullptr;
    captureCtl = nullptr;
    captureClient = false;
    if (!f) return;
    if (c) {
      Deliver(*f, *c, m);
    } else if (client && m.Clicks == 1 && f->ClientRect().Contains(m.Row, m.Col) && f->Click) {
      f->Click();
    }
  }

  void Forget(Form& f) {
    auto it = std::find(app.zorder_.begin(), app.zorder_.end(), &f);
    if (it != app.zorder_.end()) app.zorder_.erase(it);
    if (menuForm == &f) menuForm = nullptr;
    if (modeForm == &f) {
      mode = Mode::None;
      modeForm = nullptr;
    }
    if (captureForm == &f) {
      captureForm = nullptr;
      captureCtl = nullptr;
      captureClient = false;
    }
  }
};

App::App(Backend& b, Printer& p, Shell& s) : backend(b), printer(p), shell(s), impl_(std::make_unique<Impl>(*this)) {}

App::~App() { impl_->graveyard.clear(); }

void App::Run() {
  impl_->NoteActivation();
  Refresh();
  while (!ended_ && impl_->StepOnce() == Impl::Step::Go) {
  }
}

void App::Pump() { Run(); }

void App::Dispatch(const Event& ev) {
  impl_->Guarded([&] {
    if (ev.kind == Event::Kind::Key) impl_->Key(ev.key);
    if (ev.kind == Event::Kind::Mouse) impl_->Mouse(ev.mouse);
  });
  impl_->Finish();
}

void App::MsgBox(std::string_view text) {
  Impl::Box box;
  box.text = std::string(text);
  box.lines = WrapText(text, kBoxTextWidth);
  impl_->LayOut(box);
  MessageLog.push_back(box.text);
  impl_->boxes.push_back(&box);
  impl_->lastActive = nullptr;  // the form below is on top again once the box is answered
  Refresh();
  bool retried = false;  // OnModalIdle said it scripted more
  while (!box.done && !ended_) {
    Impl::Step s = impl_->StepOnce();
    if (s == Impl::Step::Ended) break;
    if (s == Impl::Step::Idle) {
      if (!retried && OnModalIdle && OnModalIdle(box.text)) {
        retried = true;
        continue;
      }
      box.done = true;
    } else {
      retried = false;
    }
  }
  impl_->boxes.erase(std::find(impl_->boxes.begin(), impl_->boxes.end(), &box));
  Refresh();
}

const std::string* App::OpenMessage() const { return impl_->boxes.empty() ? nullptr : &impl_->boxes.back()->text; }

void App::PrintForm(const Form& form) {
  Grid g(ScreenRows, ScreenCols, Cell{' ', Black, Black});
  Canvas::Rect outer = form.OuterRect();
  Canvas cv(g, outer, outer);
  form.Paint(cv, false);
  Canvas::Rect seen = outer.Intersect({0, 0, ScreenRows, ScreenCols});
  for (int r = seen.Top; r < seen.Top + seen.Rows; ++r) {
    std::string line = g.RowText(r).substr(static_cast<std::size_t>(seen.Left), static_cast<std::size_t>(seen.Cols));
    line.erase(line.find_last_not_of(' ') + 1);
    printer.Print(line, true);
  }
}

void App::RunShell() {
  backend.Suspend();
  try {
    shell.Run();
  } catch (...) {
    backend.Resume();
    Refresh();
    throw;
  }
  backend.Resume();
  Refresh();
}

Control* App::Focused() const {
  Form* f = ActiveForm();
  if (!f || f->State == WindowState::Minimized) return nullptr;
  Control* c = f->ActiveControl;
  if (c && c->Shown() && c->CanFocus()) return c;
  return nullptr;
}

Grid App::Compose() const {
  Grid g(ScreenRows, ScreenCols, Cell{FillChar, static_cast<std::uint8_t>(FillFore & 15), static_cast<std::uint8_t>(FillBack & 15)});
  const Canvas::Rect screen{0, 0, ScreenRows, ScreenCols};
  int slot = 0;
  for (Form* f : zorder_) {
    if (f->State == WindowState::Minimized) f->iconSlot_ = slot++;
    f->framing_ = impl_->mode != Impl::Mode::None && impl_->modeForm == f;
  }
  Form* active = ActiveForm();
  // Windows first, then the strips of minimised forms along the bottom.
  for (int pass = 0; pass < 2; ++pass)
    for (Form* f : zorder_) {
      if ((f->State == WindowState::Minimized) != (pass == 1)) continue;
      Canvas cv(g, f->OuterRect(), screen);
      f->Paint(cv, f == active);
    }
  if (impl_->menuForm) {
    const Form& f = *impl_->menuForm;
    Canvas::Rect r = impl_->MenuRect();
    Canvas cv(g, r, screen);
    cv.FillRect(0, 0, r.Rows, r.Cols, ' ', Black, LightGrey);
    DrawBox(cv, 0, 0, r.Rows, r.Cols, Line::Single, Black, LightGrey);
    for (int i = 0; i < MenuCount; ++i) {
      bool on = impl_->MenuEnabled(f, i), sel = i == impl_->menuSel;
      int fg = on ? Black : DarkGrey, bg = LightGrey;
      if (sel) std::swap(fg, bg);
      cv.FillRect(1 + i, 1, 1, r.Cols - 2, ' ', fg, bg);
      DrawCaption(cv, 1 + i, 2, kMenuItems[i], r.Cols - 4, fg, bg, !on);
    }
  }
  for (const Impl::Box* b : impl_->boxes) impl_->PaintBox(g, *b);
  return g;
}

void App::Refresh() {
  CursorState cursor;
  if (impl_->boxes.empty() && !impl_->menuForm && impl_->mode == Impl::Mode::None)
    if (Control* c = Focused()) {
      CursorState own = c->Cursor();
      Form* f = c->ParentForm();
      for (const Form::Placed& p : f->Placement())
        if (p.Ctl == c && own.Visible && p.Clip.Contains(p.Area.Top + own.Row, p.Area.Left + own.Col))
          cursor = {true, p.Area.Top + own.Row, p.Area.Left + own.Col};
    }
  backend.Present(Compose(), cursor);
}

void App::ShowForm(Form& f) {
  if (f.unloaded_) return;
  Control* before = Focused();
  f.shown_ = true;
  impl_->Raise(f);
  Control* c = f.ActiveControl;
  if (!c || !c->Shown() || !c->CanFocus()) f.ActiveControl = f.FirstFocusable();
  Control* now = Focused();
  if (now && now != before && now->GotFocus) now->GotFocus();
}

void App::HideForm(Form& f) {
  f.shown_ = false;
  impl_->Forget(f);
  // Shown again later, even within the same event, it is on top again.
  if (impl_->lastActive == &f) impl_->lastActive = nullptr;
}

void App::UnloadForm(Form& f) {
  if (f.unloaded_) return;
  f.unloaded_ = true;  // first, so that the handler cannot unload it twice
  if (f.Unloading) f.Unloading();
  HideForm(f);
}

void App::FormCreated(Form& f) { impl_->forms.push_back(&f); }

void App::FormDestroyed(Form& f) {
  impl_->Forget(f);
  if (impl_->lastFocus && impl_->lastFocus->ParentForm() == &f) impl_->lastFocus = nullptr;
  if (impl_->lastActive == &f) impl_->lastActive = nullptr;
  auto it = std::find(impl_->forms.begin(), impl_->forms.end(), &f);
  if (it != impl_->forms.end()) impl_->forms.erase(it);
}

void App::Retire(std::unique_ptr<Control> dead) { impl_->graveyard.push_back(std::move(dead)); }

void App::Focus(Control& c) {
  Form* f = c.ParentForm();
  if (!f) return;
  Control* before = Focused();
  f->ActiveControl = &c;
  if (f->IsShown() && f != ActiveForm()) impl_->Raise(*f);
  if (Focused() == &c && before != &c && c.GotFocus) c.GotFocus();
}

}  // namespace rt
