/*
 * Works out where a form and its controls lie on the screen, and uses that for painting, mouse
 * hits and focus order. OuterRect and ClientRect depend on the window state, and everything else
 * builds on them. Placement lists the visible controls from back to front; Paint follows that list
 * and ControlAt reads it in reverse, so the control drawn last gets the mouse. Showing, hiding and
 * unloading are passed on to the owning App, which is also told when a form is made or destroyed.
 */
#include "ui/form.h"

#include <algorithm>
#include <stdexcept>

#include "ui/app.h"
#include "ui/boxes.h"

namespace rt {

namespace {

constexpr int kIconWidth = 16;     // a minimised form's strip on the bottom row
constexpr std::uint8_t kMenuGlyph = 240;  // the control box: [≡]
constexpr std::uint8_t kMinGlyph = 25;    // [↓]
constexpr std::uint8_t kMaxGlyph = 24;    // [↑]
constexpr std::uint8_t kRestoreGlyph = 18;  // [↕]

// Visible up to its form, whether the form is shown or not.
bool VisibleInForm(const Control& c) {
  for (const Control* p = &c; p && p->Kind != ControlKind::Form; p = p->Container)
    if (!p->Visible) return false;
  return true;
}

// A null container accepts every control. The walk starts at the parent, so a control does not
// count as within itself.
bool Within(const Control& c, const Control* within) {
  if (!within) return true;
  for (const Control* p = c.Container; p; p = p->Container)
    if (p == within) return true;
  return false;
}

}  // namespace

void RetireForm(std::unique_ptr<Form> form) {
  if (!form) return;
  // The owner is fetched first because the pointer is given away in the next call.
  App& app = form->Owner;
  app.Retire(std::move(form));
}

// At this point only the Form part exists, so FormCreated must not count on anything a derived
// class sets up.
Form::Form(App& app) : Control(ControlKind::Form), Owner(app) { Owner.FormCreated(*this); }

// Members of a derived class are already gone here, but the controls and the other Form members
// live until this body has ended.
Form::~Form() { Owner.FormDestroyed(*this); }

void Form::SyncOutput() {
  int b = Border == BorderKind::None ? 0 : 2;
  // The surface is at least as large as the inside of a maximised form, so text printed while the
  // form is small is kept and appears when it grows. The 2 is the border on both sides.
  Output.Resize(std::max(Height, ScreenRows) - b, std::max(Width, ScreenCols) - b);
  Output.ForeColor = ForeColor;
}

void Form::Cls() {
  SyncOutput();
  Output.Cls();
}

void Form::Print(std::string_view text, bool endLine) {
  SyncOutput();
  Output.Print(text, endLine);
}

int& Form::CurrentX() {
  SyncOutput();
  return Output.CurrentX;
}

int& Form::CurrentY() {
  SyncOutput();
  return Output.CurrentY;
}

void Form::Show() { Owner.ShowForm(*this); }
void Form::Hide() { Owner.HideForm(*this); }
void Form::Unload() { Owner.UnloadForm(*this); }

Canvas::Rect Form::OuterRect() const {
  switch (State) {
    case WindowState::Maximized: return {0, 0, ScreenRows, ScreenCols};
    // Minimised forms sit side by side on the bottom row: slot 2 starts at column 32. Top, Left,
    // Height and Width stay untouched, so the normal place is still known afterwards.
    case WindowState::Minimized: return {ScreenRows - 1, iconSlot_ * kIconWidth, 1, kIconWidth};
    case WindowState::Normal: break;
  }
  return {Top, Left, Height, Width};
}

Canvas::Rect Form::ClientRect() const {
  Canvas::Rect r = OuterRect();
  // An empty inside gives every control an empty clip, so none can be hit while the form is
  // minimised.
  if (State == WindowState::Minimized) return {r.Top, r.Left, 0, 0};
  if (Border == BorderKind::None) return r;
  return {r.Top + 1, r.Left + 1, std::max(r.Rows - 2, 0), std::max(r.Cols - 2, 0)};
}

int Form::InsideTop() const { return ClientRect().Top - OuterRect().Top; }
int Form::InsideLeft() const { return ClientRect().Left - OuterRect().Left; }
int Form::InsideRows() const { return ClientRect().Rows; }
int Form::InsideCols() const { return ClientRect().Cols; }

Control* Form::Find(std::string_view name, int index) const {
  for (const auto& c : controls_)
    if (c->Name == name && c->Index == index) return c.get();
  return nullptr;
}

Control* Form::FindOrThrow(std::string_view name, int index) const {
  if (Control* c = Find(name, index)) return c;
  throw std::invalid_argument("no control " + std::string(name) + " on " + Name);
}

std::unique_ptr<Control> Form::Clone() const { throw std::logic_error("a form cannot be copied"); }

// Each entry has the full area and the part left after clipping by all its containers, both in
// screen coordinates. With the client area at (1, 1), a frame at Top 2, Left 3 lies at (3, 4) and
// its inside starts at (4, 5), where a child at 0, 0 lands.
std::vector<Form::Placed> Form::Placement() const {
  std::vector<Placed> out;
  const Canvas::Rect screen{0, 0, ScreenRows, ScreenCols};
  // The lambda gets itself as an argument because it has no name to call itself by. A container is
  // listed before its children, so they are drawn over it, and skipping a hidden one skips all it
  // holds.
  auto walk = [&](auto& self, const Control* container, Canvas::Rect inside, Canvas::Rect clip) -> void {
    for (const auto& c : controls_) {
      if (c->Container != container || !c->Visible || c->Kind == ControlKind::Timer) continue;
      Canvas::Rect area{inside.Top + c->Top, inside.Left + c->Left, c->Height, c->Width};
      Canvas::Rect seen = clip.Intersect(area);
      out.push_back({c.get(), area, seen});
      if (c->IsContainer()) {
        Canvas::Rect in{area.Top + c->InsideTop(), area.Left + c->InsideLeft(), c->InsideRows(), c->InsideCols()};
        self(self, c.get(), in, seen.Intersect(in));
      }
    }
  };
  Canvas::Rect client = ClientRect();
  walk(walk, this, client, client.Intersect(screen));
  // Open drop-downs move to the end, so they are drawn last and hit first. The stable version
  // keeps the order within both groups.
  std::stable_partition(out.begin(), out.end(), [](const Placed& p) { return !p.Ctl->OnTop(); });
  return out;
}

Control* Form::ControlAt(int row, int col) const {
  std::vector<Placed> placed = Placement();
  for (auto it = placed.rbegin(); it != placed.rend(); ++it)
    if (it->Clip.Contains(row, col)) return it->Ctl;
  return nullptr;
}

Canvas::Rect Form::ScreenArea(const Control& c) const {
  if (&c == this) return OuterRect();
  // The recursion climbs to the form, adding each container's inside offset on the way back. The
  // result is not clipped and does not depend on visibility.
  Canvas::Rect in = c.Container && c.Container != this ? ScreenArea(*c.Container) : OuterRect();
  const Control& box = c.Container ? *c.Container : static_cast<const Control&>(*this);
  return {in.Top + box.InsideTop() + c.Top, in.Left + box.InsideLeft() + c.Left, c.Height, c.Width};
}

namespace {

// The form's controls in tab order (TabIndex, then the order they were made).
std::vector<Control*> TabOrder(const std::vector<std::unique_ptr<Control>>& controls) {
  std::vector<Control*> order;
  for (const auto& c : controls) order.push_back(c.get());
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->TabIndex < b->TabIndex; });
  return order;
}

}  // namespace

