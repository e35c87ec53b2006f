/*
 * Counts a run before its hook, which thus sees itself counted.
 */
#include "sys/shell.h"

namespace rt {

void RecordingShell::Run() {
  ++Runs;
  if (Hook) Hook();
}

}  // namespace rt
