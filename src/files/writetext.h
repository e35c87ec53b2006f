// Writing a whole text file in one go, for saving the Notepad's text.
#pragma once

#include <string>

// Creates (or replaces) the file and writes the bytes. A write that fails
// after the file was created removes what was written, if it is a plain file.
// Throws rt::RuntimeError.
void WriteTextFile(const std::string& name, const std::string& bytes);
