// The Notepad's disk file access form: previews a file, adds a text file to
// the Notepad's text, and saves the Notepad's text to a file. Attaches the
// form's handlers (files.cpp) to a freshly built Form7; what they do with
// files is in transfer.h.
#pragma once

#include "program/vesta.h"

void WireForm7(Vesta& v, forms::TForm7& f);
