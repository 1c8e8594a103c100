// Local calendar weeks: each day's start is made from its local date by
// mktime, never by adding 86,400 seconds.
#include "core/local_week.h"
#include <ctime>

namespace {

bool lwLocal(int64_t t, struct tm& tm) {
    time_t tt = time_t(t);
    return localtime_r(&tt, &tm) != nullptr;
}

// 00:00 of the local date day days after the date of tm.
int64_t lwMidnight(const struct tm& date, int days) {
    struct tm tm{};
    tm.tm_year = date.tm_year;
    tm.tm_mon = date.tm_mon;
    tm.tm_mday = date.tm_mday + days;
    tm.tm_isdst = -1;
    return int64_t(mktime(&tm));
}

}  // namespace

int64_t LocalWeekStart(int64_t t) {
    struct tm tm;
    if (!lwLocal(t, tm)) return t;
    return lwMidnight(tm, -((tm.tm_wday + 6) % 7));
}

void LocalWeekDays(int64_t weekStart, int64_t days[WEEK_DAYS + 1]) {
    struct tm tm;
    bool dated = lwLocal(weekStart, tm);
    for (int d = 0; d <= WEEK_DAYS; d++) days[d] = dated ? lwMidnight(tm, d) : weekStart + int64_t(d) * 86400;
}