Control* Form::NextTabStop(const Control* from, bool backward) const {
  std::vector<Control*> order = TabOrder(controls_);
  int n = static_cast<int>(order.size());
  if (n == 0) return nullptr;
  auto it = std::find(order.begin(), order.end(), from);
  // A start that is not in the list counts as just before the first control, or just after the
  // last one when going backward.
  int i = it == order.end() ? (backward ? n : -1) : static_cast<int>(it - order.begin());
  // The search makes a full round and ends on the start itself, which is returned if it is the
  // only stop. Going backward from 0 among 4 controls, k is -1 and wraps to 3.
  for (int step = 1; step <= n; ++step) {
    int k = backward ? i - step : i + step;
    Control* c = order[static_cast<std::size_t>((k % n + n) % n)];
    if (c->TabStop && c->CanFocus() && VisibleInForm(*c)) return c;
  }
  return nullptr;
}

Control* Form::FirstFocusable(const Control* within) const {
  // A control that can take the focus but is no tab stop is kept as second choice, for when no tab
  // stop turns up.
  Control* any = nullptr;
  for (Control* c : TabOrder(controls_)) {
    if (!c->CanFocus() || !VisibleInForm(*c) || !Within(*c, within)) continue;
    if (c->TabStop) return c;
    if (!any) any = c;
  }
  return any;
}

