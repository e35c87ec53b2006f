// The typed forms: each is built from its layout table (LaidOutForm), then
// binds the controls by their design names.
#include "forms/forms.h"

#include <stdexcept>
#include <string>

namespace forms {

namespace {

// Looks for element 1 of the array first and then for a control of that name without an index. A
// missing name throws std::invalid_argument, and a control of another kind makes the reference
// cast throw std::bad_cast, so the caller never gets a null to test for.
rt::PictureBox& DesignedElement(const rt::Form& form, std::string_view name) {
  rt::Control* c = form.Find(name, 1);
  if (!c) c = form.Find(name);
  if (!c) throw std::invalid_argument("no control array element " + std::string(name));
  return dynamic_cast<rt::PictureBox&>(*c);
}

}  // namespace

// Runs in the base part of each typed form, so BuildForm has filled the form before a derived
// initializer asks for a control by name. Called from a derived constructor's body it would come
// too late for the reference members.
LaidOutForm::LaidOutForm(rt::App& app, const rt::FormDesign& design) : rt::Form(app) {
  rt::BuildForm(*this, design);
}

TForm1::TForm1(rt::App& app)
    : LaidOutForm(app, Form1Design()),
      Frame1(Get<rt::Frame>("Frame1")),
      Command1(Get<rt::CommandButton>("Command1")),
      Command2(Get<rt::CommandButton>("Command2")),
      Command3(Get<rt::CommandButton>("Command3")),
      Command4(Get<rt::CommandButton>("Command4")),
      Command5(Get<rt::CommandButton>("Command5")),
      Command6(Get<rt::CommandButton>("Command6")),
      Command7(Get<rt::CommandButton>("Command7")) {
  // Picture1 is a member object, not a reference, so it can start without elements and take the
  // designed control here under index 1.
  Picture1.Adopt(1, DesignedElement(*this, "Picture1"));
}

TForm2::TForm2(rt::App& app)
    : LaidOutForm(app, Form2Design()),
      Text1(Get<rt::TextBox>("Text1")),
      Frame1(Get<rt::Frame>("Frame1")),
      Frame2(Get<rt::Frame>("Frame2")),
      Option5(Get<rt::OptionButton>("Option5")),
      Option6(Get<rt::OptionButton>("Option6")),
      Option7(Get<rt::OptionButton>("Option7")),
      Option8(Get<rt::OptionButton>("Option8")),
      Command1(Get<rt::CommandButton>("Command1")),
      Command2(Get<rt::CommandButton>("Command2")),
      Command3(Get<rt::CommandButton>("Command3")),
      Command4(Get<rt::CommandButton>("Command4")),
      Command5(Get<rt::CommandButton>("Command5")),
      Command6(Get<rt::CommandButton>("Command6")),
      Command7(Get<rt::CommandButton>("Command7")) {}

// Serves two layouts, so the table passed in must hold Command1 to Command6; both tables from
// MakeYearForm do.
TYearForm::TYearForm(rt::App& app, const rt::FormDesign& design)
    : LaidOutForm(app, design),
      Command1(Get<rt::CommandButton>("Command1")),
      Command2(Get<rt::CommandButton>("Command2")),
      Command3(Get<rt::CommandButton>("Command3")),
      Command4(Get<rt::CommandButton>("Command4")),
      Command5(Get<rt::CommandButton>("Command5")),
      Command6(Get<rt::CommandButton>("Command6")) {}

THelpForm::THelpForm(rt::App& app, const rt::FormDesign& design)
    : LaidOutForm(app, design), Command1(Get<rt::CommandButton>("Command1")) {}

// The references are bound once and cannot be reseated. The names are plain strings that the
// compiler does not check, so renaming a row in MakeForm7 needs the same change here.
TForm7::TForm7(rt::App& app)
    : LaidOutForm(app, Form7Design()),
      Drive1(Get<rt::DriveList>("Drive1")),
      Dir1(Get<rt::DirList>("Dir1")),
      File1(Get<rt::FileList>("File1")),
      Command1(Get<rt::CommandButton>("Command1")),
      Command2(Get<rt::CommandButton>("Command2")),
      Command3(Get<rt::CommandButton>("Command3")),
      Text1(Get<rt::TextBox>("Text1")),
      Text2(Get<rt::TextBox>("Text2")),
      Label1(Get<rt::Label>("Label1")),
      Timer1(Get<rt::Timer>("Timer1")) {}

}  // namespace forms
