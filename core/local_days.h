// Calendar days for billing: a day is its number counted from 1970-01-01
// (negative before), and a moment belongs to the local day localtime_r gives
// it, so TZ applies. Callers run tzset once before a loop.
#pragma once
#include <cstddef>
#include <cstdint>

struct CivilDate {
    int year = 1970, month = 1, day = 1;
};

int32_t DayFromCivil(int year, int month, int day);
CivilDate CivilFromDay(int32_t day);
// The local day of a moment.
int32_t LocalDayOf(int64_t moment);
// The local day of a moment and its wall-clock time in seconds after that
// day's 00:00 (what localtime_r shows), remembering the last day whose UTC
// offset holds from its midnight to its end, so that a run of moments on the
// same days needs no time-zone lookup. One cache per loop; TZ must not change
// while it is used.
struct LocalDayCache {
    int64_t begin = 1, end = 0;  // the remembered day [begin, end): empty at first
    int32_t day = 0;
};
void LocalDayClock(LocalDayCache& cache, int64_t moment, int32_t* day, int32_t* clock);
// The moment local day begins (00:00, or the first moment after a DST gap).
int64_t LocalDayStart(int32_t day);
// YYYY-MM-DD with a real month and day; false for anything else.
bool ParseIsoDay(const char* text, size_t size, int32_t* day);
// "2026-03-09"; exactly 10 characters written, no NUL.
void FormatIsoDay(char* out, int32_t day);
