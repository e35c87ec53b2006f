// Rounding halves to the even neighbour, in both directions of sign.
#include "core/round.h"

#include <cfenv>

#include <gtest/gtest.h>

namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  // 1.5 and 2.5 both give 2, so neither cutting off the fraction nor rounding halves away from
  // zero would pass.
  const struct {
    double In;
    int Out;
  } cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {6.5, 6},   {7.5, 8},   {35.5, 36},
      {-0.5, 0},  {-1.5, -2}, {-2.5, -2}, {2.4, 2},   {2.6, 3},   {-2.6, -3},
      {9.0, 9},   {0.0, 0},   {4.49, 4},  {4.51, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(core::RoundHalfEven(c.In), c.Out) << c.In;
}

TEST(RoundHalfEven, DoesNotFollowTheProcessRoundingMode) {
  const int before = std::fegetround();
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  // Rounding by the current mode would give 7 and 3 here. Both results are taken first, so the old
  // mode is back before anything is checked.
  const int half = core::RoundHalfEven(6.5), down = core::RoundHalfEven(2.4);
  std::fesetround(before);
  EXPECT_EQ(half, 6);
  EXPECT_EQ(down, 2);
}

}  // namespace
