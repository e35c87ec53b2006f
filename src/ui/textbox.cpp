#include "ui/textbox.h"

#include <algorithm>

#include "ui/boxes.h"
#include "ui/scrollbar.h"
#include "ui/textbuffer.h"

namespace rt {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

constexpr int kWheelRows = 3;

}  // namespace

struct TextBox::Impl {
  TextBuffer buf;
  int caret = 0, anchor = 0;
  bool overwrite = false;
  int top = 0;       // first row shown (several lines)
  int hscroll = 0;   // first column shown (one line)
  int goalCol = -1;  // Up and Down keep to this column
  bool dragging = false;   // selecting with the mouse
  bool thumbDrag = false;  // dragging the scroll bar's thumb
  bool holding = false;    // HoldTyping
  std::string typed;       // held: typed characters, CR for Enter
};

// Where the text, the border and the scroll bar go inside the control's area.
struct TextBoxArea {
  int top = 0, left = 0, rows = 0, cols = 0;
  bool border = false;
  int barCol = -1;  // -1: no scroll bar
};

static TextBoxArea AreaOf(const TextBox& tb) {
  TextBoxArea a;
  a.border = tb.BorderStyle && tb.Width >= 3 && tb.Height >= 3;
  const int b = a.border ? 1 : 0;
  a.top = a.left = b;
  a.rows = std::max(tb.Height - 2 * b, 0);
  a.cols = std::max(tb.Width - 2 * b, 0);
  if (tb.MultiLine && tb.ScrollBars && a.cols >= 2) {
    a.barCol = a.left + a.cols - 1;
    a.cols -= 1;
  }
  if (!tb.MultiLine) a.rows = std::min(a.rows, 1);
  return a;
}

TextBox::TextBox() : Control(ControlKind::TextBox), impl_(std::make_unique<Impl>()) {
  BackColor = BrightWhite;
  ForeColor = Black;
}
TextBox::~TextBox() = default;
TextBox::TextBox(const TextBox& o)
    : Control(o), MultiLine(o.MultiLine), ScrollBars(o.ScrollBars), BorderStyle(o.BorderStyle),
      Refused(o.Refused), impl_(std::make_unique<Impl>(*o.impl_)) {}

// The buffer follows the box's current settings (layouts set them after construction).
static void Sync(const TextBox& tb, TextBox::Impl& m) {
  m.buf.SetSplitLines(tb.MultiLine);
  m.buf.SetWrapWidth(tb.MultiLine ? std::max(AreaOf(tb).cols, 1) : 0);
  m.caret = std::clamp(m.caret, 0, m.buf.Size());
  m.anchor = std::clamp(m.anchor, 0, m.buf.Size());
}

// The first row shown: as far down as the rows go. A view whose rows are all
// there needs the text laid out no further than its last row.
static int ClampedTop(const TextBox::Impl& m, const TextBoxArea& a) {
  if (m.top <= 0) return 0;
  if (m.buf.HasRow(m.top + a.rows - 1)) return m.top;
  return std::clamp(m.top, 0, std::max(m.buf.RowCount() - a.rows, 0));
}

static ScrollBar BarOf(const TextBox::Impl& m, const TextBoxArea& a) {
  return ScrollBar{a.top, a.rows, ClampedTop(m, a), std::max(m.buf.RowCount() - a.rows, 0)};
}

static void ScrollToCaret(const TextBox& tb, TextBox::Impl& m) {
  const TextBoxArea a = AreaOf(tb);
  if (tb.MultiLine) {
    const int row = m.buf.RowOf(m.caret);
    if (row < m.top) m.top = row;
    if (a.rows > 0 && row >= m.top + a.rows) m.top = row - a.rows + 1;
    m.top = ClampedTop(m, a);
  } else {
    if (m.caret < m.hscroll) m.hscroll = m.caret;
    if (a.cols > 0 && m.caret >= m.hscroll + a.cols) m.hscroll = m.caret - a.cols + 1;
  }
}

static void Flush(const TextBox& tb, TextBox::Impl& m);

const std::string& TextBox::Text() const {
  Flush(*this, *impl_);
  return impl_->buf.Text();
}

std::shared_ptr<const std::string> TextBox::SharedText() const {
  Flush(*this, *impl_);
  return impl_->buf.SharedText();
}

