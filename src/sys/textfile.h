// File reading for the program: text mode as the PC run time did it (a byte
// 26 among the characters read makes the read fail), and whole-file binary
// reading for the notes store. Failures throw RuntimeError with the number
// for the errno.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

class TextFile {
 public:
  // Opens for reading; throws RuntimeError on failure.
  explicit TextFile(const std::string& path);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  std::int64_t Length() const;
  // Reads n characters; error 62 when the file ends first or a byte 26 lies among them.
  std::string Read(std::int64_t n);

 private:
  int fd_ = -1;
};

// The whole file, in binary. Throws RuntimeError on failure.
std::string ReadWholeFile(const std::string& path);

}  // namespace rt
