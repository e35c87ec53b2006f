/*
 * Gives each form slot a maker that builds its form on `app` and passes it to the matching
 * WireForm function before returning it, so the slot gets a form already wired. The makers capture
 * `this`, so the Vesta must stay at its address for as long as a slot may call one.
 */
#include "program/vesta.h"

#include "files/files.h"
#include "help/help.h"
#include "month/month.h"
#include "notepad/notepad.h"
#include "year/year.h"

Vesta::Vesta(rt::App& a) : app(a) {
  Form1.SetMaker([this] {
    auto f = std::make_unique<forms::TForm1>(app);
    WireForm1(*this, *f);
    return f;
  });
  Form2.SetMaker([this] {
    auto f = std::make_unique<forms::TForm2>(app);
    WireForm2(*this, *f);
    return f;
  });
  Form3.SetMaker([this] {
    // The design is fetched when the maker runs, not when it is set.
    auto f = std::make_unique<forms::TForm3>(app, forms::Form3Design());
    WireForm3(*this, *f);
    return f;
  });
  Form4.SetMaker([this] {
    auto f = std::make_unique<forms::TForm4>(app, forms::Form4Design());
    WireForm4(*this, *f);
    return f;
  });
  Form5.SetMaker([this] {
    auto f = std::make_unique<forms::TForm5>(app, forms::Form5Design());
    WireForm5(*this, *f);
    return f;
  });
  Form6.SetMaker([this] {
    auto f = std::make_unique<forms::TForm6>(app, forms::Form6Design());
    WireForm6(*this, *f);
    return f;
  });
  Form7.SetMaker([this] {
    auto f = std::make_unique<forms::TForm7>(app);
    WireForm7(*this, *f);
    return f;
  });
}
