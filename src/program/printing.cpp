#include "program/printing.h"

namespace {
constexpr const char* NotResponding = "The printer is not responding.  Is it connected and turned on?";
}  // namespace

bool ReportPrinterNotResponding(Vesta& v, rt::ErrorTrap& trap) {
  if (trap.Err != rt::DeviceFault) return false;
  v.app.MsgBox(NotResponding);
  trap.Clear();
  return true;
}

void SendPrintJob(Vesta& v) {
  rt::ErrorTrap trap;
  trap.Run([&] { v.app.printer.EndDoc(); });
  if (trap.Err == 0) return;
  if (ReportPrinterNotResponding(v, trap)) return;
  // Until the job is sent the printer seems to take every line; this is the
  // one moment the spooler says no.
  if (!v.app.printer.Refusal.empty()) v.app.MsgBox("The printer refused the job: " + v.app.printer.Refusal);
}
