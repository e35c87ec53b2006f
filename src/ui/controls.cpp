/*
 * Paints the basic controls and turns keys, mouse actions and access keys into their events. Paint
 * methods work in the control's own coordinates and only read its state, while the input methods
 * change that state and then call the handler, if one is set. Focus moves and option groups go
 * through the parent form, whose Controls() is one flat list in which Container tells who belongs
 * together. Printing on a picture box first fits its surface to the current size.
 */
#include "ui/controls.h"

#include <algorithm>

#include "ui/boxes.h"
#include "ui/form.h"

namespace rt {

namespace {

bool Inside(const Control& c, int row, int col) {
  return row >= 0 && row < c.Height && col >= 0 && col < c.Width;
}

}  // namespace

// ---- CommandButton ----

void CommandButton::Paint(Canvas& cv, bool focused) const {
  int fg = Enabled ? ForeColor : DarkGrey, bg = BackColor;
  int inFg = fg, inBg = bg;
  if (pressed_) std::swap(inFg, inBg);  // held down under the mouse
  cv.FillRect(0, 0, Height, Width, ' ', fg, bg);
  // Rounding down gives row 1 for a height of 3 and row 0 for a height of 1 or 2.
  int row = (Height - 1) / 2;
  int text = CaptionWidth(Caption);
  if (Height >= 3 && Width >= 2) {
    cv.FillRect(1, 1, Height - 2, Width - 2, ' ', inFg, inBg);
    DrawBox(cv, 0, 0, Height, Width, focused ? Line::Double : Line::Single, fg, bg);
    int inner = Width - 2;
    // With Width 12 and "&Quit", inner is 10 and text 4, so the caption starts at column 4. The
    // max keeps a caption that is too long at column 1, where DrawCaption cuts it to the inside.
    int col = 1 + std::max(0, (inner - text) / 2);
    DrawCaption(cv, row, col, Caption, inner, inFg, inBg, !Enabled);
  } else {
    // Too low for a box: the caption alone, the focus shown by pointers at its ends.
    int inner = std::max(Width - 2, 0);
    int col = 1 + std::max(0, (inner - text) / 2);
    DrawCaption(cv, row, col, Caption, inner, inFg, inBg, !Enabled);
    if (focused) {
      cv.Put(row, 0, 16, fg, bg);
      cv.Put(row, Width - 1, 17, fg, bg);
    }
  }
}

bool CommandButton::OnKey(const KeyEvent& key) {
  if (!IsKey(key, KeyReturn, '\r') && !IsKey(key, KeySpace, ' ')) return false;
  if (Click) Click();
  return true;
}

void CommandButton::OnMouse(const MouseEvent& ev, int row, int col) {
  if (ev.Button != 1) return;
  if (ev.Action == MouseAction::Press) {
    pressed_ = true;
  } else if (ev.Action == MouseAction::Release) {
    // A click needs both the press and the release on this button. The flag is cleared before the
    // handler runs, so a repaint from within Click shows the button up again.
    bool click = pressed_ && Inside(*this, row, col);
    pressed_ = false;
    if (click && Click) Click();
  } else if (ev.Action == MouseAction::Drag) {
    // stays pressed; a release outside does not click
  }
}

void CommandButton::OnAccessKey() {
  SetFocus();
  if (Click) Click();
}

// ---- PictureBox ----

void PictureBox::Sync() {
  // Height, Width and BorderStyle are plain fields that can change without notice, so each use of
  // the surface from this class's own methods measures again. A bordered 5 x 20 box gets a surface
  // of 3 x 18.
  int b = BorderStyle ? 1 : 0;
  Output.Resize(Height - 2 * b, Width - 2 * b);
  Output.ForeColor = ForeColor;
}

void PictureBox::Cls() {
  Sync();
  Output.Cls();
}

void PictureBox::Print(std::string_view text, bool endLine) {
  Sync();
  Output.Print(text, endLine);
}

void PictureBox::Paint(Canvas& cv, bool) const {
  cv.FillRect(0, 0, Height, Width, ' ', ForeColor, BackColor);
  int b = BorderStyle ? 1 : 0;
  if (b) DrawBox(cv, 0, 0, Height, Width, Line::Single, ForeColor, BackColor);
  // Paint is const and cannot call Sync, so the surface may still have an older size. Taking the
  // smaller of both keeps the loops inside the surface and inside the border.
  int rows = std::min(Output.Rows(), Height - 2 * b), cols = std::min(Output.Cols(), Width - 2 * b);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Surface::Glyph& g = Output.At(r, c);
      // Cells never printed on keep the fill from above. Text printed without a background of its
      // own takes the BackColor of the moment, so changing that property also recolours old text.
      if (g.Printed) cv.Put(r + b, c + b, g.Ch, g.Fg, g.Bg == Surface::NoBack ? BackColor : g.Bg);
    }
}

