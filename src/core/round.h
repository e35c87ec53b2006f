// Rounding to a whole number as the layouts of the month title and the year
// panes expect it.
#pragma once

#include <cmath>

namespace core {

// Nearest integer, halves to the even neighbour (6.5 gives 6, 7.5 gives 8),
// whatever rounding mode the process is in.
inline int RoundHalfEven(double x) {
  double r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5 && std::fmod(r, 2.0) != 0.0) r -= std::copysign(1.0, x);
  return static_cast<int>(r);
}

}  // namespace core
