// Drawing helpers shared by the controls, forms, window menu and message box:
// PC box lines and captions with their access key highlighted.
#pragma once

#include <string_view>

#include "term/screen.h"

namespace rt {

enum class Line { Single, Double };

// The colour of a highlighted access key on a given background.
int AccessKeyColor(int back);

// A box line around rows x cols at (row, col); the inside is left as it is.
void DrawBox(Canvas& cv, int row, int col, int rows, int cols, Line line, int fg, int bg);

// A caption ("&Quit") at (row, col), at most `width` cells; the access key
// in its own colour unless `plain`. Returns the cells used.
int DrawCaption(Canvas& cv, int row, int col, std::string_view caption, int width, int fg, int bg,
                bool plain = false);

// The shown length of a caption (without its "&").
int CaptionWidth(std::string_view caption);

}  // namespace rt
