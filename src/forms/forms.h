// The seven forms of the calendar, each built from its layout table
// (forms/layouts.cpp) with its controls reachable by their design names.
#pragma once

#include <memory>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/layout.h"
#include "ui/lists.h"
#include "ui/textbox.h"

namespace forms {

// The layout tables.
const rt::FormDesign& Form1Design();
const rt::FormDesign& Form2Design();
const rt::FormDesign& Form3Design();  // Form4 is the same but for its captions and place
const rt::FormDesign& Form4Design();
const rt::FormDesign& Form5Design();
const rt::FormDesign& Form6Design();
const rt::FormDesign& Form7Design();

// A form whose constructor fills it from its layout table. The typed forms
// below derive from it, so their controls exist before any member binds one
// by name, and the members may stand in any order.
struct LaidOutForm : rt::Form {
  LaidOutForm(rt::App& app, const rt::FormDesign& design);
};

// Month view.
struct TForm1 : LaidOutForm {
  explicit TForm1(rt::App& app);
  rt::Frame& Frame1;
  rt::ControlArray<rt::PictureBox> Picture1;  // element 1 designed; 2-42 loaded at start-up
  rt::CommandButton &Command1, &Command2, &Command3, &Command4, &Command5, &Command6, &Command7;
};

// Notepad.
struct TForm2 : LaidOutForm {
  explicit TForm2(rt::App& app);
  rt::TextBox& Text1;
  rt::Frame &Frame1, &Frame2;
  rt::OptionButton &Option5, &Option6, &Option7, &Option8;
  rt::CommandButton &Command1, &Command2, &Command3, &Command4, &Command5, &Command6, &Command7;
};

// Half-year views (Form3: January-June, Form4: July-December).
struct TYearForm : LaidOutForm {
  TYearForm(rt::App& app, const rt::FormDesign& design);
  rt::CommandButton &Command1, &Command2, &Command3, &Command4, &Command5, &Command6;
};
using TForm3 = TYearForm;
using TForm4 = TYearForm;

// Help forms (Form5: month view, Form6: Notepad).
struct THelpForm : LaidOutForm {
  THelpForm(rt::App& app, const rt::FormDesign& design);
  rt::CommandButton& Command1;
};
using TForm5 = THelpForm;
using TForm6 = THelpForm;

// Notepad disk file access. Label1 shows SampleCaption while the form browses
// files; saving puts other texts there for a while.
inline constexpr const char* SampleCaption = "Sample Contents of Selected File";
struct TForm7 : LaidOutForm {
  explicit TForm7(rt::App& app);
  rt::DriveList& Drive1;
  rt::DirList& Dir1;
  rt::FileList& File1;
  rt::CommandButton &Command1, &Command2, &Command3;
  rt::TextBox &Text1, &Text2;
  rt::Label& Label1;
  rt::Timer& Timer1;
};

// Whether a pointing device is usable: asked once, at start-up.
bool PointerPresent(rt::App& app);

}  // namespace forms