Form::TitlePart Form::TitleAt(int row, int col) const {
  Canvas::Rect r = OuterRect();
  if (!r.Contains(row, col)) return TitlePart::None;
  if (State == WindowState::Minimized) return TitlePart::Border;
  if (Border == BorderKind::None || ClientRect().Contains(row, col)) return TitlePart::None;
  if (row == r.Top) {
    int x = col - r.Left;
    if (ControlBox && x >= 1 && x <= 3) return TitlePart::ControlBox;
    // These steps must match the button places in Paint. At 30 columns the maximise button covers
    // 26 to 28 and the minimise button 23 to 25; without the former, the latter moves to 26 to 28.
    int right = r.Cols - 1;
    if (Border == BorderKind::Sizable && MaxButton) {
      if (x >= right - 3 && x < right) return TitlePart::MaxButton;
      right -= 3;
    }
    if (Border == BorderKind::Sizable && MinButton && x >= right - 3 && x < right) return TitlePart::MinButton;
  }
  return TitlePart::Border;
}

void Form::Paint(Canvas& cv, bool focused) const {
  Canvas::Rect outer = OuterRect();
  int fg = ForeColor, bg = BackColor;
  // The active form's title is shown in reverse.
  int tfg = focused ? bg : fg, tbg = focused ? fg : bg;
  if (State == WindowState::Minimized) {
    cv.FillRect(0, 0, 1, outer.Cols, ' ', tfg, tbg);
    cv.Text(0, 0, "[", tfg, tbg);
    cv.Put(0, 1, kMenuGlyph, tfg, tbg);
    cv.Text(0, 2, "]", tfg, tbg);
    // The caption starts at column 4 and is cut to 11 characters, which leaves the last of the 16
    // cells blank.
    cv.Text(0, 4, std::string_view(Caption).substr(0, static_cast<std::size_t>(outer.Cols - 5)), tfg, tbg);
    return;
  }
  cv.FillRect(0, 0, outer.Rows, outer.Cols, ' ', fg, bg);
  if (Border != BorderKind::None) {
    // While the arrow keys move or size it, the frame is drawn inverted, so
    // that the person sees which window the keys act on.
    const int lfg = framing_ ? bg : fg, lbg = framing_ ? fg : bg;
    DrawBox(cv, 0, 0, outer.Rows, outer.Cols, Border == BorderKind::Fixed ? Line::Double : Line::Single, lfg, lbg);
    int left = 1, right = outer.Cols - 1;  // the title goes between
    auto button = [&](int col, std::uint8_t glyph) {
      cv.Put(0, col, '[', lfg, lbg);
      cv.Put(0, col + 1, glyph, lfg, lbg);
      cv.Put(0, col + 2, ']', lfg, lbg);
    };
    if (ControlBox) {
      button(1, kMenuGlyph);
      left = 4;
    }
    if (Border == BorderKind::Sizable && MaxButton) {
      right -= 3;
      button(right, State == WindowState::Maximized ? kRestoreGlyph : kMaxGlyph);
    }
    if (Border == BorderKind::Sizable && MinButton) {
      right -= 3;
      button(right, kMinGlyph);
    }
    // Three cells are the least that hold one letter between two blanks.
    if (!Caption.empty() && right - left >= 3) {
      std::string title = " " + Caption + " ";
      int room = right - left;
      // With all buttons at 30 columns, left is 4 and right 23, so room is 19 and a longer caption
      // is cut to 17 characters plus the blanks. As the title then never exceeds room, the bounds
      // given to clamp stay in order.
      if (static_cast<int>(title.size()) > room) title = " " + Caption.substr(0, static_cast<std::size_t>(room - 2)) + " ";
      int len = static_cast<int>(title.size());
      int col = std::clamp((outer.Cols - len) / 2, left, right - len);
      cv.Text(0, col, title, tfg, tbg);
    }
  }
  // What was printed on the client area.
  int top = InsideTop(), lft = InsideLeft();
  int rows = std::min(Output.Rows(), InsideRows()), cols = std::min(Output.Cols(), InsideCols());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Surface::Glyph& g = Output.At(r, c);
      if (g.Printed) cv.Put(top + r, lft + c, g.Ch, g.Fg, g.Bg == Surface::NoBack ? bg : g.Bg);
    }
  // The controls, each through a canvas on its visible part.
  const Control* focus = Owner.Focused();
  // Placement gives screen coordinates, while the canvas may lie elsewhere. The difference moves
  // every area and clip along with it, and is zero when the canvas sits at the form's own place.
  int dr = cv.Area().Top - outer.Top, dc = cv.Area().Left - outer.Left;
  for (const Placed& p : Placement()) {
    Canvas::Rect area{p.Area.Top + dr, p.Area.Left + dc, p.Area.Rows, p.Area.Cols};
    Canvas::Rect clip{p.Clip.Top + dr, p.Clip.Left + dc, p.Clip.Rows, p.Clip.Cols};
    Canvas sub = cv.Within(area, clip);
    p.Ctl->Paint(sub, p.Ctl == focus);
  }
}

}  // namespace rt
