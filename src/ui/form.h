// Forms: a window with an optional border and title, a client area that keeps
// what is printed on it, and the controls placed inside. A form is created
// when its FormSlot loads it, shown and hidden without blocking, and unloaded
// from its window menu.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/controls.h"
#include "ui/surface.h"

namespace rt {

enum class BorderKind { None, Sizable, Fixed };  // none; single line, sizable; double line, fixed
enum class WindowState { Normal, Minimized, Maximized };

class Form : public Control {
 public:
  explicit Form(App& app);
  ~Form() override;

  // Design place and size (Left, Top, Width, Height) are the Control fields.
  BorderKind Border = BorderKind::Fixed;
  bool ControlBox = false;
  bool MinButton = false;
  bool MaxButton = false;
  WindowState State = WindowState::Normal;
  // While both are shown, this form stays in front of that one: a press on
  // that one still reaches its controls but brings it no further forward than
  // just behind this one, and this one is sent back no further than just in
  // front of it.
  Form* StaysInFrontOf = nullptr;

  std::function<void()> Load;       // runs once, when the form is first used
  std::function<void()> Unloading;  // runs when the form is unloaded (its window menu's Close)
  std::function<void()> Resize;     // runs after the user minimised, maximised or restored it
  // Runs after an event that left this form on top again (another form hidden
  // or sent back, a message box answered), so that it can set its focus right.
  std::function<void()> Activate;

  // Print surface of the client area.
  Surface Output;
  void Cls();
  void Print(std::string_view text, bool endLine = true);
  int& CurrentX();
  int& CurrentY();

  void Show();    // without blocking; on top and active
  void Hide();    // keeps contents
  void Unload();  // leaves the screen; the FormSlot's next Load re-creates it
  bool IsShown() const { return shown_; }
  bool IsUnloaded() const { return unloaded_; }

  // The outer rectangle on the screen for the current window state, and the
  // client area inside the border.
  Canvas::Rect OuterRect() const;
  Canvas::Rect ClientRect() const;

  Control* ActiveControl = nullptr;

  // Controls: created in the form, owned by it, found by name (and index).
  template <class T>
  T& Add(std::string name, Control* container = nullptr) {
    auto c = std::make_unique<T>();
    T& ref = *c;
    ref.Name = std::move(name);
    ref.Container = container ? container : this;
    controls_.push_back(std::move(c));
    return ref;
  }
  Control* Find(std::string_view name, int index = 0) const;
  template <class T>
  T& Get(std::string_view name, int index = 0) const {
    return dynamic_cast<T&>(*FindOrThrow(name, index));
  }
  // Loads a new control-array element as a hidden copy of element 1.
  template <class T>
  T& LoadElement(ControlArray<T>& array, int index) {
    auto c = array[1].Clone();
    T& ref = static_cast<T&>(*c);
    ref.Visible = false;
    controls_.push_back(std::move(c));
    array.Adopt(index, ref);
    return ref;
  }
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

  // Where each shown control lies on the screen, in painting order (later
  // ones cover earlier ones): its whole area and the part of it that is seen.
  struct Placed {
    Control* Ctl;
    Canvas::Rect Area, Clip;
  };
  std::vector<Placed> Placement() const;
  // The topmost shown control whose visible part holds the screen cell.
  Control* ControlAt(int row, int col) const;
  // Tab order: the next (or previous) shown control that can take the focus
  // with its tab stop on, after `from` (nullptr: from the start), wrapping.
  Control* NextTabStop(const Control* from, bool backward = false) const;
  // The first control in tab order that can take the focus (one with its tab
  // stop on if there is one) among `within`'s descendants (nullptr: the whole form).
  Control* FirstFocusable(const Control* within = nullptr) const;
  // The screen area of a control of this form, shown or not.
  Canvas::Rect ScreenArea(const Control& c) const;

  // Control overrides: a form is the container of its client area.
  bool IsContainer() const override { return true; }
  int InsideTop() const override;
  int InsideLeft() const override;
  int InsideRows() const override;
  int InsideCols() const override;
  void Paint(Canvas& canvas, bool focused) const override;
  std::unique_ptr<Control> Clone() const override;

  App& Owner;

 private:
  friend class App;
  enum class TitlePart { None, Border, ControlBox, MinButton, MaxButton };
  TitlePart TitleAt(int row, int col) const;  // what the screen cell of the frame holds
  void SyncOutput();  // sizes Output to the largest client area the form can have
  int iconSlot_ = 0;  // place in the row of minimised forms
  WindowState restoreTo_ = WindowState::Normal;  // the state before it was minimised
  bool framing_ = false;  // being moved or sized from the keyboard: its frame stands out
  Control* FindOrThrow(std::string_view name, int index) const;
  std::vector<std::unique_ptr<Control>> controls_;
  bool shown_ = false;
  bool unloaded_ = false;
};

// Hands an unloaded form to its app, which deletes it after the current event.
void RetireForm(std::unique_ptr<Form> form);

// Where a form lives between uses. Load() creates it (layout and handlers)
// and runs its Load event when it is not loaded; after an Unload the next
// Load creates it afresh. Reading a form through * or -> never loads it: it
// must be loaded then (std::logic_error otherwise), so every place that may
// bring a form into being says so.
template <class F>
class FormSlot {
 public:
  using Maker = std::function<std::unique_ptr<F>()>;
  FormSlot() = default;
  explicit FormSlot(Maker make) : make_(std::move(make)) {}
  void SetMaker(Maker make) { make_ = std::move(make); }

  F& Load() {
    if (form_ && form_->IsUnloaded()) Retire();
    if (!form_) {
      form_ = make_();
      if (form_->Load) form_->Load();
    }
    return *form_;
  }
  // Loads the form if need be and shows it.
  F& Show() {
    F& f = Load();
    f.Show();
    return f;
  }

  F& operator*() const { return Checked(); }
  F* operator->() const { return &Checked(); }
  bool Loaded() const { return form_ && !form_->IsUnloaded(); }
  // The form if it is loaded, without loading it.
  F* IfLoaded() { return Loaded() ? form_.get() : nullptr; }

 private:
  F& Checked() const {
    if (!Loaded()) throw std::logic_error("a form was used before it was loaded");
    return *form_;
  }
  // Hands the old object to the app for deletion after the current event.
  void Retire() { RetireForm(std::move(form_)); }
  Maker make_;
  std::unique_ptr<F> form_;
};

}  // namespace rt
