/*
 * Ties a control to its form and app by walking the Container pointers, and parses the ampersand
 * marks in captions. SetFocus and HasFocus reach the app through ParentForm, so on a control
 * outside any form they do nothing or answer false. AccessKey uses the same SplitCaption as the
 * drawing code.
 */
#include "ui/control.h"

#include <cctype>

#include "ui/app.h"
#include "ui/form.h"

namespace rt {

Form* Control::ParentForm() const {
  const Control* c = this;
  while (c && c->Kind != ControlKind::Form) c = c->Container;
  return const_cast<Form*>(static_cast<const Form*>(c));
}

App* Control::app() const {
  Form* f = ParentForm();
  return f ? &f->Owner : nullptr;
}

void Control::SetFocus() {
  if (App* a = app()) a->Focus(*this);
}

bool Control::HasFocus() const {
  App* a = app();
  return a && a->Focused() == this;
}

bool Control::Shown() const {
  for (const Control* c = this; c; c = c->Container) {
    // The form answers with IsShown; its own Visible field is not consulted.
    if (c->Kind == ControlKind::Form) return static_cast<const Form*>(c)->IsShown();
    if (!c->Visible) return false;
  }
  return false;
}

char Control::AccessKey() const {
  CaptionParts p = SplitCaption(Caption);
  if (p.AccessPos < 0) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(p.Text[static_cast<std::size_t>(p.AccessPos)])));
}

void Control::OnAccessKey() {
  if (CanFocus()) SetFocus();
}

// "Save && &Quit" gives "Save & Quit" with AccessPos 7. Only the first mark counts, and an
// ampersand at the very end is shown as it is.
CaptionParts SplitCaption(std::string_view caption) {
  CaptionParts p;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      // "&&" shows one ampersand and marks nothing.
      if (caption[i] != '&' && p.AccessPos < 0) p.AccessPos = static_cast<int>(p.Text.size());
    }
    p.Text.push_back(caption[i]);
  }
  return p;
}

std::string& Clipboard() {
  static std::string text;
  return text;
}

}  // namespace rt