void PictureBox::OnMouse(const MouseEvent& ev, int row, int col) {
  int b = BorderStyle ? 1 : 0;
  if (ev.Action == MouseAction::Press) {
    // X is the column and Y the row, both counted from the inside; with a border, a press on the
    // top left corner reports -1, -1.
    if (MouseDown) MouseDown(ev.Button, ev.Shift, col - b, row - b);
  } else if (ev.Action == MouseAction::Release) {
    // The second click of a double click gives DblClick instead.
    if (ev.Button == 1 && ev.Clicks == 1 && Inside(*this, row, col) && Click) Click();
  }
}

std::unique_ptr<Control> PictureBox::Clone() const {
  // The copy constructor brings the designed properties along, but also the printed text, which
  // has to be wiped.
  auto c = std::make_unique<PictureBox>(*this);
  c->Output.Cls();  // a new element starts blank
  return c;
}

// ---- Frame ----

void Frame::Paint(Canvas& cv, bool) const {
  cv.FillRect(0, 0, Height, Width, ' ', ForeColor, BackColor);
  DrawBox(cv, 0, 0, Height, Width, Line::Single, ForeColor, BackColor);
  // The caption starts at column 2 and may use Width - 4 cells, which leaves the corners alone. At
  // Width 10 it fills columns 2 to 7 at most, the closing blank lands on 8 and the corner stays at
  // 9.
  if (!Caption.empty() && Width > 4) {
    cv.Put(0, 1, ' ', ForeColor, BackColor);
    int n = DrawCaption(cv, 0, 2, Caption, Width - 4, ForeColor, BackColor, !Enabled);
    cv.Put(0, 2 + n, ' ', ForeColor, BackColor);
  }
}

void Frame::OnAccessKey() {
  if (Form* f = ParentForm())
    if (Control* c = f->FirstFocusable(this)) c->SetFocus();
}

// ---- OptionButton ----

void OptionButton::Select() {
  if (Form* f = ParentForm())
    for (const auto& c : f->Controls())
      if (c.get() != this && c->Kind == ControlKind::OptionButton && c->Container == Container)
        static_cast<OptionButton&>(*c).Value = false;
  Value = true;
  if (Click) Click();
}

void OptionButton::Paint(Canvas& cv, bool focused) const {
  int fg = Enabled ? ForeColor : DarkGrey, bg = BackColor;
  cv.FillRect(0, 0, Height, Width, ' ', fg, bg);
  cv.Put(0, 0, '(', fg, bg);
  cv.Put(0, 1, Value ? 7 : ' ', fg, bg);
  cv.Put(0, 2, ')', fg, bg);
  // The focused option shows its caption in reverse.
  int cfg = focused ? bg : fg, cbg = focused ? fg : bg;
  DrawCaption(cv, 0, 4, Caption, Width - 4, cfg, cbg, !Enabled);
}

