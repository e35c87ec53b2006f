// Holiday captions: 16 on fixed dates, written once at start-up, and the
// movable ones computed for CurYear. Caption lines are joined by character 13.
#pragma once

#include <string>

#include "core/calendar.h"

namespace core {

// Writes the fixed captions into HolidayTable.
void FillFixedHolidays(Calendar& c);
// Replaces the movable captions by those of c.CurYear.
void SetMovableHolidays(Calendar& c);
// The fixed caption of a day, empty when it has none; SetMovableHolidays puts
// it back when a movable caption that covered it moves elsewhere.
std::string FixedCaption(int month, int day);
// Fills MonthLength with 31, 28, 31, 30, ...
void FillMonthLength(Calendar& c);

}  // namespace core
