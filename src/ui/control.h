// The control model: every visible thing on a form is a Control with plain
// property fields and std::function events named as the run time's events.
// The run time calls KeyDown before the control acts on a key; a handler that
// sets KeyCode to 0 drops the key.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "term/backend.h"
#include "term/events.h"
#include "term/screen.h"

namespace rt {

class App;
class Form;

enum class ControlKind {
  Form, CommandButton, PictureBox, Frame, OptionButton, Label, Timer, TextBox,
  DriveList, DirList, FileList,
};

class Control {
 public:
  explicit Control(ControlKind kind) : Kind(kind) {}
  virtual ~Control() = default;
  Control(const Control&) = default;  // control arrays copy the designed element
  Control& operator=(const Control&) = delete;

  const ControlKind Kind;
  std::string Name;
  int Index = 0;                    // element number in a control array; 0 outside arrays
  Control* Container = nullptr;     // the form or frame whose inside holds this control

  // Properties. Places are relative to the container's inside.
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  bool Enabled = true;
  bool TabStop = true;
  int TabIndex = 0;
  int BackColor = LightGrey;
  int ForeColor = Black;
  std::string Caption;

  // Events.
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void()> Change;
  std::function<void()> GotFocus;
  std::function<void(int& KeyCode, int Shift)> KeyDown;
  std::function<void(int& KeyAscii)> KeyPress;
  std::function<void(int Button, int Shift, double X, double Y)> MouseDown;

  // Gives this control the keyboard focus (and brings its form forward only
  // if it is already shown).
  void SetFocus();
  Form* ParentForm() const;
  bool HasFocus() const;
  // Visible all the way up to its form.
  bool Shown() const;

  // --- for the run time and for control implementations ---
  virtual bool CanFocus() const { return false; }
  virtual bool IsContainer() const { return false; }
  // The inside of a container, relative to the container's own top-left.
  virtual int InsideTop() const { return 0; }
  virtual int InsideLeft() const { return 0; }
  virtual int InsideRows() const { return Height; }
  virtual int InsideCols() const { return Width; }
  // Draws the control into its own area; `focused` tells whether it has the focus.
  virtual void Paint(Canvas& canvas, bool focused) const = 0;
  // The control's own key handling after KeyDown; true when it used the key.
  virtual bool OnKey(const KeyEvent& key) { (void)key; return false; }
  // A mouse action at (row, col) of the control's area.
  virtual void OnMouse(const MouseEvent& ev, int row, int col) { (void)ev; (void)row; (void)col; }
  // Where the terminal cursor goes while the control has the focus, relative
  // to the control's top-left; the run time hides it where the control is cut off.
  virtual CursorState Cursor() const { return {}; }
  // The access key marked by "&" in the caption, upper case; 0 for none.
  virtual char AccessKey() const;
  // What an access key does (a button clicks, an option selects, a frame
  // focuses its first child...).
  virtual void OnAccessKey();
  // A control that opens over its neighbours (a dropped-down list) is drawn
  // after them and takes the mouse before them while this is true.
  virtual bool OnTop() const { return false; }
  // The focus has gone elsewhere (another control, another form, or its form
  // was hidden): a dropped-down list folds up.
  virtual void OnBlur() {}
  // A copy for a new control-array element.
  virtual std::unique_ptr<Control> Clone() const = 0;

  App* app() const;
};

// Splits "&Quit" into the shown text and the position of the access key (-1).
struct CaptionParts {
  std::string Text;
  int AccessPos = -1;
};
CaptionParts SplitCaption(std::string_view caption);

// The run time's one clipboard (text boxes copy, cut and paste through it).
std::string& Clipboard();

}  // namespace rt
