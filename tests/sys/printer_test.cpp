// The spooler printer: jobs through a private scheduler, jobs it refuses,
// a scheduler that is not there or goes away, a client library that cannot
// be loaded, and that the library is not linked in.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/cups.h"
#include "sys/errors.h"
#include "sys/printer.h"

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
    vtest::ForgetCupsServer();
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

// A library that is not there, and one that is but lacks the spooler's calls.
TEST_F(NoScheduler, ClientLibraryThatCannotBeLoadedFailsLikeNoPrinter) {
  const char* const libraries[] = {"libvesta-no-such-library.so.2", "libm.so.6"};
  for (const char* library : libraries) {
    auto printer = MakeSpoolerPrinter(library);
    EXPECT_EQ(ErrorOf([&] { printer->EndDoc(); }), 0) << library;
    int err = -1;
    const std::string noise = Stderr([&] { err = ErrorOf([&] { printer->Print("March 1999"); }); });
    EXPECT_EQ(err, DeviceFault) << library;
    EXPECT_EQ(noise, "") << library;
    EXPECT_EQ(ErrorOf([&] { printer->NewPage(); }), DeviceFault) << library;
    EXPECT_EQ(ErrorOf([&] { printer->EndDoc(); }), 0) << library;
  }
}

// The first statement of a job is what brings the client library in.
TEST_F(NoScheduler, FirstStatementLoadsTheClientLibrary) {
  auto printer = MakeSpoolerPrinter();
  EXPECT_EQ(ErrorOf([&] { printer->Print("x"); }), DeviceFault);
  void* loaded = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(loaded, nullptr);
  if (loaded != nullptr) dlclose(loaded);
}

class PrivateScheduler : public ::testing::Test {
 protected:
  vtest::PrivateCups cups_;
};

// PC text arrives as UTF-8, lines and pages as they were printed, each job
// whole and on its own.
TEST_F(PrivateScheduler, JobsArriveAsPrintedInUtf8) {
  auto printer = MakeSpoolerPrinter();
  printer->Print("\xC9\xCD\xCD\xBB Caf\x82 ");
  printer->Print("12\xF8" "C", false);
  printer->Print("");
  printer->NewPage();
  printer->EndDoc();
  EXPECT_EQ(printer->Refusal, "");
  printer->Print("second");
  printer->EndDoc();
  EXPECT_EQ(cups_.WaitForJobs(2),
            (std::vector<std::string>{"\u2554\u2550\u2550\u2557 Caf\u00e9 \n12\u00b0C\n\f", "second\n"}))
      << cups_.Log();
}

// When sending the job fails, after every line was taken: how EndDoc says it.
struct SendFailure {
  const char* name;
  std::function<void(vtest::PrivateCups&)> beforeFirstLine, afterFirstLine;
  int error;
  std::string refusal;
};
void PrintTo(const SendFailure& f, std::ostream* os) { *os << f.name; }

class JobNotTaken : public ::testing::TestWithParam<SendFailure> {
 protected:
  vtest::PrivateCups cups_;
};

TEST_P(JobNotTaken, EndDocFailsAndNothingIsPrinted) {
  const SendFailure& f = GetParam();
  auto printer = MakeSpoolerPrinter();
  f.beforeFirstLine(cups_);
  EXPECT_EQ(ErrorOf([&] { printer->Print("March 1999"); }), 0);
  f.afterFirstLine(cups_);
  EXPECT_EQ(ErrorOf([&] { printer->Print("the rest"); }), 0);
  EXPECT_EQ(ErrorOf([&] { printer->EndDoc(); }), f.error);
  EXPECT_EQ(printer->Refusal, f.refusal);
  EXPECT_EQ(cups_.Jobs(), std::vector<std::string>{});
  // A job is not left half sent: the next one is a job of its own.
  unsetenv("PRINTER");
  EXPECT_EQ(ErrorOf([&] { printer->EndDoc(); }), 0);
  EXPECT_EQ(printer->Refusal, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobNotTaken,
    ::testing::Values(
        SendFailure{"QueueClosed", [](vtest::PrivateCups&) { setenv("PRINTER", "closed", 1); },
                    [](vtest::PrivateCups&) {}, DeviceIOError, "Destination \"closed\" is not accepting jobs."},
        // The spooler's words in the user's language, as PC text: what the PC
        // set lacks ("„" and "“" here) shows as '?'.
        SendFailure{"QueueClosedInGerman",
                    [](vtest::PrivateCups&) {
                      setenv("PRINTER", "closed", 1);
                      setenv("LANG", "de_DE.UTF-8", 1);
                    },
                    [](vtest::PrivateCups&) {}, DeviceIOError, "Ziel ?closed? akzeptiert keine Druckauftr\x84ge."},
        SendFailure{"SchedulerGone", [](vtest::PrivateCups&) {}, [](vtest::PrivateCups& c) { c.Stop(); },
                    DeviceFault, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivateScheduler, StoppedSchedulerFailsTheFirstStatement) {
  cups_.Stop();
  auto printer = MakeSpoolerPrinter();
  EXPECT_EQ(ErrorOf([&] { printer->Print("March 1999"); }), DeviceFault);
  EXPECT_EQ(ErrorOf([&] { printer->EndDoc(); }), 0);
}

// The DT_NEEDED names of an ELF file (64-bit, as built here).
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = [&](std::size_t offset, auto& out) {
    if (offset + sizeof out > elf.size()) throw std::runtime_error("truncated ELF file");
    std::memcpy(&out, elf.data() + offset, sizeof out);
  };
  Elf64_Ehdr header;
  at(0, header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    throw std::runtime_error("not a 64-bit ELF file");
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (std::size_t i = 0; i < sections.size(); ++i) at(header.e_shoff + i * header.e_shentsize, sections[i]);
  std::vector<std::string> needed;
  for (const Elf64_Shdr& dynamic : sections) {
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr& strings = sections.at(dynamic.sh_link);
    for (std::size_t off = dynamic.sh_offset; off + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
         off += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      at(off, entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED) continue;
      const std::size_t name = strings.sh_offset + entry.d_un.d_val;
      if (name >= elf.size()) throw std::runtime_error("bad string offset");
      needed.emplace_back(elf.c_str() + name);
    }
  }
  return needed;
}

// A program built on the run time (this test is one) does not load the
// spooler's client library, and the many it needs, at start-up.
TEST(SpoolerLibrary, IsNotLinkedIntoPrograms) {
  const std::vector<std::string> needed = NeededLibraries("/proc/self/exe");
  bool libc = false;
  for (const std::string& name : needed) {
    EXPECT_NE(name.rfind("libcups", 0), 0u) << name;
    libc = libc || name == "libc.so.6";
  }
  EXPECT_TRUE(libc) << "the reading of the dynamic section found no libc.so.6";
}

}  // namespace
}  // namespace rt
