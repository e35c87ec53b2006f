// Text-mode reading (a byte 26 ends the readable text) and whole-file reading.
#include "sys/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sys/errors.h"

namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vesta_textfile_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static int ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const rt::RuntimeError& e) {
      return e.Number();
    }
    return 0;
  }
  fs::path dir_;
};

struct ReadCase {
  std::string bytes;
  std::int64_t n;
  std::string expected;  // when error is 0
  int error;
};

TEST_F(TextFileTest, ReadsNCharactersUnlessAByte26OrTheEndComesFirst) {
  const ReadCase cases[] = {
      {"abc", 3, "abc", 0},
      {"abc", 2, "ab", 0},
      {"abc", 0, "", 0},
      {"", 0, "", 0},
      {"abc", 4, "", rt::InputPastEndOfFile},
      {"", 1, "", rt::InputPastEndOfFile},
      {"ab\x1a", 3, "", rt::InputPastEndOfFile},           // an editor's Ctrl-Z at the end
      {"\x1a" "abc", 1, "", rt::InputPastEndOfFile},
      {"ab\x1a" "cd", 2, "ab", 0},                         // the 26 is not among the 2
      {"a\r\nb\x0c\xee", 6, "a\r\nb\x0c\xee", 0},          // other bytes pass as they are
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + " n=" + std::to_string(c.n));
    rt::TextFile f(Write("t.txt", c.bytes));
    EXPECT_EQ(f.Length(), static_cast<std::int64_t>(c.bytes.size()));
    std::string got;
    EXPECT_EQ(ErrorOf([&] { got = f.Read(c.n); }), c.error);
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(TextFileTest, ReadsGoOnFromWhereTheLastEndedAndAFailedReadMovesNothing) {
  rt::TextFile f(Write("t.txt", "hello\x1aworld"));
  EXPECT_EQ(f.Read(2), "he");
  EXPECT_EQ(ErrorOf([&] { f.Read(5); }), rt::InputPastEndOfFile);
  EXPECT_EQ(f.Read(3), "llo");
  EXPECT_EQ(ErrorOf([&] { f.Read(1); }), rt::InputPastEndOfFile);
}

TEST_F(TextFileTest, OpenFailuresCarryTheErrorForTheCause) {
  EXPECT_EQ(ErrorOf([&] { rt::TextFile f((dir_ / "missing.txt").string()); }), rt::FileNotFound);
  EXPECT_EQ(ErrorOf([&] { rt::TextFile f((dir_ / "no" / "x.txt").string()); }), rt::FileNotFound);
  EXPECT_EQ(ErrorOf([&] { rt::TextFile f(dir_.string()); }), rt::PathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { rt::TextFile f(Write("plain", "x") + "/below"); }), rt::PathNotFound);
  EXPECT_EQ(ErrorOf([&] { rt::ReadWholeFile((dir_ / "missing.txt").string()); }), rt::FileNotFound);
  if (::geteuid() != 0) {  // root reads anything
    const std::string p = Write("locked.txt", "secret");
    ::chmod(p.c_str(), 0);
    EXPECT_EQ(ErrorOf([&] { rt::TextFile f(p); }), rt::PermissionDenied);
  }
}

TEST_F(TextFileTest, WholeFileIsReadInBinaryBytesAndAllBeyondOneChunk) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7) % 256);
  bytes += "\x1a\r\n";
  EXPECT_EQ(rt::ReadWholeFile(Write("big.bin", bytes)), bytes);
  EXPECT_EQ(rt::ReadWholeFile(Write("empty", "")), "");
}

}  // namespace
