// The printer faults the user is told of: a printer that does not answer, and
// a job the spooler does not take when it is sent.
#pragma once

#include "program/vesta.h"
#include "sys/errors.h"

// When the trapped statements met a printer that does not answer, says so,
// clears the error and returns true; otherwise leaves the trap as it is.
bool ReportPrinterNotResponding(Vesta& v, rt::ErrorTrap& trap);

// Ends the print job, which sends it. A printer gone since the job began is
// reported as one that does not answer; a job the spooler refuses, with the
// spooler's reason. Any other failure is not reported.
void SendPrintJob(Vesta& v);
