// Calendar days for billing (local_days.h): the civil-calendar arithmetic of
// days since 1970 in the proleptic Gregorian calendar, and local time through
// localtime_r and mktime.
#include "core/local_days.h"
#include <cstdio>
#include <initializer_list>
#include <ctime>

int32_t DayFromCivil(int year, int month, int day) {
    const int y = year - (month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return int32_t(era * 146097 + doe - 719468);
}

CivilDate CivilFromDay(int32_t z0) {
    const int z = z0 + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    CivilDate d;
    d.day = doy - (153 * mp + 2) / 5 + 1;
    d.month = mp < 10 ? mp + 3 : mp - 9;
    d.year = yoe + era * 400 + (d.month <= 2);
    return d;
}

int32_t LocalDayOf(int64_t moment) {
    const time_t t = time_t(moment);
    struct tm tm;
    localtime_r(&t, &tm);
    return DayFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

void LocalDayClock(LocalDayCache& cache, int64_t moment, int32_t* day, int32_t* clock) {
    if (moment >= cache.begin && moment < cache.end) {
        *day = cache.day;
        *clock = int32_t(moment - cache.begin);
        return;
    }
    time_t t = time_t(moment);
    struct tm tm;
    localtime_r(&t, &tm);
    *day = DayFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    *clock = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    // Remember the day when its offset is the same at its first and last
    // second: then no change of offset lies inside it (changes are hours apart).
    const long offset = tm.tm_gmtoff;
    const int64_t begin = moment - *clock;
    struct tm edge;
    t = time_t(begin);
    localtime_r(&t, &edge);
    if (edge.tm_gmtoff != offset || edge.tm_hour != 0 || edge.tm_min != 0 || edge.tm_sec != 0) return;
    t = time_t(begin + 86399);
    localtime_r(&t, &edge);
    if (edge.tm_gmtoff != offset || edge.tm_hour != 23 || edge.tm_min != 59 || edge.tm_sec != 59) return;
    cache.begin = begin;
    cache.end = begin + 86400;
    cache.day = *day;
}

int64_t LocalDayStart(int32_t day) {
    const CivilDate c = CivilFromDay(day);
    struct tm tm = {};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_isdst = -1;
    int64_t t = int64_t(mktime(&tm));
    // A midnight that a DST change skips: mktime may land an hour into the
    // day before or after; the day begins at its first moment.
    while (LocalDayOf(t) >= day && LocalDayOf(t - 1) >= day) t -= 1800;
    while (LocalDayOf(t) < day) t += 1;
    return t;
}

bool ParseIsoDay(const char* s, size_t n, int32_t* day) {
    if (n != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    const int y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    const int m = (s[5] - '0') * 10 + (s[6] - '0');
    const int d = (s[8] - '0') * 10 + (s[9] - '0');
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    const int32_t z = DayFromCivil(y, m, d);
    const CivilDate back = CivilFromDay(z);
    if (back.month != m || back.day != d) return false;  // 2026-02-30
    *day = z;
    return true;
}

void FormatIsoDay(char* out, int32_t day) {
    const CivilDate c = CivilFromDay(day);
    const int y = c.year < 0 ? 0 : c.year % 10000;
    const int digits[8] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, c.month / 10, c.month % 10, c.day / 10, c.day % 10};
    const int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; i++) out[at[i]] = char('0' + digits[i]);
    out[4] = out[7] = '-';
}
