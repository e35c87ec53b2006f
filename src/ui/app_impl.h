// The inside of App, private to ui/. The loop (app.cpp) keeps the forms,
// timers, focus, z-order and mouse capture; two modes take the keys and the
// mouse from it while they are open, each in a file of its own:
//   Boxes  the modal message boxes (msgbox.cpp)
//   Menu   a form's window menu, its keyboard move and size, and the window
//          state changes that the menu and the title bar share (winmenu.cpp)
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/app.h"

namespace rt {

class TextBox;

struct App::Impl {
  App& app;
  explicit Impl(App& a) : app(a), menu(*this) {}

  // ---- the open message boxes (msgbox.cpp) ----
  struct Boxes {
    struct Box {
      std::string text;
      std::vector<std::string> lines;
      std::vector<std::string> captions;  // the buttons, left to right
      int focus = 0;                      // the button Enter presses
      int pressed = -1;                   // the button held down under the mouse
      std::optional<int> chosen;          // the button that answered the box
      Canvas::Rect rect;
      std::vector<Canvas::Rect> buttons;  // screen areas, as captions
    };
    // Wraps the text and places the box and its buttons on the screen.
    static void LayOut(Box& b);
    bool Empty() const { return open.empty(); }
    void Key(const KeyEvent& k);      // for the innermost box
    void Mouse(const MouseEvent& m);  // for the innermost box
    void Paint(Grid& g) const;        // every open box, the innermost on top
    std::vector<Box*> open;           // the innermost last
  } boxes;

  // ---- the window menu and keyboard move and size (winmenu.cpp) ----
  struct Menu {
    Impl& loop;
    explicit Menu(Impl& l) : loop(l) {}
    // True while the menu is open or a form is being moved or sized: the
    // keys and the mouse come here.
    bool Busy() const { return form != nullptr || mode != Mode::None; }
    void Open(Form& f);
    void Key(const KeyEvent& k);
    void Mouse(const MouseEvent& m);
    void Paint(Grid& g) const;
    // The form being moved or sized (its frame stands out).
    bool Framing(const Form& f) const { return mode != Mode::None && modeForm == &f; }
    void Forget(const Form& f);  // the form left the screen

    // Window state changes, from the menu and from the title bar's buttons.
    void SetState(Form& f, WindowState state);
    void Minimise(Form& f);
    void Unminimise(Form& f);

   private:
    enum class Mode { None, Move, Size };
    bool Enabled(const Form& f, int item) const;
    Canvas::Rect Rect() const;
    void Choose(Form& f, int item);
    void ModeKey(const KeyEvent& k);
    Form* form = nullptr;  // the form whose menu is open
    int sel = 0;
    Mode mode = Mode::None;
    Form* modeForm = nullptr;
    Canvas::Rect modeStart;
  } menu;

  // ---- the loop (app.cpp) ----
  std::vector<Form*> forms;                          // every live form, in the order made
  std::vector<std::unique_ptr<Control>> graveyard;   // deleted after the current event
  int depth = 0;                                     // handlers running now
  Control* lastFocus = nullptr;                      // the focus after the last event
  Form* lastActive = nullptr;                        // the form on top after the last event, none under a box

  // The mouse: the press that the next release belongs to.
  Form* captureForm = nullptr;
  Control* captureCtl = nullptr;
  bool captureClient = false;
  int captureClicks = 1;
  bool hasLastPress = false;
  Millis lastPressAt = 0;
  int lastRow = 0, lastCol = 0, lastButton = 0;

  // Runs a handler; an error it does not trap is shown in a message box.
  template <class F>
  void Guarded(F&& f);
  void Finish();
  // A form that is on top again is told once, after the event that put it
  // there; a message box over it counts as another form.
  void NoteActivation();

  std::vector<Timer*> Timers();
  std::optional<Millis> ArmTimers();
  void FireTimers();

  enum class Step { Go, Idle, Ended };
  Step StepOnce();

  void Raise(Form& f);
  void Lower(Form& f);

  void Key(const KeyEvent& k);
  static Control* AccessKeyOwner(const Form& f, char letter);
  // Characters that came together: the keys each stands for, with the text
  // box that has the focus held so that what it types goes in as one edit.
  void TypeRun(std::string text);
  TextBox* TypingBox() const;
  // The characters of that event not yet given as keys. A loop run inside a
  // handler on the way (a message box's) takes them one key at a time, as it
  // would have taken the keys of the read.
  std::string run;
  std::size_t runAt = 0;

  void Mouse(MouseEvent m);
  Form* FormAt(int row, int col) const;
  static void Deliver(Form& f, Control& c, MouseEvent m);
  void Press(MouseEvent m);
  void Release(MouseEvent m);
  void Forget(Form& f);
};

}  // namespace rt
