// The month view's commands that leave the grid as it is: Print, Year and Shell.
#include "month/commands.h"

#include "month/month.h"
#include "program/printing.h"
#include "sys/errors.h"
#include "year/year.h"

std::array<rt::CommandButton*, 7> CommandButtons(forms::TForm1& f) {
  return {&f.Command1, &f.Command2, &f.Command3, &f.Command4, &f.Command5, &f.Command6, &f.Command7};
}

// The form's image without its buttons, then a form feed to end the page.
void PrintMonthView(Vesta& v) {
  forms::TForm1& f = *v.Form1;
  rt::ErrorTrap trap;
  for (rt::CommandButton* b : CommandButtons(f)) trap.Run([&] { b->Visible = false; });
  trap.Run([&] { v.app.PrintForm(f); });
  for (rt::CommandButton* b : CommandButtons(f)) trap.Run([&] { b->Visible = true; });
  if (ReportPrinterNotResponding(v, trap)) return;
  // Any other printer error is not reported, but for a job that is refused.
  trap.Run([&] { v.app.printer.NewPage(); });
  SendPrintJob(v);
}

// The year view always opens on the month view's year, the keyboard's pane
// on its month.
void OpenYearView(Vesta& v) {
  v.YearChanged = 0;
  v.PaneMonth = v.CurMonth;
  v.Form3.Load().State = rt::WindowState::Maximized;
  v.Form4.Load().State = rt::WindowState::Maximized;
  FillYearView(v);
  v.Form3->Show();
}

// The month view comes back as it was: the grid keeps its cells, the two
// lines above it are printed again.
void RunShell(Vesta& v) {
  forms::TForm1& f = *v.Form1;
  rt::Control* focused = v.app.Focused();
  f.Hide();
  v.app.RunShell();
  f.Cls();
  PrintMonthTitle(v);
  PrintWeekdayHeader(v);
  f.Show();
  if (focused && focused->ParentForm() == &f) focused->SetFocus();
}