bool OptionButton::OnKey(const KeyEvent& key) {
  if (IsKey(key, KeySpace, ' ')) {
    Select();
    return true;
  }
  int step = 0;
  if (key.Code == KeyUp || key.Code == KeyLeft) step = -1;
  // The rt:: is needed because inside the class the plain name KeyDown means the event member
  // inherited from Control.
  if (key.Code == rt::KeyDown || key.Code == KeyRight) step = 1;
  if (step == 0) return false;
  Form* f = ParentForm();
  if (!f) return true;
  std::vector<OptionButton*> group;
  // This button is taken in even if it is hidden or disabled, so that the search below finds it;
  // the others must be shown and enabled.
  for (const auto& c : f->Controls())
    if (c->Kind == ControlKind::OptionButton && c->Container == Container &&
        (c.get() == this || (c->Shown() && c->Enabled)))
      group.push_back(static_cast<OptionButton*>(c.get()));
  std::stable_sort(group.begin(), group.end(),
                   [](const OptionButton* a, const OptionButton* b) { return a->TabIndex < b->TabIndex; });
  auto it = std::find(group.begin(), group.end(), this);
  int n = static_cast<int>(group.size());
  int i = static_cast<int>(it - group.begin());
  // The double modulo wraps at both ends: from i = 0 with step -1 and n = 3 it gives 2, the last
  // button.
  OptionButton* next = group[static_cast<std::size_t>(((i + step) % n + n) % n)];
  if (next == this) return true;
  // Focus moves first, so that the Click handler fired by Select already finds it on the new
  // button.
  next->SetFocus();
  next->Select();
  return true;
}

void OptionButton::OnMouse(const MouseEvent& ev, int row, int col) {
  if (ev.Action == MouseAction::Release && ev.Button == 1 && Inside(*this, row, col)) Select();
}

CursorState OptionButton::Cursor() const { return {true, 0, 1}; }

// ---- Label ----

namespace {

// Word-wraps a caption (keeping its "&" marks) into lines of at most `width` shown cells.
std::vector<std::string> WrapCaption(std::string_view caption, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  std::string line;
  int shown = 0;
  std::size_t i = 0;
  auto flush = [&] {
    lines.push_back(line);
    line.clear();
    shown = 0;
  };
  while (i < caption.size()) {
    if (caption[i] == '\r' || caption[i] == '\n') {
      // A carriage return followed by a line feed counts as one break.
      if (caption[i] == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n') ++i;
      ++i;
      flush();
      continue;
    }
    // The next word with the blanks before it.
    std::size_t j = i;
    while (j < caption.size() && caption[j] == ' ') ++j;
    std::size_t k = j;
    while (k < caption.size() && caption[k] != ' ' && caption[k] != '\r' && caption[k] != '\n') ++k;
    std::string_view word = caption.substr(j, k - j);
    int blanks = static_cast<int>(j - i), len = CaptionWidth(word);
    // The test on shown keeps an overlong first word from pushing out an empty line. The blanks
    // before a wrapped word are dropped, so the new line starts with the word.
    if (shown > 0 && shown + blanks + len > width) {
      flush();
      blanks = 0;
    }
    line.append(static_cast<std::size_t>(blanks), ' ');
    line.append(word);
    shown += blanks + len;
    i = k;
  }
  // A break at the very end adds no further line, while an empty caption still yields one empty
  // line.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void Label::Paint(Canvas& cv, bool) const {
  int fg = Enabled ? ForeColor : DarkGrey, bg = BackColor;
  cv.FillRect(0, 0, Height, Width, ' ', fg, bg);
  int b = BorderStyle ? 1 : 0;
  if (b) DrawBox(cv, 0, 0, Height, Width, Line::Single, fg, bg);
  int width = Width - 2 * b;
  std::vector<std::string> lines = WrapCaption(Caption, width);
  for (int r = 0; r < static_cast<int>(lines.size()) && r < Height - 2 * b; ++r) {
    const std::string& line = lines[static_cast<std::size_t>(r)];
    int len = CaptionWidth(line), col = 0;
    // Lengths are taken without the marks. A line of 4 cells in a width of 10 starts at column 6
    // when right-aligned and at 3 when centred; the max below catches lines that are too long.
    if (Align == Alignment::Right) col = width - len;
    if (Align == Alignment::Center) col = (width - len) / 2;
    DrawCaption(cv, r + b, b + std::max(col, 0), line, width, fg, bg, !Enabled);
  }
}

void Label::OnAccessKey() {
  if (Form* f = ParentForm())
    if (Control* c = f->NextTabStop(this)) c->SetFocus();
}

}  // namespace rt
