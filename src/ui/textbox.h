// The text box: one line or many, with the editing keys people know, a
// selection, one clipboard for the run time, word-wrapped display for a
// multi-line box and a vertical scroll bar. Text is PC bytes; line breaks are
// CR LF as typed, lone CR or LF kept as given.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "term/backend.h"
#include "ui/control.h"

namespace rt {

class TextBox : public Control {
 public:
  TextBox();
  ~TextBox() override;
  TextBox(const TextBox&);

  bool MultiLine = false;
  bool ScrollBars = false;  // vertical
  bool BorderStyle = true;  // single line around it
  // Bytes the box refuses to take from typing or pasting (besides control bytes).
  std::string Refused;

  const std::string& Text() const;  // valid until the text next changes
  // Appends the text to out: one copy, where Text() after an edit first
  // joins the text into one string of its own.
  void AppendTextTo(std::string& out) const;
  // The same for the count bytes from pos (clamped to the text).
  void AppendTextTo(std::string& out, int pos, int count) const;
  int TextLength() const;
  // The text shared, not copied while it is the one SetText gave.
  std::shared_ptr<const std::string> SharedText() const;
  // The text is s, compared where it lies.
  bool TextEquals(std::string_view s) const;
  void SetText(std::string text);  // fires Change when it differs
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int pos);
  void SetSelLength(int len);
  std::string SelText() const;
  // While held, typed characters and Enter are kept and go into the text
  // together when the hold ends, or as soon as anything asks the box about
  // itself: the run time holds the box over the characters of one read, so a
  // paste is one edit, one Change and one frame.
  void HoldTyping(bool hold);

  bool CanFocus() const override { return Visible && Enabled; }
  void Paint(Canvas& canvas, bool focused) const override;
  bool OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& ev, int row, int col) override;
  CursorState Cursor() const override;
  std::unique_ptr<Control> Clone() const override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
