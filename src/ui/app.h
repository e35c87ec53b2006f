// The run time's centre: the forms in z-order, the event loop that calls one
// handler at a time, focus and access keys, timers, the clipboard, modal
// message boxes, printing a form's image, and the shell hand-over. After each
// event every shown form is composed back to front into a fresh grid, and the
// backend writes what changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "term/backend.h"
#include "ui/form.h"
#include "sys/printer.h"
#include "sys/shell.h"

namespace rt {

class App {
 public:
  App(Backend& backend, Printer& printer, Shell& shell);
  ~App();

  Backend& backend;
  Printer& printer;
  Shell& shell;

  // The area behind all forms.
  std::uint8_t FillChar = 176;
  int FillFore = LightGrey;
  int FillBack = Blue;

  // Runs the event loop until End() (or, headless, until the script is used
  // up); returns at once after End().
  void Run();
  // The same as Run, under the name the headless tests read best.
  void Pump();
  void End() { ended_ = true; }
  bool Ended() const { return ended_; }

  // One timer on the wall clock, for what falls due at a time of day rather
  // than after an interval: UntilDue says how long until then (0 or less:
  // now), Tick runs then. The loop asks again at every turn, so between events
  // it sleeps until the time is due.
  struct WallTimer {
    std::function<Millis()> UntilDue;
    std::function<void()> Tick;
  };
  WallTimer WallClock;

  // Called in the loop (never in a signal handler) when the terminal went away
  // or the process was asked to end: the program saves there. The loop then ends.
  std::function<void()> EndHook;

  // Work that start-up leaves until the first frame is out: Run does it once,
  // right after its first drawing and before the first event.
  std::function<void()> AfterFirstFrame;

  // A modal box with the text wrapped to fit and its buttons below; returns
  // the button chosen. One OK button: Enter, Esc, Space or a click on it.
  // OK and Cancel: Tab or an arrow key moves between them, Enter or Space
  // presses the one with the focus (OK at first), Esc is Cancel, a click
  // presses either.
  enum class Buttons { Ok, OkCancel };
  enum class Answer { Ok, Cancel };
  Answer MsgBox(std::string_view text, Buttons buttons = Buttons::Ok);
  // Every message box text shown, in order (tests read it).
  std::vector<std::string> MessageLog;
  // The text of the box open now, if any.
  const std::string* OpenMessage() const;
  // Headless: called when a modal loop finds the script used up, with the box
  // text; it may script more events (then return true). Otherwise the box is
  // answered with OK, as it is when the program ends while it is open.
  std::function<bool(const std::string& text)> OnModalIdle;

  // Prints the image of a form (its rows as shown, maximised or not) as lines
  // of text. Printer errors propagate (RuntimeError).
  void PrintForm(const Form& form);
  // Hides the screen, runs the shell, takes the screen back and redraws.
  void RunShell();

  bool PointerUsable() { return backend.HasPointer(); }
  Millis Now() { return backend.Now(); }

  // Forms, bottom to top; the last shown is on top and active.
  const std::vector<Form*>& ZOrder() const { return zorder_; }
  Form* ActiveForm() const { return zorder_.empty() ? nullptr : zorder_.back(); }
  Control* Focused() const;

  // The screen as it would be shown now.
  Grid Compose() const;
  // Composes and presents now (the loop does this after each event).
  void Refresh();

  // --- for forms and controls ---
  void ShowForm(Form& f);
  void HideForm(Form& f);
  void UnloadForm(Form& f);
  void FormCreated(Form& f);
  void FormDestroyed(Form& f);
  void Retire(std::unique_ptr<Control> dead);  // deleted after the current event
  void Focus(Control& c);
  void Dispatch(const Event& ev);  // one event, as the loop does

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<Form*> zorder_;
  bool ended_ = false;
};

}  // namespace rt