void TextBox::AppendTextTo(std::string& out, int pos, int count) const {
  Flush(*this, *impl_);
  const int size = impl_->buf.Size();
  pos = std::clamp(pos, 0, size);
  impl_->buf.AppendTo(out, pos, std::clamp(count, 0, size - pos));
}

int TextBox::TextLength() const {
  Flush(*this, *impl_);
  return impl_->buf.Size();
}

bool TextBox::TextEquals(std::string_view s) const {
  Flush(*this, *impl_);
  return impl_->buf.Equals(s);
}

void TextBox::AppendTextTo(std::string& out) const {
  Flush(*this, *impl_);
  out.reserve(out.size() + static_cast<std::size_t>(impl_->buf.Size()));
  impl_->buf.AppendTo(out);
}

void TextBox::SetText(std::string text) {
  Flush(*this, *impl_);
  if (impl_->buf.Equals(text)) return;
  Sync(*this, *impl_);
  impl_->buf.SetText(std::move(text));
  impl_->caret = impl_->anchor = 0;
  impl_->top = impl_->hscroll = 0;
  impl_->goalCol = -1;
  if (Change) Change();
}

int TextBox::SelStart() const {
  Flush(*this, *impl_);
  return std::min(impl_->caret, impl_->anchor);
}
int TextBox::SelLength() const {
  Flush(*this, *impl_);
  return std::abs(impl_->caret - impl_->anchor);
}

// A caret never sits between the CR and the LF of one line break.
static int Snap(const TextBox& tb, const TextBuffer& t, int pos) {
  pos = std::clamp(pos, 0, t.Size());
  if (tb.MultiLine && pos > 0 && pos < t.Size() && t.At(pos - 1) == '\r' && t.At(pos) == '\n') --pos;
  return pos;
}

void TextBox::SetSelStart(int pos) {
  Flush(*this, *impl_);
  Sync(*this, *impl_);
  impl_->caret = impl_->anchor = Snap(*this, impl_->buf, pos);
  impl_->goalCol = -1;
  ScrollToCaret(*this, *impl_);
}

void TextBox::SetSelLength(int len) {
  Flush(*this, *impl_);
  Sync(*this, *impl_);
  const int start = SelStart();
  impl_->anchor = start;
  impl_->caret = std::max(Snap(*this, impl_->buf, start + std::max(len, 0)), start);
  ScrollToCaret(*this, *impl_);
}

std::string TextBox::SelText() const { return impl_->buf.Substr(SelStart(), SelLength()); }

namespace {

// The editing operations, on a box and its state.
struct Editor {
  const TextBox& tb;
  TextBox::Impl& m;
  char at(int p) const { return m.buf.At(p); }
  int size() const { return m.buf.Size(); }

  int Left(int p) const {
    if (p <= 0) return 0;
    if (tb.MultiLine && p >= 2 && at(p - 2) == '\r' && at(p - 1) == '\n') return p - 2;
    return p - 1;
  }
  int Right(int p) const {
    if (p >= size()) return size();
    if (tb.MultiLine && p + 1 < size() && at(p) == '\r' && at(p + 1) == '\n') return p + 2;
    return p + 1;
  }
  int WordLeft(int p) const {
    while (p > 0 && IsBlank(at(p - 1))) --p;
    while (p > 0 && !IsBlank(at(p - 1))) --p;
    return p;
  }
  int WordRight(int p) const {
    while (p < size() && !IsBlank(at(p))) ++p;
    while (p < size() && IsBlank(at(p))) ++p;
    return p;
  }
  int Home(int p) const { return tb.MultiLine ? m.buf.RowStart(m.buf.RowOf(p)) : 0; }
  int End(int p) const {
    if (!tb.MultiLine) return size();
    const int row = m.buf.RowOf(p);
    return m.buf.RowIsLast(row) ? m.buf.RowEnd(row) : m.buf.RowEnd(row) - 1;
  }
  int Vertical(int p, int rows) {
    if (m.goalCol < 0) m.goalCol = m.buf.ColumnOf(p);
    const int row = m.buf.ClampRow(m.buf.RowOf(p) + rows);
    return m.buf.PosAt(row, m.goalCol);
  }

  void MoveTo(int p, bool extend) {
    m.caret = p;
    if (!extend) m.anchor = p;
    ScrollToCaret(tb, m);
  }

