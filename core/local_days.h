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
// The moment local day begins (00:00, or the first moment after a DST gap).
int64_t LocalDayStart(int32_t day);
// YYYY-MM-DD with a real month and day; false for anything else.
bool ParseIsoDay(const char* text, size_t size, int32_t* day);
// "2026-03-09"; exactly 10 characters written, no NUL.
void FormatIsoDay(char* out, int32_t day);
