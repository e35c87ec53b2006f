// The loop: forms in z-order, one handler at a time, focus and access keys,
// timers, mouse capture and double clicks. The message boxes (msgbox.cpp) and
// the window menu with its move and size (winmenu.cpp) take the keys and the
// mouse while they are open.
#include "ui/app.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

#include "sys/errors.h"
#include "term/input.h"
#include "ui/app_impl.h"
#include "ui/textbox.h"

namespace rt {

namespace {

constexpr Millis kDoubleClickMs = 500;

}  // namespace

// Runs a handler; an error it does not trap is shown in a message box.
template <class F>
void App::Impl::Guarded(F&& f) {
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

void App::Impl::NoteActivation() {
  Form* now = boxes.Empty() ? app.ActiveForm() : nullptr;
  if (now == lastActive) return;
  lastActive = now;
  if (now && now->Activate) Guarded([now] { now->Activate(); });
}

void App::Impl::Finish() {
  NoteActivation();
  // Told after the event, so that a control that lost the focus in any way
  // (a click, Tab, its form hidden or sent back) can tidy itself.
  Control* now = app.Focused();
  if (lastFocus && lastFocus != now) lastFocus->OnBlur();
  lastFocus = app.Focused();
  if (depth == 0 && boxes.Empty()) graveyard.clear();
  app.Refresh();
}

std::vector<Timer*> App::Impl::Timers() {
  std::vector<Timer*> out;
  for (Form* f : forms)
    if (!f->IsUnloaded())
      for (const auto& c : f->Controls())
        if (c->Kind == ControlKind::Timer) out.push_back(static_cast<Timer*>(c.get()));
  return out;
}

std::optional<Millis> App::Impl::ArmTimers() {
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

void App::Impl::FireTimers() {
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

App::Impl::Step App::Impl::StepOnce() {
  if (app.ended_) return Step::Ended;
  if (runAt < run.size()) {
    Event ev;
    ev.kind = Event::Kind::Key;
    ev.key = TypedKey(static_cast<std::uint8_t>(run[runAt++]));
    app.Dispatch(ev);
    return app.ended_ ? Step::Ended : Step::Go;
  }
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
    case Event::Kind::Mouse:
    case Event::Kind::Text: app.Dispatch(ev); return app.ended_ ? Step::Ended : Step::Go;
  }
  return Step::Go;
}

void App::Impl::Raise(Form& f) {
  auto it = std::find(app.zorder_.begin(), app.zorder_.end(), &f);
  if (it != app.zorder_.end()) app.zorder_.erase(it);
  auto keeper = std::find_if(app.zorder_.begin(), app.zorder_.end(),
                             [&f](const Form* g) { return g->StaysInFrontOf == &f; });
  app.zorder_.insert(keeper, &f);
}

void App::Impl::Lower(Form& f) {
  auto it = std::find(app.zorder_.begin(), app.zorder_.end(), &f);
  if (it == app.zorder_.end()) return;
  app.zorder_.erase(it);
  auto behind = std::find(app.zorder_.begin(), app.zorder_.end(), f.StaysInFrontOf);
  app.zorder_.insert(behind == app.zorder_.end() ? app.zorder_.begin() : behind + 1, &f);
}

void App::Impl::Key(const KeyEvent& k) {
  if (!boxes.Empty()) return boxes.Key(k);
  if (menu.Busy()) return menu.Key(k);
  Form* f = app.ActiveForm();
  if (!f) return;
  bool alt = (k.Shift & AltMask) != 0;
  if (alt && IsKey(k, KeySpace, ' ')) {
    if (f->ControlBox && f->Border != BorderKind::None) menu.Open(*f);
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
    if (IsKey(k, KeyReturn, '\r')) menu.Unminimise(*f);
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

// The text box the next typed key would reach with nothing in between.
TextBox* App::Impl::TypingBox() const {
  if (!boxes.Empty() || menu.Busy()) return nullptr;
  const Form* f = app.ActiveForm();
  if (!f || f->State == WindowState::Minimized) return nullptr;
  Control* c = app.Focused();
  return c && c->Kind == ControlKind::TextBox ? static_cast<TextBox*>(c) : nullptr;
}

void App::Impl::TypeRun(std::string text) {
  // A run that comes while a handler's loop has the rest of another keeps
  // that one's place.
  std::string outer = std::move(run);
  const std::size_t outerAt = runAt;
  run = std::move(text);
  runAt = 0;
  while (runAt < run.size() && !app.ended_) {
    TextBox* box = TypingBox();
    if (!box) {
      // Keys for a form, a list or a message box: one event each.
      Guarded([&] { Key(TypedKey(static_cast<std::uint8_t>(run[runAt++]))); });
      Finish();
      continue;
    }
    // Each character is its key, with KeyDown and KeyPress as Key gives
    // them (none of Key's own keys is among them); the box keeps what they
    // type and takes it at the end as one edit, before the one frame drawn
    // after them. Only a handler can change where the next key goes.
    box->HoldTyping(true);
    const Form* form = app.ActiveForm();
    // Where the next key goes has not changed; Focused() was asked already.
    auto unmoved = [&] {
      return !app.ended_ && boxes.Empty() && !menu.Busy() && app.ActiveForm() == form &&
             form->State != WindowState::Minimized;
    };
    Guarded([&] {
      while (runAt < run.size()) {
        const KeyEvent k = TypedKey(static_cast<std::uint8_t>(run[runAt++]));
        bool handled = false;
        int code = k.Code;
        if (code != 0 && box->KeyDown) {
          box->KeyDown(code, k.Shift);
          handled = true;
          if (code == 0 || app.Focused() != box) {
            if (app.Focused() == box && unmoved()) continue;
            break;
          }
        }
        int ascii = k.Char;
        if (ascii != 0 && box->KeyPress) {
          box->KeyPress(ascii);
          handled = true;
          if (ascii == 0 || app.Focused() != box) {
            if (app.Focused() == box && unmoved()) continue;
            break;
          }
        }
        box->OnKey(KeyEvent{code, k.Shift, static_cast<std::uint8_t>(ascii)});
        if (handled && !unmoved()) break;
      }
    });
    Guarded([box] { box->HoldTyping(false); });
    Finish();
  }
  run = std::move(outer);
  runAt = outerAt;
}

Control* App::Impl::AccessKeyOwner(const Form& f, char letter) {
  std::vector<Control*> order;
  for (const auto& c : f.Controls()) order.push_back(c.get());
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->TabIndex < b->TabIndex; });
  for (Control* c : order)
    if (c->AccessKey() == letter && c->Shown() && c->Enabled) return c;
  return nullptr;
}

void App::Impl::Mouse(MouseEvent m) {
  if (!boxes.Empty()) return boxes.Mouse(m);
  if (menu.Busy()) return menu.Mouse(m);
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

Form* App::Impl::FormAt(int row, int col) const {
  for (auto it = app.zorder_.rbegin(); it != app.zorder_.rend(); ++it)
    if ((*it)->State == WindowState::Minimized && (*it)->OuterRect().Contains(row, col)) return *it;
  for (auto it = app.zorder_.rbegin(); it != app.zorder_.rend(); ++it)
    if ((*it)->State != WindowState::Minimized && (*it)->OuterRect().Contains(row, col)) return *it;
  return nullptr;
}

void App::Impl::Deliver(Form& f, Control& c, MouseEvent m) {
  Canvas::Rect a = f.ScreenArea(c);
  c.OnMouse(m, m.Row - a.Top, m.Col - a.Left);
}

void App::Impl::Press(MouseEvent m) {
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
    menu.Unminimise(*f);
    return;
  }
  if (f != app.ActiveForm()) Raise(*f);
  switch (f->TitleAt(m.Row, m.Col)) {
    case Form::TitlePart::ControlBox: menu.Open(*f); return;
    case Form::TitlePart::MinButton: menu.Minimise(*f); return;
    case Form::TitlePart::MaxButton:
      menu.SetState(*f, f->State == WindowState::Maximized ? WindowState::Normal : WindowState::Maximized);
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

void App::Impl::Release(MouseEvent m) {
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

void App::Impl::Forget(Form& f) {
  auto it = std::find(app.zorder_.begin(), app.zorder_.end(), &f);
  if (it != app.zorder_.end()) app.zorder_.erase(it);
  menu.Forget(f);
  if (captureForm == &f) {
    captureForm = nullptr;
    captureCtl = nullptr;
    captureClient = false;
  }
}

App::App(Backend& b, Printer& p, Shell& s) : backend(b), printer(p), shell(s), impl_(std::make_unique<Impl>(*this)) {}

App::~App() { impl_->graveyard.clear(); }

void App::Run() {
  impl_->NoteActivation();
  Refresh();
  if (AfterFirstFrame) {
    const std::function<void()> work = std::exchange(AfterFirstFrame, nullptr);
    impl_->Guarded(work);
    impl_->Finish();
  }
  while (!ended_ && impl_->StepOnce() == Impl::Step::Go) {
  }
}

void App::Pump() { Run(); }

void App::Dispatch(const Event& ev) {
  if (ev.kind == Event::Kind::Text) return impl_->TypeRun(ev.text);
  impl_->Guarded([&] {
    if (ev.kind == Event::Kind::Key) impl_->Key(ev.key);
    if (ev.kind == Event::Kind::Mouse) impl_->Mouse(ev.mouse);
  });
  impl_->Finish();
}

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
    f->framing_ = impl_->menu.Framing(*f);
  }
  Form* active = ActiveForm();
  // Windows first, then the strips of minimised forms along the bottom.
  for (int pass = 0; pass < 2; ++pass)
    for (Form* f : zorder_) {
      if ((f->State == WindowState::Minimized) != (pass == 1)) continue;
      Canvas cv(g, f->OuterRect(), screen);
      f->Paint(cv, f == active);
    }
  impl_->menu.Paint(g);
  impl_->boxes.Paint(g);
  return g;
}

void App::Refresh() {
  CursorState cursor;
  if (impl_->boxes.Empty() && !impl_->menu.Busy())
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