  // An edit without its Change event.
  void Apply(int pos, int count, std::string_view s) {
    m.buf.Replace(pos, count, s);
    m.caret = m.anchor = pos + static_cast<int>(s.size());
    m.goalCol = -1;
    ScrollToCaret(tb, m);
  }
  void ApplyToSelection(std::string_view s) {
    Apply(std::min(m.caret, m.anchor), std::abs(m.caret - m.anchor), s);
  }
  void Edit(int pos, int count, std::string_view s) {
    Apply(pos, count, s);
    if (tb.Change) tb.Change();
  }
  void ReplaceSelection(std::string_view s) {
    const int start = std::min(m.caret, m.anchor);
    const int len = std::abs(m.caret - m.anchor);
    if (len == 0 && s.empty()) return;
    Edit(start, len, s);
  }

  bool Takes(std::uint8_t c) const {
    return c >= 32 && tb.Refused.find(static_cast<char>(c)) == std::string::npos;
  }
  // Clipboard text as this box takes it: breaks as CR LF (a one-line box
  // stops at the first), no control bytes, no refused bytes.
  std::string Filter(const std::string& in) const {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      const char c = in[i];
      if (c == '\r' || c == '\n') {
        if (!tb.MultiLine) break;
        if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
        out += "\r\n";
      } else if (Takes(static_cast<std::uint8_t>(c))) {
        out += c;
      }
    }
    return out;
  }

  void Copy() {
    if (m.caret != m.anchor) Clipboard() = tb.SelText();
  }
  void Paste() {
    if (Clipboard().empty()) return;
    ReplaceSelection(Filter(Clipboard()));
  }
  void Cut() {
    if (m.caret == m.anchor) return;
    Copy();
    ReplaceSelection({});
  }

  int LineEndAtCaret() const { return tb.MultiLine ? m.buf.LineEnd(m.buf.LineOf(m.caret)) : size(); }

  // One typed character (CR: Enter) without its Change event; false when
  // the box refuses it.
  bool ApplyTyped(char c) {
    if (c == '\r') {
      ApplyToSelection("\r\n");
      return true;
    }
    if (!Takes(static_cast<std::uint8_t>(c))) return false;
    const std::string_view s(&c, 1);
    if (m.overwrite && m.caret == m.anchor && m.caret < LineEndAtCaret())
      Apply(m.caret, 1, s);  // overwriting never eats a line break
    else
      ApplyToSelection(s);
    return true;
  }

  // The run time has given KeyPress its say before the box sees the key.
  bool Type(std::uint8_t c) {
    if (ApplyTyped(static_cast<char>(c)) && tb.Change) tb.Change();
    return true;
  }

  // Held characters, with what each key would have done, in as few edits as
  // that allows and one Change. The first goes in alone, so that the view
  // follows the caret from where it was as it does key by key.
  void TypeRun(std::string_view run) {
    bool refused[256] = {};
    for (char c : tb.Refused) refused[static_cast<std::uint8_t>(c)] = true;
    auto takes = [&refused](char c) { return static_cast<std::uint8_t>(c) >= 32 && !refused[static_cast<std::uint8_t>(c)]; };
    bool edited = false;
    std::size_t i = 0;
    while (i < run.size() && !edited) edited = ApplyTyped(run[i++]);
    if (!m.overwrite) {
      // Each character lands where the one before left the caret: all of
      // them at once, breaks as CR LF.
      std::string s;
      s.reserve(run.size() - i + static_cast<std::size_t>(std::count(run.begin() + static_cast<std::ptrdiff_t>(i), run.end(), '\r')));
      for (; i < run.size(); ++i) {
        if (run[i] == '\r') s += "\r\n";
        else if (takes(run[i])) s += run[i];
      }
      if (!s.empty()) ApplyToSelection(s);
    } else {
      // Overwriting: each line's characters cover the rest of the line, then
      // the line grows; Enter breaks it.
      while (i < run.size()) {
        if (run[i] == '\r') {
          ApplyToSelection("\r\n");
          ++i;
          continue;
        }
        std::string s;
        for (; i < run.size() && run[i] != '\r'; ++i)
          if (takes(run[i])) s += run[i];
        if (s.empty()) continue;
        std::string_view rest = s;
        if (m.caret != m.anchor) {
          ApplyToSelection(rest.substr(0, 1));
          rest.remove_prefix(1);
        }
        if (rest.empty()) continue;
        const int over = std::clamp(LineEndAtCaret() - m.caret, 0, static_cast<int>(rest.size()));
        Apply(m.caret, over, rest);
      }
    }
    if (edited && tb.Change) tb.Change();
  }

