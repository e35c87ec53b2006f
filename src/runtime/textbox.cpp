/*
 * Holds a text box's string and selection in a heap-allocated Impl that belongs to one box alone;
 * copying and cloning duplicate it.
 */
#include "runtime/textbox.h"

namespace rt {

struct TextBox::Impl {
  std::string text;
  int selStart = 0, selLength = 0;
};

TextBox::TextBox() : Control(ControlKind::TextBox), impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr can delete Impl only where its definition is visible.
TextBox::~TextBox() = default;
TextBox::TextBox(const TextBox& o)
    : Control(o), MultiLine(o.MultiLine), ScrollBars(o.ScrollBars), BorderStyle(o.BorderStyle),
      Refused(o.Refused), impl_(std::make_unique<Impl>(*o.impl_)) {}

const std::string& TextBox::Text() const { return impl_->text; }
// Setting the text already held returns early without calling Change; otherwise Change runs after
// the store, so a handler reads the new text.
void TextBox::SetText(std::string text) {
  if (text == impl_->text) return;
  impl_->text = std::move(text);
  if (Change) Change();
}
int TextBox::SelStart() const { return impl_->selStart; }
int TextBox::SelLength() const { return impl_->selLength; }
void TextBox::SetSelStart(int pos) { impl_->selStart = pos; }
void TextBox::SetSelLength(int len) { impl_->selLength = len; }
std::string TextBox::SelText() const { return {}; }
void TextBox::Paint(Canvas&, bool) const {}
bool TextBox::OnKey(const KeyEvent&) { return false; }
void TextBox::OnMouse(const MouseEvent&, int, int) {}
CursorState TextBox::Cursor() const { return {}; }
std::unique_ptr<Control> TextBox::Clone() const { return std::make_unique<TextBox>(*this); }

}  // namespace rt
