/*
 * Records print statements in memory, each passing first through one shared step that counts it
 * and may throw.
 */
#include "sys/printer.h"

#include "sys/errors.h"

namespace rt {

namespace {
void Statement(RecordingPrinter& p) {
  ++p.Statements;
  // Thrown before the caller touches Current or Jobs, so a failed statement leaves both unchanged.
  if (p.FailWith != 0) Raise(p.FailWith);
}
}  // namespace

void RecordingPrinter::Print(std::string_view text, bool endLine) {
  Statement(*this);
  Current.append(text);
  if (endLine) Current.push_back('\n');
}

void RecordingPrinter::NewPage() {
  Statement(*this);
  Current.push_back('\f');
}

void RecordingPrinter::EndDoc() {
  Statement(*this);
  Jobs.push_back(Current);
  Current.clear();
}

}  // namespace rt
