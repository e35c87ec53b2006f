// The printer on the system's print spooler. The default destination is
// looked up at a job's first statement, so that a missing printer fails there;
// the text is kept and sent as one UTF-8 job at the end. The client library is
// loaded only then: linked in, it and the libraries it needs would cost every
// start-up several milliseconds of loading for a command few people use.
#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

#include "sys/cp437.h"
#include "sys/errors.h"
#include "sys/printer.h"

namespace rt {
namespace {

// libcups may ask for a password on the terminal or write diagnostics; the
// screen belongs to the forms, so stderr is parked on /dev/null meanwhile.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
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

// The spooler's UTF-8 text as PC text for a message box; a character the PC
// set lacks, or a byte that is no UTF-8, shows as '?'.
std::string PcText(const char* utf8) {
  std::string out;
  if (utf8 == nullptr) return out;
  const iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  std::string_view in(utf8);
  while (!in.empty()) {
    unsigned char u[4];
    char* from = const_cast<char*>(in.data());
    std::size_t fromLeft = in.size();
    char* to = reinterpret_cast<char*>(u);
    std::size_t toLeft = sizeof u;
    // One character at a time: the output has room for exactly one.
    const std::size_t r = iconv(cd, &from, &fromLeft, &to, &toLeft);
    if (toLeft == 0) {
      const char32_t c = u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<char32_t>(u[3]) << 24);
      const std::optional<std::uint8_t> pc = c >= 32 ? UnicodeToCp437(c) : std::nullopt;
      out += pc ? static_cast<char>(*pc) : '?';
      in.remove_prefix(in.size() - fromLeft);
    } else if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += '?';  // not UTF-8, or cut short
      in.remove_prefix(1);
    } else {
      break;
    }
  }
  iconv_close(cd);
  return out;
}

const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// The few client calls used, found in the library loaded at run time. The
// library stays loaded to the end of the process once it has been used.
struct Cups {
  decltype(&cupsSetPasswordCB2) SetPasswordCB2 = nullptr;
  decltype(&cupsGetNamedDest) GetNamedDest = nullptr;
  decltype(&cupsFreeDests) FreeDests = nullptr;
  decltype(&cupsCreateJob) CreateJob = nullptr;
  decltype(&cupsStartDocument) StartDocument = nullptr;
  decltype(&cupsWriteRequestData) WriteRequestData = nullptr;
  decltype(&cupsFinishDocument) FinishDocument = nullptr;
  decltype(&cupsCancelJob2) CancelJob2 = nullptr;
  decltype(&cupsLastError) LastError = nullptr;
  decltype(&cupsLastErrorString) LastErrorString = nullptr;

  // False when the library or one of the calls is not there.
  bool Load(const char* library) {
    void* lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    const bool all = Find(lib, SetPasswordCB2, "cupsSetPasswordCB2") && Find(lib, GetNamedDest, "cupsGetNamedDest") &&
                     Find(lib, FreeDests, "cupsFreeDests") && Find(lib, CreateJob, "cupsCreateJob") &&
                     Find(lib, StartDocument, "cupsStartDocument") &&
                     Find(lib, WriteRequestData, "cupsWriteRequestData") &&
                     Find(lib, FinishDocument, "cupsFinishDocument") && Find(lib, CancelJob2, "cupsCancelJob2") &&
                     Find(lib, LastError, "cupsLastError") && Find(lib, LastErrorString, "cupsLastErrorString");
    if (!all) {
      dlclose(lib);
      *this = Cups{};
    }
    return all;
  }

 private:
  template <class F>
  static bool Find(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
  }
};

class SpoolerPrinter : public Printer {
 public:
  explicit SpoolerPrinter(const char* library) : library_(library) {}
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
    Refusal.clear();
    if (dest_ == nullptr) return;  // nothing was printed: no job
    ipp_status_t status = IPP_STATUS_OK;
    std::string reason;
    const bool sent = Send(status, reason);
    Forget();
    if (sent) return;
    // A scheduler that went away since the first statement (the client
    // library says so as an internal error with the system's reason) is a
    // printer that does not answer; anything else is the spooler's answer.
    if (status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) Raise(DeviceFault);
    Refusal = reason.empty() ? "The spooler gave no reason." : reason;
    Raise(DeviceIOError);
  }

 private:
  void Begin() {
    if (dest_ != nullptr) return;
    QuietStderr quiet;
    if (cups_.GetNamedDest == nullptr && !cups_.Load(library_.c_str())) Raise(DeviceFault);
    cups_.SetPasswordCB2(NoPassword, nullptr);
    dest_ = cups_.GetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest_ == nullptr) Raise(DeviceFault);
  }

  // On failure `status` and `reason` keep what the first failing call said;
  // the calls after it, the cancel among them, have answers of their own.
  bool Send(ipp_status_t& status, std::string& reason) {
    QuietStderr quiet;
    auto failed = [&] {
      status = cups_.LastError();
      reason = PcText(cups_.LastErrorString());
    };
    const int job = cups_.CreateJob(CUPS_HTTP_DEFAULT, dest_->name, "VESTA", dest_->num_options, dest_->options);
    if (job <= 0) {
      failed();
      return false;
    }
    bool ok = cups_.StartDocument(CUPS_HTTP_DEFAULT, dest_->name, job, "VESTA", CUPS_FORMAT_TEXT, 1) ==
              HTTP_STATUS_CONTINUE;
    if (!ok) failed();
    if (ok && !text_.empty()) {
      ok = cups_.WriteRequestData(CUPS_HTTP_DEFAULT, text_.data(), text_.size()) == HTTP_STATUS_CONTINUE;
      if (!ok) failed();
    }
    // The document must be finished even after a failed write, or the
    // connection stays in the middle of a request.
    const bool finished = cups_.FinishDocument(CUPS_HTTP_DEFAULT, dest_->name) == IPP_STATUS_OK;
    if (ok && !finished) failed();
    if (!(ok && finished)) cups_.CancelJob2(CUPS_HTTP_DEFAULT, dest_->name, job, 0);
    return ok && finished;
  }

  void Forget() {
    if (dest_ != nullptr) cups_.FreeDests(1, dest_);
    dest_ = nullptr;
    text_.clear();
  }

  std::string library_;
  Cups cups_;                    // loaded at the first statement of the first job
  cups_dest_t* dest_ = nullptr;  // set from the job's first statement to its end
  std::string text_;
};

}  // namespace

std::unique_ptr<Printer> MakeSpoolerPrinter() { return MakeSpoolerPrinter("libcups.so.2"); }
std::unique_ptr<Printer> MakeSpoolerPrinter(const char* library) { return std::make_unique<SpoolerPrinter>(library); }

}  // namespace rt
