// The printer on the system's print spooler. The default destination is
// looked up at a job's first statement, so that a missing printer fails there;
// the text is kept and sent as one UTF-8 job at the end.
#include <cups/cups.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/cp437.h"
#include "runtime/errors.h"
#include "runtime/printer.h"

namespace rt {
namespace {

// libcups may ask for a password on the terminal or write diagnostics; the
// screen belongs to the forms, so stderr is parked on /dev/null meanwhile.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

class SpoolerPrinter : public Printer {
 public:
  SpoolerPrinter() { cupsSetPasswordCB2(NoPassword, nullptr); }
  ~SpoolerPrinter() override { Forget(); }

  void Print(std::string_view text, bool endLine) override {
    Begin();
    text_ += Cp437TextToUtf8(text);
    if (endLine) text_ += '\n';
  }
  void NewPage() override {
    Begin();
    text_ += '\f';
  }
  void EndDoc() override {
    if (dest_ == nullptr) return;  // nothing was printed: no job
    const bool sent = Send();
    Forget();
    if (!sent) Raise(DeviceFault);
  }

 private:
  void Begin() {
    if (dest_ != nullptr) return;
    QuietStderr quiet;
    dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest_ == nullptr) Raise(DeviceFault);
  }

  bool Send() {
    QuietStderr quiet;
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest_->name, "VESTA", dest_->num_options, dest_->options);
    if (job <= 0) return false;
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, dest_->name, job, "VESTA", CUPS_FORMAT_TEXT, 1) ==
              HTTP_STATUS_CONTINUE;
    if (ok && !text_.empty())
      ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, text_.data(), text_.size()) == HTTP_STATUS_CONTINUE;
    // The document must be finished even after a failed write, or the
    // connection stays in the middle of a request.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, dest_->name) == IPP_STATUS_OK;
    if (!(ok && finished)) cupsCancelJob2(CUPS_HTTP_DEFAULT, dest_->name, job, 0);
    return ok && finished;
  }

  void Forget() {
    if (dest_ != nullptr) cupsFreeDests(1, dest_);
    dest_ = nullptr;
    text_.clear();
  }

  cups_dest_t* dest_ = nullptr;  // set from the job's first statement to its end
  std::string text_;
};

}  // namespace

std::unique_ptr<Printer> MakeSpoolerPrinter() { return std::make_unique<SpoolerPrinter>(); }

}  // namespace rt
