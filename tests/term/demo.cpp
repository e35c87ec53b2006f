// A tiny program on the real terminal: a form with a picture box, two option
// buttons in a frame and two command buttons. The smoke test drives it in tmux.
// An optional argument names a file the end hook writes when a signal ends it.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "ui/app.h"
#include "ui/form.h"
#include "sys/printer.h"
#include "sys/shell.h"
#include "term/terminal.h"

// Builds one form of controls on the terminal backend, wires them to callbacks and hands control
// to the app's event loop. A click or key ends up in a lambda that prints a line into the picture
// box, so the picture shows which events arrived; Quit ends the app instead. The terminal, printer
// and shell are declared before the app that is given them, so they are destroyed after it. The
// callbacks capture locals of main by reference, which works because Run is called while those
// locals still exist.
int main(int argc, char** argv) {
  std::unique_ptr<rt::Backend> terminal;
  try {
    // MakeTerminal throws when the terminal type cannot be used, so this comes first and the
    // reason goes to stderr before any app or form exists.
    terminal = rt::MakeTerminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
  }
  rt::RecordingPrinter printer;
  rt::RecordingShell shell;
  rt::App app(*terminal, printer, shell);
  app.FillChar = ' ';
  app.FillFore = rt::LightGrey;
  app.FillBack = rt::Black;
  const std::string endFile = argc > 1 ? argv[1] : "";
  app.EndHook = [&] {
    if (!endFile.empty()) std::ofstream(endFile) << "end hook ran\n";
  };

  rt::Form form(app);
  form.Top = 2;
  form.Left = 5;
  form.Height = 16;
  form.Width = 60;
  form.Border = rt::BorderKind::Fixed;
  form.Caption = "Demo";
  form.BackColor = rt::LightGrey;
  form.ForeColor = rt::Black;

  auto& picture = form.Add<rt::PictureBox>("Picture1");
  picture.Top = 1, picture.Left = 2, picture.Height = 6, picture.Width = 40;
  picture.BorderStyle = true;
  picture.BackColor = rt::Blue;
  picture.ForeColor = rt::Yellow;
  picture.TabStop = false;

  auto& frame = form.Add<rt::Frame>("Frame1");
  frame.Top = 8, frame.Left = 2, frame.Height = 4, frame.Width = 20;
  frame.Caption = "Colour";
  auto& red = form.Add<rt::OptionButton>("Option1", &frame);
  red.Top = 0, red.Left = 1, red.Height = 1, red.Width = 16, red.Caption = "&Red", red.TabIndex = 2;
  auto& green = form.Add<rt::OptionButton>("Option2", &frame);
  green.Top = 1, green.Left = 1, green.Height = 1, green.Width = 16, green.Caption = "&Green", green.TabIndex = 3;

  // Added after the option buttons, yet the command buttons hold TabIndex 0 and 1, ahead of the
  // options' 2 and 3.
  auto& hello = form.Add<rt::CommandButton>("Command1");
  hello.Top = 1, hello.Left = 45, hello.Height = 3, hello.Width = 12, hello.Caption = "&Hello", hello.TabIndex = 0;
  auto& quit = form.Add<rt::CommandButton>("Command2");
  quit.Top = 5, quit.Left = 45, quit.Height = 3, quit.Width = 12, quit.Caption = "&Quit", quit.TabIndex = 1;

  hello.Click = [&] { picture.Print("Hello from the run time"); };
  red.Click = [&] { picture.Print("Red chosen"); };
  green.Click = [&] { picture.Print("Green chosen"); };
  quit.Click = [&] { app.End(); };
  form.MouseDown = [&](int, int, double x, double y) {
    picture.Print("Click at " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
  };

  form.Show();
  // These are bytes of the PC character set, not UTF-8: 0x10 and 0x01 are glyphs here, not control
  // codes, and 0xC9 and 0xBB are double-line box corners.
  picture.Print("Ready. \x10 \xC9\xCD\xBB \x01");
  app.Run();
  return 0;
}
