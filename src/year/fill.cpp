// FillYearView: prints the twelve month panes of CurYear on the two
// half-year forms, six to a form.
#include <string>

#include "core/dates.h"
#include "core/round.h"
#include "sys/onebased.h"
#include "year/year.h"

namespace {

// Where a pane's first line is printed on its form.
struct PaneSlot {
  int X, Y;
};

const rt::Array1<PaneSlot, 6>& PaneSlots() {
  static const rt::Array1<PaneSlot, 6> slots = [] {
    rt::Array1<PaneSlot, 6> s;
    s[1] = {3, 1};
    s[2] = {29, 1};
    s[3] = {54, 1};
    s[4] = {3, 11};
    s[5] = {29, 11};
    s[6] = {54, 11};
    return s;
  }();
  return slots;
}

constexpr int PaneWidth = 19;

// The month name centred in the pane's first line, blanks to its width. The
// keyboard's pane has the whole line on the highlight's background.
void PrintName(Vesta& v, rt::Form& form, int month, const PaneSlot& at) {
  form.CurrentX() = at.X;
  form.CurrentY() = at.Y;
  const std::string name = core::Format(core::DateSerial(v.CurYear, month, 1), "MMMM");
  const int lead = core::RoundHalfEven((PaneWidth - static_cast<int>(name.size())) / 2.0);
  std::string line = std::string(static_cast<std::size_t>(lead), ' ') + name;
  line.resize(PaneWidth, ' ');
  if (v.MousePresent == 0 && month == v.PaneMonth) form.Output.TextBack = rt::BrightWhite;
  form.Print(line);
  form.Output.TextBack = rt::Surface::NoBack;
}

forms::TYearForm& HalfOf(Vesta& v, int month) { return month <= 6 ? *v.Form3 : *v.Form4; }
const PaneSlot& SlotOf(int month) { return PaneSlots()[static_cast<std::size_t>((month - 1) % 6 + 1)]; }

void PrintPane(Vesta& v, rt::Form& form, int month, const PaneSlot& at) {
  const core::DaySerial first = core::DateSerial(v.CurYear, month, 1);
  form.Caption = core::Format(first, "yyyy");

  PrintName(v, form, month, at);

  form.Print("");
  form.CurrentX() = at.X;
  form.Print("S  M  T  W  T  F  S");
  form.CurrentX() = at.X;

  const int weekday = core::Weekday(first);
  const int length = core::MonthDays(v.CurYear, month);

  for (int w = 1; w < weekday; ++w) form.Print("   ", false);
  int slot = weekday;
  for (int d = 1; d <= length; ++d) {
    const std::string digits = std::to_string(d);
    form.Print(digits + (d < 10 ? "  " : " "), false);
    if (slot == 7) {
      form.Print("");
      form.CurrentX() = at.X;
      slot = 1;
    } else {
      ++slot;
    }
  }
}

}  // namespace

void FillYearView(Vesta& v) {
  forms::TForm3& first = *v.Form3;
  // Form3's Load event fills both halves: that first fill makes Form4.
  forms::TForm4& second = v.Form4.Load();
  first.Cls();
  second.Cls();
  const auto& slots = PaneSlots();
  for (int s = 1; s <= 6; ++s) PrintPane(v, first, s, slots[static_cast<std::size_t>(s)]);
  for (int s = 1; s <= 6; ++s) PrintPane(v, second, s + 6, slots[static_cast<std::size_t>(s)]);
}

void PrintPaneName(Vesta& v, int month) {
  if (month < 1 || month > 12) return;
  PrintName(v, HalfOf(v, month), month, SlotOf(month));
}
