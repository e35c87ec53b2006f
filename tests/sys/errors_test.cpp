/*
 * Checks how failures become run-time error numbers and how those numbers travel. ErrorFromErrno
 * turns a system error into a number, ErrorText gives a number its words, and Raise throws both as
 * a RuntimeError. ErrorTrap catches at the other end: Run reports whether its statement finished,
 * and Err holds the first number until Clear.
 */
#include "sys/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>

namespace {

struct TextCase {
  int number;
  const char* text;
};

TEST(ErrorText, StandardTexts) {
  const TextCase cases[] = {
      {5, "Illegal function call"},  {7, "Out of memory"},
      {25, "Device fault"},          {52, "Bad file name or number"},
      {53, "File not found"},        {57, "Device I/O error"},
      {61, "Disk full"},             {62, "Input past end of file"},
      {64, "Bad file name"},         {68, "Device unavailable"},
      {70, "Permission denied"},     {71, "Disk not ready"},
      {75, "Path/File access error"}, {76, "Path not found"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(rt::ErrorText(c.number), c.text) << c.number;
  }
}

TEST(ErrorText, UnknownNumberHasTheGeneralText) {
  for (int n : {0, 1, 6, 77, 1000}) {
    EXPECT_EQ(rt::ErrorText(n), "Application-defined or object-defined error") << n;
  }
}

struct ErrnoCase {
  int err;
  int number;
};

TEST(ErrorFromErrno, MapsToTheRunTimeNumbers) {
  const ErrnoCase cases[] = {
      {ENOENT, 53},       {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},  {EROFS, 70},
      {ENOSPC, 61},       {EDQUOT, 61},  {EFBIG, 61},  {ENAMETOOLONG, 64},
      {EINVAL, 64},       {EILSEQ, 64},  {ENOMEM, 7},  {EIO, 57},    {ENXIO, 68},
      {ENODEV, 68},       {EBADF, 52},   {ENOMEDIUM, 71}, {EISDIR, 75}, {EEXIST, 75},
      {EBUSY, 75},        {ETXTBSY, 75}, {ELOOP, 75},  {EXDEV, 75},  {ECONNRESET, 75},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(rt::ErrorFromErrno(c.err), c.number) << "errno " << c.err;
  }
}

TEST(RuntimeError, CarriesNumberAndText) {
  try {
    rt::Raise(rt::DiskFull);
    // Reached if Raise throws nothing; without it the test would pass with no check made.
    FAIL() << "Raise returned";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 61);
    EXPECT_STREQ(e.what(), "Disk full");
  }
}

TEST(ErrorTrap, SkipsFailingStatementsAndKeepsTheFirstNumber) {
  rt::ErrorTrap trap;
  int ran = 0;
  EXPECT_TRUE(trap.Run([&] { ++ran; }));
  EXPECT_EQ(trap.Err, 0);
  EXPECT_FALSE(trap.Run([&] {
    rt::Raise(rt::PathNotFound);
    ++ran;  // skipped
  }));
  // This statement fails with 61, but Err still holds the 76 from before. A held error does not
  // stop the next statement from running.
  EXPECT_FALSE(trap.Run([] { rt::Raise(rt::DiskFull); }));
  EXPECT_TRUE(trap.Run([&] { ++ran; }));
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(trap.Err, 76);
  trap.Clear();
  EXPECT_EQ(trap.Err, 0);
  // Running out of memory arrives as a standard exception, not a RuntimeError, and is still
  // trapped, as 7.
  EXPECT_FALSE(trap.Run([] { throw std::bad_alloc(); }));
  EXPECT_EQ(trap.Err, 7);
}

TEST(ErrorTrap, LetsOtherExceptionsThrough) {
  rt::ErrorTrap trap;
  EXPECT_THROW(trap.Run([] { throw std::logic_error("not a run-time error"); }), std::logic_error);
  EXPECT_EQ(trap.Err, 0);
}

}  // namespace
