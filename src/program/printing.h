// The one printer fault the user is told of: a printer that does not answer.
#pragma once

#include "program/vesta.h"
#include "sys/errors.h"

// When the trapped statements met a printer that does not answer, says so,
// clears the error and returns true; otherwise leaves the trap as it is.
bool ReportPrinterNotResponding(Vesta& v, rt::ErrorTrap& trap);
