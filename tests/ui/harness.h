// A run time on the headless screen with a recording printer and shell, and
// helpers to read the screen back.
#pragma once

#include <string>

#include "ui/app.h"
#include "term/headless.h"
#include "sys/printer.h"
#include "sys/shell.h"
#include "support/screen.h"

namespace rt::testing {

struct Harness {
  Headless screen;
  RecordingPrinter printer;
  RecordingShell shell;
  App app{screen, printer, shell};

  Harness() {
    app.FillChar = ' ';
    app.FillFore = LightGrey;
    app.FillBack = Black;
  }
  // Columns [col, col + n) of a screen row, and the foreground and
  // background of its cells as "fb fb ..." (support/screen.h).
  std::string Text(int row, int col, int n) const { return vtest::Text(screen.Screen(), row, col, n); }
  std::string Colors(int row, int col, int n) const { return vtest::Colors(screen.Screen(), row, col, n); }
};

// A form owned by the test.
inline std::unique_ptr<Form> MakeForm(App& app, int top, int left, int rows, int cols,
                                      BorderKind border = BorderKind::None, std::string caption = "") {
  auto f = std::make_unique<Form>(app);
  f->Top = top;
  f->Left = left;
  f->Height = rows;
  f->Width = cols;
  f->Border = border;
  f->Caption = std::move(caption);
  return f;
}

// A full-screen form with one command button at its top left, shown and
// focused: Enter clicks it.
struct OneButton {
  Harness h;
  std::unique_ptr<Form> f = MakeForm(h.app, 0, 0, 25, 80);
  CommandButton& b = f->Add<CommandButton>("B");
  std::string log;
  OneButton() {
    b.Top = 0, b.Left = 0, b.Height = 3, b.Width = 8, b.Caption = "Go";
    f->Show();
  }
};

// Row text with the PC box characters shown as ASCII, so expected rows read
// like the picture: + corners, - and = lines, | and H sides.
inline std::string Ascii(std::string s) {
  for (char& ch : s) {
    switch (static_cast<unsigned char>(ch)) {
      case 218: case 191: case 192: case 217: case 201: case 187: case 200: case 188: ch = '+'; break;
      case 196: ch = '-'; break;
      case 205: ch = '='; break;
      case 179: ch = '|'; break;
      case 186: ch = 'H'; break;
      case 7: ch = '*'; break;
      case 240: ch = '#'; break;
      case 24: ch = '^'; break;
      case 25: ch = 'v'; break;
      case 18: ch = '%'; break;
      default: break;
    }
  }
  return s;
}

}  // namespace rt::testing
