// The spooler printer when no scheduler can take the job.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "runtime/errors.h"
#include "runtime/printer.h"

namespace rt {
namespace {

// A process whose spooler cannot be reached: a socket path that does not
// exist, and no printer named by the environment or a user's option file.
class NoScheduler : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vesta-printer-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
    setenv("HOME", dir, 1);
    setenv("CUPS_SERVER", (home_ + "/no-such/cups.sock").c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
  }
  void TearDown() override { std::system(("rm -rf " + home_).c_str()); }

  // Runs `f` with stderr caught in a file; returns what reached it.
  std::string Stderr(const std::function<void()>& f) {
    const std::string path = home_ + "/stderr";
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
    const int saved = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    f();
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string out;
    char buf[256];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return out;
  }

  std::string home_;
};

int ErrorOf(const std::function<void()>& statement) {
  try {
    statement();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

TEST_F(NoScheduler, FirstStatementOfAJobFailsWithError25) {
  struct Case {
    const char* name;
    std::function<void(Printer&)> first;
  };
  const Case table[] = {
      {"line", [](Printer& p) { p.Print("March 1999"); }},
      {"text without line end", [](Printer& p) { p.Print("\xC9\xCD\xBB", false); }},
      {"new page", [](Printer& p) { p.NewPage(); }},
  };
  for (const auto& c : table) {
    auto printer = MakeSpoolerPrinter();
    int err = -1;
    const std::string noise = Stderr([&] { err = ErrorOf([&] { c.first(*printer); }); });
    EXPECT_EQ(err, DeviceFault) << c.name;
    EXPECT_EQ(noise, "") << c.name;
    // The next statement asks again, and fails again.
    EXPECT_EQ(ErrorOf([&] { printer->Print("again"); }), DeviceFault) << c.name;
  }
}

TEST_F(NoScheduler, EndingAJobWithNothingPrintedIsNoError) {
  auto printer = MakeSpoolerPrinter();
  EXPECT_EQ(ErrorOf([&] { printer->EndDoc(); }), 0);
  EXPECT_EQ(ErrorOf([&] { printer->Print("x"); }), DeviceFault);
  EXPECT_EQ(ErrorOf([&] { printer->EndDoc(); }), 0);
}

}  // namespace
}  // namespace rt
