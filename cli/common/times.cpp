// Local time conversion and printing, hand-formatted: a report prints two
// moments per interval, so this is the inner loop of the CSV export.
#include "cli/common/times.h"
#include "core/local_week.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

// Converts between seconds since 1970 and local calendar text, in both directions. The writers
// split a moment with tmLocal and fill fixed columns in the caller's buffer, while the option
// parsers check a text's shape, then its calendar ranges, and only then build the moment through
// LocalMoment. Days and months are stepped in calendar fields, not in seconds, because a local day
// may last 23 or 25 hours. This table is indexed by tm_wday, where 0 is Sunday.
static const char tmDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// False when the moment's year doesn't fit struct tm; each caller then has its own fallback or
// error.
static bool tmLocal(int64_t t, struct tm& tm) {
    time_t tt = time_t(t);
    return localtime_r(&tt, &tm) != nullptr;
}

// v must lie in 0 to 99: a larger or negative value would give characters that are no digits.
static void put2(char* p, int v) {
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
}

// "YYYY-MM-DD", "HH:MM:SS" at p; false when the year is not four digits.
static bool putDate(char* p, const struct tm& tm) {
    int year = tm.tm_year + 1900;
    // Checked before anything is written, and it keeps both halves of the year within put2's
    // range; the year 987 prints as 0987.
    if (year < 0 || year > 9999) return false;
    put2(p, year / 100);
    put2(p + 2, year % 100);
    p[4] = '-';
    put2(p + 5, tm.tm_mon + 1);
    p[7] = '-';
    put2(p + 8, tm.tm_mday);
    return true;
}

static void putClock(char* p, const struct tm& tm) {
    put2(p, tm.tm_hour);
    p[2] = ':';
    put2(p + 3, tm.tm_min);
    p[5] = ':';
    put2(p + 6, tm.tm_sec);
}

size_t FormatIsoTime(char* out, int64_t t) {
    struct tm tm;
    if (!tmLocal(t, tm) || !putDate(out, tm)) {
        std::memcpy(out, "0000-00-00T00:00:00+00:00", ISO_TIME_SIZE);
        return ISO_TIME_SIZE;
    }
    out[10] = 'T';
    putClock(out + 11, tm);
    long off = tm.tm_gmtoff;
    // The sign is written first and the offset then made positive, since put2 can't take negative
    // parts: -12600 gives '-', 12600 / 3600 = 3 and 210 % 60 = 30, so -03:30.
    out[19] = off < 0 ? '-' : '+';
    if (off < 0) off = -off;
    put2(out + 20, int(off / 3600 % 100));
    out[22] = ':';
    put2(out + 23, int(off / 60 % 60));
    return ISO_TIME_SIZE;
}

size_t FormatTextTime(char* out, int64_t t) {
    struct tm tm;
    // The weekday is checked before it indexes tmDays. The date goes to columns 4 to 13, leaving
    // room for the day's name and a blank in front.
    if (!tmLocal(t, tm) || tm.tm_wday < 0 || tm.tm_wday > 6 || !putDate(out + 4, tm)) {
        std::memcpy(out, "??? 0000-00-00 00:00:00", TEXT_TIME_SIZE);
        return TEXT_TIME_SIZE;
    }
    std::memcpy(out, tmDays[tm.tm_wday], 3);
    out[3] = ' ';
    out[14] = ' ';
    putClock(out + 15, tm);
    return TEXT_TIME_SIZE;
}

int64_t LocalMoment(int year, int mon, int mday, int hour, int min, int sec) {
    struct tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon;
    tm.tm_mday = mday;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    // -1 leaves it to mktime whether summer time applies; the 0 from the initializer would claim
    // standard time and shift summer moments by the DST difference.
    tm.tm_isdst = -1;
    return int64_t(mktime(&tm));
}

int64_t StartOfDay(int64_t now) {
    struct tm tm;
    if (!tmLocal(now, tm)) return now;
    return LocalMoment(tm.tm_year + 1900, tm.tm_mon, tm.tm_mday, 0, 0);
}

// The window's History counts its weeks by the same rule.
int64_t StartOfWeek(int64_t now) { return LocalWeekStart(now); }

