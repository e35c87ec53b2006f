// Run-time errors: a numbered failure with the run time's standard text, and
// "error skipping", which runs statements so that a failing one is skipped and
// its number kept for the handler to test.
#pragma once

#include <stdexcept>
#include <string>

namespace rt {

// Error numbers the program tests or reports.
enum ErrorNumber : int {
  IllegalFunctionCall = 5,
  OutOfMemory = 7,
  DeviceFault = 25,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  DeviceIOError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int number);
  int Number() const noexcept { return number_; }

 private:
  int number_;
};

// Throws RuntimeError(number).
[[noreturn]] void Raise(int number);

// The standard text of an error number ("Illegal function call").
std::string ErrorText(int number);

// The run-time error number that stands for an errno value.
int ErrorFromErrno(int err);

// Error skipping: each Run executes one statement; if it throws a run-time
// error (or std::bad_alloc), the statement is skipped and the first failure's
// number is kept in Err until Clear.
class ErrorTrap {
 public:
  template <class F>
  bool Run(F&& statement) {
    try {
      statement();
      return true;
    } catch (const RuntimeError& e) {
      Keep(e.Number());
    } catch (const std::bad_alloc&) {
      Keep(OutOfMemory);
    }
    return false;
  }
  int Err = 0;
  void Clear() { Err = 0; }

 private:
  void Keep(int number) {
    if (Err == 0) Err = number;
  }
};

}  // namespace rt
