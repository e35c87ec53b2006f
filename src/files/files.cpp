// Placeholder until the file access form lands.
#include "files/files.h"

void PreviewSelectedFile(Vesta&) {}
void WireForm7(Vesta&, forms::TForm7&) {}
