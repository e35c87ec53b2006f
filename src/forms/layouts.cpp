// The seven form layouts as data. One row a control:
//   name, kind, container, row, col, height, width, caption, tab index, settings.
// Places are relative to the container's inside; every form and control not
// given otherwise is black on light grey.
#include "forms/forms.h"

namespace forms {

namespace {

using K = rt::ControlKind;
using B = rt::BorderKind;

// Frame1 takes columns 0 to 71 and the buttons columns 72 to 78, in two stacks: rows 2 to 10 and,
// after a blank row 11, rows 12 to 23. Tab order follows the index and not the row: Quit is the
// last row but has index 2, right after the frame and the picture.
rt::FormDesign MakeForm1() {
  rt::FormDesign d{"Form1", 0, 0, 25, 80, B::None, "Form1", false, false, false, rt::LightGrey, rt::Black, {}};
  d.Controls = {
      {"Frame1",   K::Frame,         "",       2,     0,  22, 72, "",       0, "text 9"},
      {"Picture1", K::PictureBox,    "Frame1", 0,     1,  4,  10, "",       1, "array"},
      {"Command4", K::CommandButton, "",       2,     72, 3,  7,  "&Next",  5, ""},
      {"Command5", K::CommandButton, "",       5,     72, 3,  7,  "&Back",  6, ""},
      {"Command3", K::CommandButton, "",       8,     72, 3,  7,  "&Year",  4, ""},
      {"Command2", K::CommandButton, "",       12,    72, 3,  7,  "&Print", 3, ""},
      {"Command7", K::CommandButton, "",       15,    72, 3,  7,  "&Shell", 8, ""},
      {"Command6", K::CommandButton, "",       18,    72, 3,  7,  "&Help",  7, ""},
      {"Command1", K::CommandButton, "",       21,    72, 3,  7,  "&Quit",  2, ""},
  };
  // The hidden "Options" menu is left out: it can never be opened.
  return d;
}

// With one cell of border on each side the inside is 22 by 55. Text1 fills the 55 columns, the two
// frames fill them as 27 + 1 + 27, and the last button ends at 49 + 6 = 55, so widening one
// control means moving its neighbours.
rt::FormDesign MakeForm2() {
  rt::FormDesign d{"Form2", 2, 13, 24, 57, B::Fixed, "Form2", true, false, false, rt::LightGrey, rt::Black, {}};
  // In each frame the selected option keeps its tab stop and the other has it off, so Tab lands on
  // the current choice. To change a default, move both settings together.
  d.Controls = {
      {"Text1",    K::TextBox,       "",       0,  0,  16, 55, "",                       4,  "multiline vscroll border"},
      {"Frame1",   K::Frame,         "",       16, 0,  3,  27, "Only for current year?", 5,  ""},
      {"Option5",  K::OptionButton,  "Frame1", 0,  1,  1,  9,  "Yes",                    6,  "selected"},
      {"Option6",  K::OptionButton,  "Frame1", 0,  12, 1,  9,  "No",                     7,  "tabstop off"},
      {"Frame2",   K::Frame,         "",       16, 28, 3,  27, "Display Note?",          8,  ""},
      {"Option7",  K::OptionButton,  "Frame2", 0,  0,  1,  9,  "Yes",                    9,  "tabstop off"},
      {"Option8",  K::OptionButton,  "Frame2", 0,  11, 1,  9,  "No",                     10, "selected"},
      {"Command2", K::CommandButton, "",       19, 1,  3,  7,  "C&Lear",                 1,  ""},
      {"Command3", K::CommandButton, "",       19, 8,  3,  7,  "&Undo",                  2,  ""},
      {"Command4", K::CommandButton, "",       19, 15, 3,  7,  "&Print",                 3,  ""},
      {"Command7", K::CommandButton, "",       19, 23, 3,  10, "&File",                  13, ""},
      {"Command6", K::CommandButton, "",       19, 34, 3,  7,  "&Help",                  12, ""},
      {"Command1", K::CommandButton, "",       19, 41, 3,  8,  "&Cancel",                0,  ""},
      {"Command5", K::CommandButton, "",       19, 49, 3,  6,  "&OK",                    11, ""},
  };
  return d;
}

// The half-year forms differ only in place, size and the caption of Command1.
rt::FormDesign MakeYearForm(const char* name, int col, int width, const char* display) {
  // The form's own caption is left empty; only the caption of Command1 comes from the caller. Both
  // halves share the button columns, whatever width is passed. Tab order starts at Command1, jumps
  // to Exit and then runs leftwards through +10, Next and Prev to -10.
  rt::FormDesign d{name, 2, col, 23, width, B::Sizable, "", true, true, true, rt::LightGrey, rt::Black, {}};
  d.Controls = {
      {"Command6", K::CommandButton, "", 20, 9,  3, 6,  "&-10",  5, ""},
      {"Command4", K::CommandButton, "", 20, 16, 3, 6,  "&Prev", 4, ""},
      {"Command1", K::CommandButton, "", 20, 28, 3, 20, display, 0, ""},
      {"Command3", K::CommandButton, "", 20, 54, 3, 6,  "&Next", 3, ""},
      {"Command5", K::CommandButton, "", 20, 61, 3, 6,  "&+10",  2, ""},
      {"Command2", K::CommandButton, "", 20, 71, 3, 6,  "&Exit", 1, ""},
  };
  return d;
}

rt::FormDesign MakeForm5() {
  rt::FormDesign d{"Form5", 3, 5, 25, 80, B::None, "HELP", false, false, false, rt::LightGrey, rt::Black, {}};
  d.Controls = {
      {"Command1", K::CommandButton, "", 21, 69, 3, 8, "Exit", 0, ""},
  };
  return d;
}

rt::FormDesign MakeForm6() {
  rt::FormDesign d{"Form6", 3, 15, 17, 63, B::Sizable, "Form6", true, true, true, rt::LightGrey, rt::Black, {}};
  // The button is placed at row 20, column 68, which lies beyond the design size of 17 by 63, so
  // its place counts on the form being shown larger than designed.
  d.Controls = {
      {"Command1", K::CommandButton, "", 20, 68, 3, 8, "EXIT", 0, ""},
  };
  return d;
}

// Rows 0 to 5 stay free of visible controls for the six lines that the form's Load prints, the
// first of them blank. The lists start at row 6, so a longer instruction text needs them moved
// down.
rt::FormDesign MakeForm7() {
  rt::FormDesign d{"Form7", 2, 1, 25, 79, B::None, "NOTEPAD Disk File Access", false, false, false,
                   rt::LightGrey, rt::Black, {}};
  // Text1 and Text2 share the corner 8, 43: Text2 starts hidden, and name mode hides the one and
  // shows the other. Tab visits Dir1, File1 and Drive1, plus Text2 while it is visible, since the
  // other controls have their tab stop off. Label1 starts with the same constant that the timer
  // puts back after a save.
  d.Controls = {
      {"Drive1",   K::DriveList,     "", 6,  2,  1,  18, "",                                 2, ""},
      {"Dir1",     K::DirList,       "", 7,  2,  18, 17, "",                                 0, ""},
      {"File1",    K::FileList,      "", 6,  20, 19, 22, "",                                 1, "pattern *.*"},
      {"Label1",   K::Label,         "", 6,  44, 2,  33, SampleCaption,                      7, "back 9, text 0, align left"},
      {"Text1",    K::TextBox,       "", 8,  43, 11, 35, "",                                 6, "multiline vscroll border, tabstop off"},
      {"Text2",    K::TextBox,       "", 8,  43, 3,  34, "",                                 8, "border hidden"},
      {"Command1", K::CommandButton, "", 19, 43, 3,  22, "&Save Notepad to file",            3, "tabstop off"},
      {"Command2", K::CommandButton, "", 22, 43, 3,  22, "&Add file to Notepad",             4, "tabstop off"},
      {"Command3", K::CommandButton, "", 19, 65, 6,  13, "&Exit",                            5, "tabstop off"},
      {"Timer1",   K::Timer,         "", 0,  0,  0,  0,  "",                                 0, ""},
  };
  return d;
}

}  // namespace

// The table is built at the first call and kept until the program ends, so the returned reference
// stays valid and later calls cost no rebuild. The other design functions work the same way.
const rt::FormDesign& Form1Design() {
  static const rt::FormDesign d = MakeForm1();
  return d;
}
const rt::FormDesign& Form2Design() {
  static const rt::FormDesign d = MakeForm2();
  return d;
}
const rt::FormDesign& Form3Design() {
  // The button names the half year that the other form shows. Column 15 plus width 65 ends at
  // column 80, while Form4 ends at 8 + 70 = 78.
  static const rt::FormDesign d = MakeYearForm("Form3", 15, 65, "&Display July-Dec");
  return d;
}
const rt::FormDesign& Form4Design() {
  static const rt::FormDesign d = MakeYearForm("Form4", 8, 70, "&Display Jan-June");
  return d;
}
const rt::FormDesign& Form5Design() {
  static const rt::FormDesign d = MakeForm5();
  return d;
}
const rt::FormDesign& Form6Design() {
  static const rt::FormDesign d = MakeForm6();
  return d;
}
const rt::FormDesign& Form7Design() {
  static const rt::FormDesign d = MakeForm7();
  return d;
}

}  // namespace forms
