// Calendar weeks in local time (TZ applies): a week runs from Monday 00:00 to
// the next Monday 00:00, as `vellmora status` and `report --from week` count
// it. Days are local dates, so a day of a clock change is 23 or 25 hours.
#pragma once
#include <cstdint>

constexpr int WEEK_DAYS = 7;

// Monday 00:00 of the week of t (t itself when it has no local date).
int64_t LocalWeekStart(int64_t t);
// 00:00 of each day of the week that starts at weekStart: days[0] is
// weekStart, days[7] the next week's start.
void LocalWeekDays(int64_t weekStart, int64_t days[WEEK_DAYS + 1]);
