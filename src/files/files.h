// The Notepad's disk file access form: previews a file, adds a text file to
// the Notepad's text, and saves the Notepad's text to a file.
#pragma once

#include "program/vesta.h"

void PreviewSelectedFile(Vesta& v);
void WireForm7(Vesta& v, forms::TForm7& f);