int64_t StartOfMonth(int64_t now) {
    struct tm tm;
    if (!tmLocal(now, tm)) return now;
    return LocalMoment(tm.tm_year + 1900, tm.tm_mon, 1, 0, 0);
}

// Reads s[at] to s[at + n - 1] without a length check, so callers test the size first. The
// callers' n is at most 6, which keeps v well within an int.
static bool digits(const std::string& s, size_t at, size_t n, int& v) {
    v = 0;
    for (size_t i = at; i < at + n; i++) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    return true;
}

// mon indexes the table unchecked: callers must have refused anything outside 1 to 12. 1900 is no
// leap year, 2000 is one.
int DaysInMonth(int year, int mon) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return mon == 2 && leap ? 29 : days[mon - 1];
}

bool ParseDateOption(const std::string& text, bool asEnd, int64_t now, int64_t& out, std::string& error) {
    struct tm tm;
    if (text == "today" || text == "yesterday") {
        if (!tmLocal(now, tm)) return error = "the current time has no local date", false;
        int back = text == "today" ? 0 : 1;
        // The day may become 0 or 32 here and mktime carries it: yesterday on March 1 asks for
        // March 0, the last day of February. Yesterday as an end is today's 00:00.
        out = LocalMoment(tm.tm_year + 1900, tm.tm_mon, tm.tm_mday - back + (asEnd ? 1 : 0), 0, 0);
        return true;
    }
    if (text == "week") return out = StartOfWeek(now), true;
    if (text == "month") return out = StartOfMonth(now), true;
    int year, mon, mday, hour = 0, min = 0;
    bool withTime = text.size() == 16;
    // The size test comes first, so every index and digits call after it stays inside the text.
    if ((text.size() != 10 && !withTime) || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, year) ||
        !digits(text, 5, 2, mon) || !digits(text, 8, 2, mday) ||
        (withTime &&
         (text[10] != 'T' || text[13] != ':' || !digits(text, 11, 2, hour) || !digits(text, 14, 2, min)))) {
        error = "'" + text + "' is not a date (YYYY-MM-DD, YYYY-MM-DDTHH:MM, today, yesterday, week, month)";
        return false;
    }
    // The month is tested ahead of the day because DaysInMonth relies on it.
    if (year < 1900 || mon < 1 || mon > 12 || mday < 1 || mday > DaysInMonth(year, mon) || hour > 23 ||
        min > 59) {
        error = "'" + text + "' is not a date of the calendar";
        return false;
    }
    // The log's times are signed 32-bit seconds: a moment past their last one
    // could match nothing and would print as no date. A --to day on which the
    // limit falls ends at the limit.
    int64_t named = LocalMoment(year, mon - 1, mday, hour, min);
    if (named > INT32_MAX) {
        error = "'" + text + "' is past the time log's last moment, 2038-01-19 03:14:07 UTC";
        return false;
    }
    // A day as an end is the following midnight: 2024-12-31 asks for December 32, which becomes
    // 2025-01-01 00:00. With a time given, the end is that very minute.
    out =
        asEnd && !withTime ? std::min<int64_t>(LocalMoment(year, mon - 1, mday + 1, 0, 0), INT32_MAX) : named;
    return true;
}

bool ParseMonthOption(const std::string& text, int64_t now, int64_t& begin, int64_t& end, std::string& error) {
    int year, mon;
    if (text == "last") {
        struct tm tm;
        if (!tmLocal(now, tm)) return error = "the current time has no local date", false;
        year = tm.tm_year + 1900;
        mon = tm.tm_mon;  // 1 to 12 of the month before; 0 is December of the year before
        // In January tm_mon is 0, so last in January 2025 becomes month 12 of 2024.
        if (mon == 0) year--, mon = 12;
    } else if (text.size() != 7 || text[4] != '-' || !digits(text, 0, 4, year) || !digits(text, 5, 2, mon)) {
        error = "'" + text + "' is not a month (YYYY-MM or last)";
        return false;
    } else if (year < 1900 || mon < 1 || mon > 12) {
        error = "'" + text + "' is not a month of the calendar";
        return false;
    }
    begin = LocalMoment(year, mon - 1, 1, 0, 0);
    if (begin > INT32_MAX) {
        error = "'" + text + "' is past the time log's last moment, 2038-01-19 03:14:07 UTC";
        return false;
    }
    // mon counts from 1 but LocalMoment from 0, so passing it unchanged names the next month; for
    // 2024-12 the 12 carries into January 2025. For 2038-01 the end is cut to the log's limit.
    end = std::min<int64_t>(LocalMoment(year, mon, 1, 0, 0), INT32_MAX);
    return true;
}

