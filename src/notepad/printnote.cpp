// Print: the open day's long date, two empty lines and the note, then a new
// page. Only a printer that does not answer the first line, or a job that
// cannot be sent, is reported.
#include "notepad/notepad.h"
#include "program/printing.h"

void PrintNote(Vesta& v) {
  forms::TForm2& f = *v.Form2;
  rt::Printer& printer = v.app.printer;
  rt::ErrorTrap trap;

  trap.Run([&] { printer.Print(f.Caption); });
  if (ReportPrinterNotResponding(v, trap)) return;
  // Any other failure skips its statement and printing goes on.
  trap.Run([&] { printer.Print(""); });
  trap.Run([&] { printer.Print(""); });
  trap.Run([&] { printer.Print(f.Text1.Text()); });
  trap.Run([&] { printer.NewPage(); });
  SendPrintJob(v);
}
