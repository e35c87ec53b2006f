// A form that stays in front of another: a press on the one behind still
// reaches its controls but never brings it over the other, and sending the
// one in front back stops just in front of it.
#include <gtest/gtest.h>

#include "harness.h"

namespace rt::testing {
namespace {

// `back` fills the screen with a button at its top left; `front` is a
// bordered box in the middle that stays in front of it.
struct Pair {
  Harness h;
  std::unique_ptr<Form> back = MakeForm(h.app, 0, 0, 25, 80);
  std::unique_ptr<Form> front = MakeForm(h.app, 5, 20, 10, 40, BorderKind::Fixed, "Front");
  CommandButton& button = back->Add<CommandButton>("B");
  int clicks = 0;
  Pair() {
    button.Top = 0, button.Left = 0, button.Height = 3, button.Width = 8, button.Caption = "Go";
    button.Click = [this] { ++clicks; };
    front->ControlBox = true;
    front->StaysInFrontOf = back.get();
    back->Show();
    front->Show();
  }
  std::vector<Form*> Order() const { return h.app.ZOrder(); }
};

TEST(StaysInFront, APressBehindReachesItsControlButTheFrontStaysOnTop) {
  Pair p;
  p.h.screen.Click(1, 3);  // the button
  p.h.screen.Click(20, 70);  // the back form's bare client area
  p.h.app.Pump();
  EXPECT_EQ(p.clicks, 1);
  EXPECT_EQ(p.Order(), (std::vector<Form*>{p.back.get(), p.front.get()}));
  EXPECT_EQ(p.h.app.ActiveForm(), p.front.get());
  // Showing the back form again keeps it behind too.
  p.back->Show();
  EXPECT_EQ(p.h.app.ActiveForm(), p.front.get());
}

TEST(StaysInFront, SentBackItStopsInFrontOfItsForm) {
  Pair p;
  p.h.screen.Key(KeyF6, CtrlMask);
  p.h.app.Pump();
  EXPECT_EQ(p.Order(), (std::vector<Form*>{p.back.get(), p.front.get()}));
  // A third form is no part of it: it goes behind both, and comes back over both.
  auto other = MakeForm(p.h.app, 2, 2, 5, 10);
  other->Show();
  p.h.screen.Key(KeyF6, CtrlMask);
  p.h.app.Pump();
  EXPECT_EQ(p.Order(), (std::vector<Form*>{other.get(), p.back.get(), p.front.get()}));
  other->Show();
  EXPECT_EQ(p.Order(), (std::vector<Form*>{p.back.get(), p.front.get(), other.get()}));
}

TEST(StaysInFront, OnlyWhileShown) {
  Pair p;
  p.front->Hide();
  p.h.screen.Click(1, 3);
  p.h.app.Pump();
  EXPECT_EQ(p.h.app.ActiveForm(), p.back.get());
  p.front->Show();
  EXPECT_EQ(p.h.app.ActiveForm(), p.front.get());
}

}  // namespace
}  // namespace rt::testing
