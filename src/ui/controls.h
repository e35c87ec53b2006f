// The basic controls: command button, picture box, frame, option button,
// label, timer, and control arrays. Text boxes and the file-system lists have
// headers of their own.
#pragma once

#include <map>

#include "ui/control.h"
#include "ui/surface.h"

namespace rt {

// A 3-row box with its caption centred; Enter or Space clicks it.
class CommandButton : public Control {
 public:
  CommandButton() : Control(ControlKind::CommandButton) {}
  bool CanFocus() const override { return Visible && Enabled; }
  void Paint(Canvas& canvas, bool focused) const override;
  bool OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& ev, int row, int col) override;
  void OnAccessKey() override;
  std::unique_ptr<Control> Clone() const override { return std::make_unique<CommandButton>(*this); }

 private:
  bool pressed_ = false;
};

// A rectangle that keeps what is printed on it.
class PictureBox : public Control {
 public:
  PictureBox() : Control(ControlKind::PictureBox) {}
  bool BorderStyle = false;  // a single line around it
  Surface Output;            // sized to the inside on first use and on resize
  void Cls();
  void Print(std::string_view text, bool endLine = true);
  int& CurrentX() { Sync(); return Output.CurrentX; }
  int& CurrentY() { Sync(); return Output.CurrentY; }

  bool CanFocus() const override { return Visible && Enabled && TabStop; }
  void Paint(Canvas& canvas, bool focused) const override;
  void OnMouse(const MouseEvent& ev, int row, int col) override;
  std::unique_ptr<Control> Clone() const override;

 private:
  void Sync();  // sizes the surface to the inside and takes ForeColor
};

// A box line with its caption in the top line; holds other controls.
class Frame : public Control {
 public:
  Frame() : Control(ControlKind::Frame) {}
  bool IsContainer() const override { return true; }
  int InsideTop() const override { return 1; }
  int InsideLeft() const override { return 1; }
  int InsideRows() const override { return Height - 2; }
  int InsideCols() const override { return Width - 2; }
  void Paint(Canvas& canvas, bool focused) const override;
  void OnAccessKey() override;  // focuses its first focusable child
  std::unique_ptr<Control> Clone() const override { return std::make_unique<Frame>(*this); }
};

// Exclusive within its container; Space or a click selects it, arrows move
// within the group.
class OptionButton : public Control {
 public:
  OptionButton() : Control(ControlKind::OptionButton) {}
  bool Value = false;
  // Selects this button and clears the others of its container (fires Click).
  void Select();
  bool CanFocus() const override { return Visible && Enabled; }
  void Paint(Canvas& canvas, bool focused) const override;
  bool OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& ev, int row, int col) override;
  void OnAccessKey() override { SetFocus(); Select(); }
  CursorState Cursor() const override;
  std::unique_ptr<Control> Clone() const override { return std::make_unique<OptionButton>(*this); }
};

enum class Alignment { Left, Right, Center };

class Label : public Control {
 public:
  Label() : Control(ControlKind::Label) {}
  Alignment Align = Alignment::Left;
  bool BorderStyle = false;
  void Paint(Canvas& canvas, bool focused) const override;
  void OnAccessKey() override;  // focuses the next control in tab order
  std::unique_ptr<Control> Clone() const override { return std::make_unique<Label>(*this); }
};

// Fires Timer every Interval milliseconds while Enabled and Interval > 0.
class Timer : public Control {
 public:
  Timer() : Control(ControlKind::Timer) { Visible = false; TabStop = false; }
  int Interval = 0;
  std::function<void()> TimerEvent;  // the Timer event
  void Paint(Canvas&, bool) const override {}
  std::unique_ptr<Control> Clone() const override { return std::make_unique<Timer>(*this); }
  // The run time's bookkeeping: when the next tick is due (0: not armed).
  std::int64_t DueAt = 0;
  int ArmedInterval = 0;
};

// A control array: elements addressed by index; its events pass the index first.
template <class T>
class ControlArray {
 public:
  std::function<void(int Index)> Click;
  std::function<void(int Index)> DblClick;
  std::function<void(int Index, int& KeyCode, int Shift)> KeyDown;
  std::function<void(int Index, int Button, int Shift, double X, double Y)> MouseDown;

  T& operator[](int index) { return *elements_.at(index); }
  const T& operator[](int index) const { return *elements_.at(index); }
  int Count() const { return static_cast<int>(elements_.size()); }

  // Registers an element (the designed one, or one made by Load).
  void Adopt(int index, T& element) {
    element.Index = index;
    elements_[index] = &element;
    element.Click = [this, index] { if (Click) Click(index); };
    element.DblClick = [this, index] { if (DblClick) DblClick(index); };
    element.KeyDown = [this, index](int& code, int shift) { if (KeyDown) KeyDown(index, code, shift); };
    element.MouseDown = [this, index](int button, int shift, double x, double y) {
      if (MouseDown) MouseDown(index, button, shift, x, y);
    };
  }

 private:
  std::map<int, T*> elements_;
};

}  // namespace rt
