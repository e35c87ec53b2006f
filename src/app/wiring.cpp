/*
 * Gives each of the seven forms in a Vesta a maker: a closure that builds the form on the shared
 * rt::App and connects its handlers before handing it over. Forms 3 to 6 also take a design
 * object. MakeVesta creates the state first and registers the makers second.
 */
#include "app/wiring.h"

#include "files/files.h"
#include "help/help.h"
#include "month/month.h"
#include "notepad/notepad.h"
#include "year/year.h"

namespace {

void InstallFormMakers(Vesta& v) {
  rt::App& app = v.app;
  v.Form1.SetMaker([&v, &app] {
    auto f = std::make_unique<forms::TForm1>(app);
    WireForm1(v, *f);
    HoldMonthViewForNotepad(v, *f);
    return f;
  });
  v.Form2.SetMaker([&v, &app] {
    auto f = std::make_unique<forms::TForm2>(app);
    WireForm2(v, *f);
    return f;
  });
  v.Form3.SetMaker([&v, &app] {
    auto f = std::make_unique<forms::TForm3>(app, forms::Form3Design());
    WireForm3(v, *f);
    return f;
  });
  v.Form4.SetMaker([&v, &app] {
    auto f = std::make_unique<forms::TForm4>(app, forms::Form4Design());
    WireForm4(v, *f);
    return f;
  });
  v.Form5.SetMaker([&v, &app] {
    auto f = std::make_unique<forms::TForm5>(app, forms::Form5Design());
    WireForm5(v, *f);
    return f;
  });
  v.Form6.SetMaker([&v, &app] {
    auto f = std::make_unique<forms::TForm6>(app, forms::Form6Design());
    WireForm6(v, *f);
    return f;
  });
  v.Form7.SetMaker([&v, &app] {
    auto f = std::make_unique<forms::TForm7>(app);
    WireForm7(v, *f);
    return f;
  });
}

}  // namespace

std::unique_ptr<Vesta> MakeVesta(rt::App& app) {
  // The closures keep references to the Vesta and the app. Returning the pointer leaves the Vesta
  // at its address, and the app must outlive it.
  auto v = std::make_unique<Vesta>(app);
  InstallFormMakers(*v);
  return v;
}
