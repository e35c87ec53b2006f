// The printer: lines of PC text, new page, end of job. A printer that cannot
// take the job throws RuntimeError(25) at the first print statement. Ending
// the job sends it: a printer gone meanwhile throws 25 again; a spooler that
// refuses the job throws 57 (device I/O error) and says why in Refusal.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Printer {
 public:
  virtual ~Printer() = default;
  virtual void Print(std::string_view text, bool endLine = true) = 0;  // PC bytes
  virtual void NewPage() = 0;                                          // a form feed
  virtual void EndDoc() = 0;                                           // sends the job
  // The spooler's reason (PC text) for refusing the job the last EndDoc
  // sent; "" when it took it or no spooler was asked.
  std::string Refusal;
};

// For tests: keeps what was printed; can fail like a printer that is off.
class RecordingPrinter : public Printer {
 public:
  void Print(std::string_view text, bool endLine = true) override;
  void NewPage() override;
  void EndDoc() override;
  int FailWith = 0;                // when non-zero, every statement throws this error
  std::string Current;             // the job being built
  std::vector<std::string> Jobs;   // finished jobs (Current at each EndDoc)
  int Statements = 0;              // statements received, failed ones included
};

// The system's print spooler (CUPS), as UTF-8 text.
std::unique_ptr<Printer> MakeSpoolerPrinter();
// The same through the client library of that file name, loaded at a job's
// first statement; one that cannot be loaded fails it as a missing printer does.
std::unique_ptr<Printer> MakeSpoolerPrinter(const char* library);

}  // namespace rt
