// Local times for vellmora: the dates its options take and the way it prints
// moments. Everything goes through localtime_r and mktime after one tzset, so
// TZ applies; a time in a DST gap or overlap is what mktime makes of it.
#pragma once
#include <cstdint>
#include <string>

constexpr size_t ISO_TIME_SIZE = 25;   // "2026-12-23T17:30:00+01:00"
constexpr size_t TEXT_TIME_SIZE = 23;  // "Wed 2026-12-23 17:30:00"

// Writes the moment t (seconds since 1970 UTC) as local ISO 8601 with its UTC
// offset, whole seconds: exactly ISO_TIME_SIZE characters, no NUL. A moment
// whose year has not four digits (only a period's bound can be one; a log's
// times are 32-bit) prints as "0000-00-00T00:00:00+00:00", so columns keep
// their width.
size_t FormatIsoTime(char* out, int64_t t);
// "Wed 2026-12-23 17:30:00", local time: TEXT_TIME_SIZE characters, no NUL;
// "??? 0000-00-00 00:00:00" for a year that has not four digits.
size_t FormatTextTime(char* out, int64_t t);

// A moment as the write commands' lines show it: "HH:MM" when t lies on
// now's local day, else "YYYY-MM-DD HH:MM".
std::string ShortMomentText(int64_t t, int64_t now);

// Local midnight of the day of now, Monday 00:00 of its week, the 1st 00:00 of its month.
// Days in month mon (1 to 12) of year, of the Gregorian calendar.
int DaysInMonth(int year, int mon);
// The local calendar moment (mon 0 to 11; fields past their range carry
// over, as mktime has them); mktime decides gaps and overlaps.
int64_t LocalMoment(int year, int mon, int mday, int hour, int min, int sec = 0);

int64_t StartOfDay(int64_t now);
int64_t StartOfWeek(int64_t now);
int64_t StartOfMonth(int64_t now);

// A DATE option: YYYY-MM-DD, YYYY-MM-DDTHH:MM, today, yesterday, week, month.
// As the end of a period (asEnd), a date without a time means the end of that
// day (the next day's 00:00); week and month are always their first moment.
// False, with a reason in error, when the text is no such date or names a
// moment past the log's last one (2038-01-19 03:14:07 UTC).
bool ParseDateOption(const std::string& text, bool asEnd, int64_t now, int64_t& out, std::string& error);
// A MONTH option: YYYY-MM, or last (the calendar month before now's), local
// time: [begin, end) from its 1st 00:00 to the next month's. False, with a
// reason in error, for any other text or a month past the log's last moment.
bool ParseMonthOption(const std::string& text, int64_t now, int64_t& begin, int64_t& end, std::string& error);
// A WHEN option of the write commands, local time: HH:MM (today),
// YYYY-MM-DDTHH:MM[:SS], "yesterday HH:MM", or -N, -Nm, -Nh (N minutes or
// hours before now, N of 1 to 6 digits). False, with a reason in error, when
// the text is no such moment.
bool ParseMomentOption(const std::string& text, int64_t now, int64_t& out, std::string& error);
