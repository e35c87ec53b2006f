#include "program/printing.h"

bool ReportPrinterNotResponding(Vesta& v, rt::ErrorTrap& trap) {
  if (trap.Err != rt::DeviceFault) return false;
  v.app.MsgBox("The printer is not responding.  Is it connected and turned on?");
  trap.Clear();
  return true;
}