  bool Key(const KeyEvent& key) {
    const bool shift = (key.Shift & ShiftMask) != 0;
    const bool ctrl = (key.Shift & CtrlMask) != 0;
    const bool alt = (key.Shift & AltMask) != 0;
    if (key.Char >= 32 && !ctrl && !alt) return Type(key.Char);
    if (alt) return false;
    const int page = std::max(AreaOf(tb).rows, 1);
    const bool vertical = key.Code == KeyUp || key.Code == rt::KeyDown || key.Code == KeyPageUp ||
                          key.Code == KeyPageDown;
    if (!vertical) m.goalCol = -1;
    switch (key.Code) {
      case KeyLeft: MoveTo(ctrl ? WordLeft(m.caret) : Left(m.caret), shift); return true;
      case KeyRight: MoveTo(ctrl ? WordRight(m.caret) : Right(m.caret), shift); return true;
      case KeyHome: MoveTo(ctrl ? 0 : Home(m.caret), shift); return true;
      case KeyEnd: MoveTo(ctrl ? size() : End(m.caret), shift); return true;
      case KeyUp:
      case rt::KeyDown:
        if (!tb.MultiLine) return false;
        MoveTo(Vertical(m.caret, key.Code == KeyUp ? -1 : 1), shift);
        return true;
      case KeyPageUp:
      case KeyPageDown: {
        if (!tb.MultiLine) return false;
        // The view moves by a page with the caret, as far as the text goes.
        const int step = key.Code == KeyPageUp ? -page : page;
        m.top += step;
        m.top = ClampedTop(m, AreaOf(tb));
        MoveTo(Vertical(m.caret, step), shift);
        return true;
      }
      case KeyInsert:
        if (ctrl) Copy();
        else if (shift) Paste();
        else m.overwrite = !m.overwrite;
        return true;
      case KeyDelete:
        if (shift) Cut();
        else if (m.caret != m.anchor) ReplaceSelection({});
        else if (m.caret < size()) Edit(m.caret, Right(m.caret) - m.caret, {});
        return true;
      case KeyBack:
        if (m.caret != m.anchor) ReplaceSelection({});
        else if (m.caret > 0) { const int p = Left(m.caret); Edit(p, m.caret - p, {}); }
        return true;
      case KeyReturn:
        if (!tb.MultiLine) return false;
        ReplaceSelection("\r\n");
        return true;
      case 'C': if (ctrl) { Copy(); return true; } return false;
      case 'V': if (ctrl) { Paste(); return true; } return false;
      case 'X': if (ctrl) { Cut(); return true; } return false;
      default: return false;
    }
  }
};

}  // namespace

// Typed characters held back go in first, so that whatever looks at the box
// sees them.
static void Flush(const TextBox& tb, TextBox::Impl& m) {
  if (m.typed.empty()) return;
  Sync(tb, m);
  const std::string run = std::move(m.typed);
  m.typed.clear();
  Editor{tb, m}.TypeRun(run);
}

void TextBox::HoldTyping(bool hold) {
  impl_->holding = hold;
  if (!hold) Flush(*this, *impl_);
}

bool TextBox::OnKey(const KeyEvent& key) {
  Impl& m = *impl_;
  if (m.holding) {
    // What Key would type or break the line with, kept for later.
    const bool ctrl = (key.Shift & CtrlMask) != 0;
    const bool alt = (key.Shift & AltMask) != 0;
    const bool typed = key.Char >= 32 && !ctrl && !alt;
    if (typed || (!alt && key.Code == KeyReturn && MultiLine)) {
      m.typed += typed ? static_cast<char>(key.Char) : '\r';
      return true;
    }
  }
  Flush(*this, m);
  Sync(*this, m);
  return Editor{*this, m}.Key(key);
}

