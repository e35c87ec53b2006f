// The month panes of the two half-year forms, read off the composed screen.
#include <string>
#include <vector>

#include "core/holidays.h"
#include "year_fixture.h"

namespace {

using yeartest::YearFixture;
using Rows = std::vector<std::string>;

class Panes : public YearFixture {};

// 2000: January starts on a Saturday and needs six rows; February has 29 days.
TEST_F(Panes, FirstHalfOf2000) {
  Start({2000, 3, 9}, true);
  OpenYearView();
  ASSERT_TRUE(v.Form3->IsShown());
  EXPECT_EQ(v.Form3->Caption, "2000");
  EXPECT_EQ(ClientRows(*v.Form3, 0, 19), (Rows{
      "",
      "         January                   February                  March",
      "",
      "   S  M  T  W  T  F  S       S  M  T  W  T  F  S      S  M  T  W  T  F  S",
      "                     1             1  2  3  4  5               1  2  3  4",
      "   2  3  4  5  6  7  8       6  7  8  9  10 11 12     5  6  7  8  9  10 11",
      "   9  10 11 12 13 14 15      13 14 15 16 17 18 19     12 13 14 15 16 17 18",
      "   16 17 18 19 20 21 22      20 21 22 23 24 25 26     19 20 21 22 23 24 25",
      "   23 24 25 26 27 28 29      27 28 29                 26 27 28 29 30 31",
      "   30 31",
      "",
      "          April                      May                      June",
      "",
      "   S  M  T  W  T  F  S       S  M  T  W  T  F  S      S  M  T  W  T  F  S",
      "                     1          1  2  3  4  5  6                  1  2  3",
      "   2  3  4  5  6  7  8       7  8  9  10 11 12 13     4  5  6  7  8  9  10",
      "   9  10 11 12 13 14 15      14 15 16 17 18 19 20     11 12 13 14 15 16 17",
      "   16 17 18 19 20 21 22      21 22 23 24 25 26 27     18 19 20 21 22 23 24",
      "   23 24 25 26 27 28 29      28 29 30 31              25 26 27 28 29 30",
      "   30",
  }));
}

// The second half is drawn with the first, though never shown before the switch.
// July and December 2000 need six rows; September starts on a Friday in five.
TEST_F(Panes, SecondHalfOf2000) {
  Start({2000, 3, 9}, true);
  OpenYearView();
  v.Form3->Command1.Click();
  ASSERT_TRUE(v.Form4->IsShown());
  EXPECT_EQ(v.Form4->Caption, "2000");
  EXPECT_EQ(ClientRows(*v.Form4, 0, 19), (Rows{
      "",
      "           July                    August                  September",
      "",
      "   S  M  T  W  T  F  S       S  M  T  W  T  F  S      S  M  T  W  T  F  S",
      "                     1             1  2  3  4  5                     1  2",
      "   2  3  4  5  6  7  8       6  7  8  9  10 11 12     3  4  5  6  7  8  9",
      "   9  10 11 12 13 14 15      13 14 15 16 17 18 19     10 11 12 13 14 15 16",
      "   16 17 18 19 20 21 22      20 21 22 23 24 25 26     17 18 19 20 21 22 23",
      "   23 24 25 26 27 28 29      27 28 29 30 31           24 25 26 27 28 29 30",
      "   30 31",
      "",
      "         October                   November                 December",
      "",
      "   S  M  T  W  T  F  S       S  M  T  W  T  F  S      S  M  T  W  T  F  S",
      "   1  2  3  4  5  6  7                1  2  3  4                     1  2",
      "   8  9  10 11 12 13 14      5  6  7  8  9  10 11     3  4  5  6  7  8  9",
      "   15 16 17 18 19 20 21      12 13 14 15 16 17 18     10 11 12 13 14 15 16",
      "   22 23 24 25 26 27 28      19 20 21 22 23 24 25     17 18 19 20 21 22 23",
      "   29 30 31                  26 27 28 29 30           24 25 26 27 28 29 30",
      "                                                      31",
  }));
}

// The month view shows February 2000 (29 days) while the year view steps back
// a century: the pane of February 1900 has 28 days.
TEST_F(Panes, February1900AfterALeapFebruary) {
  Start({2000, 2, 10}, true);
  ASSERT_EQ(v.MonthDays, 29);
  ASSERT_EQ(v.FirstWeekday, 3);
  OpenYearView();
  for (int i = 0; i < 10; ++i) v.Form3->Command6.Click();
  ASSERT_EQ(v.CurYear, 1900);
  EXPECT_EQ(v.Form3->Caption, "1900");
  EXPECT_EQ(v.Form4->Caption, "1900");
  EXPECT_EQ(ClientRows(*v.Form3, 1, 10), (Rows{
      "         January                   February                  March",
      "",
      "   S  M  T  W  T  F  S       S  M  T  W  T  F  S      S  M  T  W  T  F  S",
      "      1  2  3  4  5  6                   1  2  3                  1  2  3",
      "   7  8  9  10 11 12 13      4  5  6  7  8  9  10     4  5  6  7  8  9  10",
      "   14 15 16 17 18 19 20      11 12 13 14 15 16 17     11 12 13 14 15 16 17",
      "   21 22 23 24 25 26 27      18 19 20 21 22 23 24     18 19 20 21 22 23 24",
      "   28 29 30 31               25 26 27 28              25 26 27 28 29 30 31",
      "",
      "",
  }));
  // The month view behind follows the year at once: February 1900.
  EXPECT_EQ(v.MonthDays, 28);
  EXPECT_EQ(v.FirstWeekday, 5);
  EXPECT_EQ(v.CurMonth, 2);
}

// A fill after a year step replaces the old panes entirely: 2001's shorter
// rows leave nothing of 2000's six-row January behind.
TEST_F(Panes, AStepRedrawsBothHalves) {
  Start({2000, 3, 9}, true);
  OpenYearView();
  v.Form3->Command3.Click();
  EXPECT_EQ(v.Form3->Caption, "2001");
  EXPECT_EQ(ClientRows(*v.Form3, 3, 9), (Rows{
      "   S  M  T  W  T  F  S       S  M  T  W  T  F  S      S  M  T  W  T  F  S",
      "      1  2  3  4  5  6                   1  2  3                  1  2  3",
      "   7  8  9  10 11 12 13      4  5  6  7  8  9  10     4  5  6  7  8  9  10",
      "   14 15 16 17 18 19 20      11 12 13 14 15 16 17     11 12 13 14 15 16 17",
      "   21 22 23 24 25 26 27      18 19 20 21 22 23 24     18 19 20 21 22 23 24",
      "   28 29 30 31               25 26 27 28              25 26 27 28 29 30 31",
      "",
  }));
  v.Form3->Command1.Click();
  EXPECT_EQ(v.Form4->Caption, "2001");
  EXPECT_EQ(ClientRows(*v.Form4, 11, 19), (Rows{
      "         October                   November                 December",
      "",
      "   S  M  T  W  T  F  S       S  M  T  W  T  F  S      S  M  T  W  T  F  S",
      "      1  2  3  4  5  6                   1  2  3                        1",
      "   7  8  9  10 11 12 13      4  5  6  7  8  9  10     2  3  4  5  6  7  8",
      "   14 15 16 17 18 19 20      11 12 13 14 15 16 17     9  10 11 12 13 14 15",
      "   21 22 23 24 25 26 27      18 19 20 21 22 23 24     16 17 18 19 20 21 22",
      "   28 29 30 31               25 26 27 28 29 30        23 24 25 26 27 28 29",
      "                                                      30 31",
  }));
}

// A fill draws the year there is now, also straight after the movable
// holidays were worked out again (as drawing a January does).
TEST_F(Panes, EveryFillDrawsTheCurrentYear) {
  Start({2000, 3, 9}, true);
  OpenYearView();
  v.CurYear = 1990;
  core::SetMovableHolidays(v);
  FillYearView(v);
  EXPECT_EQ(v.Form3->Caption, "1990");
  EXPECT_EQ(ClientRow(*v.Form3, 4),
            "      1  2  3  4  5  6                   1  2  3                  1  2  3");
}

}  // namespace
