// Form layouts as data: one row a control, with the columns of a design table.
// BuildForm creates the form and its controls from such a table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/form.h"

namespace rt {

// Settings words, separated by blanks or commas:
//   hidden, disabled, "tabstop off", selected, "back N", "text N",
//   multiline, vscroll, border, "pattern *.*", "align left|right|center",
//   array (the control is element 1 of a control array).
struct ControlDesign {
  std::string Name;
  ControlKind Kind;
  std::string Container;  // "" for the form, else a frame's name
  int Row = 0, Col = 0, Height = 0, Width = 0;
  std::string Caption;
  int TabIndex = 0;
  std::string Settings;
};

struct FormDesign {
  std::string Name;
  int Row = 0, Col = 0, Height = 0, Width = 0;
  BorderKind Border = BorderKind::None;
  std::string Caption;
  bool ControlBox = false, MinButton = false, MaxButton = false;
  int Back = LightGrey, Fore = Black;
  std::vector<ControlDesign> Controls;
};

// Fills `form` (a fresh Form or a subclass) with the design. Throws
// std::invalid_argument on an unknown setting or container.
void BuildForm(Form& form, const FormDesign& design);

}  // namespace rt