void TextBox::Paint(Canvas& canvas, bool focused) const {
  (void)focused;  // the caret shows the focus
  Impl& m = *impl_;
  Flush(*this, m);
  Sync(*this, m);
  const TextBoxArea a = AreaOf(*this);
  const int fg = Enabled ? ForeColor : DarkGrey;
  const int bg = BackColor;
  canvas.FillRect(0, 0, Height, Width, ' ', fg, bg);
  if (a.border) DrawBox(canvas, 0, 0, Height, Width, Line::Single, fg, bg);
  const int selS = SelStart(), selE = SelStart() + SelLength();
  auto put = [&](int row, int col, int pos) {
    const bool sel = pos >= selS && pos < selE;
    canvas.Put(row, col, static_cast<std::uint8_t>(m.buf.At(pos)), sel ? bg : fg, sel ? fg : bg);
  };
  if (MultiLine) {
    const int top = ClampedTop(m, a);
    int i = 0;
    std::string shown;
    m.buf.ForRows(top, a.rows, [&](int s, int e) {
      shown.clear();
      m.buf.AppendTo(shown, s, std::min(e - s, a.cols));
      for (int c = 0; c < static_cast<int>(shown.size()); ++c) {
        const bool sel = s + c >= selS && s + c < selE;
        canvas.Put(a.top + i, a.left + c, static_cast<std::uint8_t>(shown[static_cast<std::size_t>(c)]),
                   sel ? bg : fg, sel ? fg : bg);
      }
      ++i;
    });
    // At the first row the thumb stands at the top of the track however long
    // the text is: it is drawn without laying the text out to its end.
    if (a.barCol >= 0 && a.rows > 0)
      (top == 0 ? ScrollBar{a.top, a.rows, 0, 0} : BarOf(m, a)).Paint(canvas, a.barCol, fg, bg);
  } else if (a.rows > 0) {
    for (int c = 0; c < a.cols && m.hscroll + c < m.buf.Size(); ++c)
      put(a.top, a.left + c, m.hscroll + c);
  }
}

CursorState TextBox::Cursor() const {
  Impl& m = *impl_;
  Flush(*this, m);
  Sync(*this, m);
  const TextBoxArea a = AreaOf(*this);
  int row = 0, col = 0;
  if (MultiLine) {
    row = m.buf.RowOf(m.caret) - ClampedTop(m, a);
    // Before a blank hanging past the edge the caret shows on the last column.
    col = std::min(m.buf.ColumnOf(m.caret), std::max(a.cols - 1, 0));
  } else {
    col = m.caret - m.hscroll;
  }
  CursorState c;
  c.Visible = row >= 0 && row < a.rows && col >= 0 && col < a.cols;
  c.Row = a.top + row;
  c.Col = a.left + col;
  return c;
}

void TextBox::OnMouse(const MouseEvent& ev, int row, int col) {
  Impl& m = *impl_;
  Flush(*this, m);
  Sync(*this, m);
  const TextBoxArea a = AreaOf(*this);
  if (ev.Action == MouseAction::WheelUp || ev.Action == MouseAction::WheelDown) {
    if (!MultiLine) return;
    m.top += ev.Action == MouseAction::WheelUp ? -kWheelRows : kWheelRows;
    m.top = ClampedTop(m, a);
    return;
  }
  if (ev.Action == MouseAction::Release) {
    m.dragging = m.thumbDrag = false;
    return;
  }
  if (ev.Action == MouseAction::Drag && m.thumbDrag) {
    m.top = BarOf(m, a).Dragged(row);
    return;
  }
  if (ev.Action == MouseAction::Press && ev.Button != 1) return;
  if (ev.Action == MouseAction::Drag && !m.dragging) return;
  if (ev.Action == MouseAction::Press && a.barCol >= 0 && col == a.barCol && row >= a.top &&
      row < a.top + a.rows) {
    // The scroll bar: arrows by a row, the track beside the thumb by a page,
    // and the thumb itself is dragged.
    const ScrollBar bar = BarOf(m, a);
    m.thumbDrag = bar.OnThumb(row);
    m.top = bar.Pressed(row, a.rows);
    return;
  }
  int pos = 0;
  if (MultiLine) {
    const int r = m.buf.ClampRow(ClampedTop(m, a) + row - a.top);
    pos = m.buf.PosAt(r, std::max(col - a.left, 0));
  } else {
    pos = std::clamp(m.hscroll + col - a.left, 0, m.buf.Size());
  }
  const bool extend = ev.Action == MouseAction::Drag || (ev.Shift & ShiftMask) != 0;
  if (ev.Action == MouseAction::Press) m.dragging = true;
  m.goalCol = -1;
  Editor{*this, m}.MoveTo(pos, extend);
}

std::unique_ptr<Control> TextBox::Clone() const { return std::make_unique<TextBox>(*this); }

}  // namespace rt