// "HH:MM" at text[at]: false unless two digits, a colon, two digits, a clock.
static bool clockAt(const std::string& text, size_t at, int& hour, int& min) {
    // The exact size keeps the indexes in range and also refuses anything trailing the clock.
    return text.size() == at + 5 && text[at + 2] == ':' && digits(text, at, 2, hour) &&
           digits(text, at + 3, 2, min) && hour <= 23 && min <= 59;
}

bool ParseMomentOption(const std::string& text, int64_t now, int64_t& out, std::string& error) {
    struct tm tm;
    int hour = 0, min = 0, sec = 0;
    bool yesterday = text.compare(0, 10, "yesterday ") == 0;
    if (clockAt(text, 0, hour, min) || (yesterday && clockAt(text, 10, hour, min))) {
        if (!tmLocal(now, tm)) return error = "the current time has no local date", false;
        // Taking one off the day, not 86400 seconds off the moment, keeps the clock time asked for
        // across a DST change.
        out = LocalMoment(tm.tm_year + 1900, tm.tm_mon, tm.tm_mday - (yesterday ? 1 : 0), hour, min);
        return true;
    }
    if (text.size() >= 2 && text[0] == '-') {
        char unit = text.back();
        bool hasUnit = unit == 'm' || unit == 'h';
        // Counts the digits between the minus and the unit: 2 for -90, which means minutes, and 1
        // for -2h, which goes back 7200 seconds. No digits or more than 6 falls through to the
        // error below.
        size_t n = text.size() - 1 - (hasUnit ? 1 : 0);
        int v = 0;
        if (n >= 1 && n <= 6 && digits(text, 1, n, v)) {
            // Widened before multiplying: 999999 hours are 3599996400 seconds, more than a 32-bit
            // int holds.
            out = now - int64_t(v) * (unit == 'h' ? 3600 : 60);
            return true;
        }
    }
    int year, mon, mday;
    // The size is settled first and seconds are read only at 19 characters; at 16, sec keeps its
    // 0.
    bool form = (text.size() == 16 || text.size() == 19) && text[4] == '-' && text[7] == '-' &&
                text[10] == 'T' && digits(text, 0, 4, year) && digits(text, 5, 2, mon) &&
                digits(text, 8, 2, mday) && text[13] == ':' && digits(text, 11, 2, hour) &&
                digits(text, 14, 2, min) &&
                (text.size() == 16 || (text[16] == ':' && digits(text, 17, 2, sec)));
    if (!form) {
        error = "'" + text + "' is not a moment (HH:MM, YYYY-MM-DDTHH:MM[:SS], 'yesterday HH:MM', -N[m|h])";
        return false;
    }
    if (year < 1900 || mon < 1 || mon > 12 || mday < 1 || mday > DaysInMonth(year, mon) || hour > 23 ||
        min > 59 || sec > 59) {
        error = "'" + text + "' is not a moment of the calendar";
        return false;
    }
    out = LocalMoment(year, mon - 1, mday, hour, min, sec);
    return true;
}

std::string ShortMomentText(int64_t t, int64_t now) {
    time_t tt = time_t(t), tn = time_t(now);
    struct tm a, b;
    char text[32];
    // Without a local date for either moment the plain number of seconds is shown.
    if (!localtime_r(&tt, &a) || !localtime_r(&tn, &b)) return std::to_string(t);
    // Compares calendar days, not distance: 23:59 seen from 00:01 two minutes later prints with
    // its date.
    bool today = a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
    std::strftime(text, sizeof text, today ? "%H:%M" : "%Y-%m-%d %H:%M", &a);
    return text;
}
