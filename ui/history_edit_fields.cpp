// Dates and times of the edit dialog, through localtime_r and mktime.
#include "ui/history_edit_fields.h"
#include <ctime>

namespace {

// Gives "" when t has no local date or when the formatted text would not fit the 32 bytes of out.
std::string efFormat(int64_t t, const char* format) {
    time_t tt = time_t(t);
    struct tm tm;
    char out[32];
    if (!localtime_r(&tt, &tm) || strftime(out, sizeof out, format, &tm) == 0) return "";
    return out;
}

bool efDigits(const std::string& s, size_t at, size_t n, int* value) {
    *value = 0;
    for (size_t k = at; k < at + n; k++) {
        // The size test comes first, so a text that ends early is refused and never read past its
        // end; signs and blanks are refused too.
        if (k >= s.size() || s[k] < '0' || s[k] > '9') return false;
        *value = *value * 10 + (s[k] - '0');
    }
    return true;
}

// HH:MM (H:MM too), hours 0 to 23.
bool efClock(const std::string& s, int* hour, int* minute) {
    size_t colon = s.find(':');
    // A text with no colon stops here as well, since npos is neither 1 nor 2.
    if (colon != 1 && colon != 2) return false;
    // Exactly two minute digits end the text: "9:30" has 1 + 3 characters, "09:30" has 2 + 3.
    if (s.size() != colon + 3) return false;
    return efDigits(s, 0, colon, hour) && efDigits(s, colon + 1, 2, minute) && *hour < 24 && *minute < 60;
}

}  // namespace

std::string EditDateText(int64_t t) { return efFormat(t, "%Y-%m-%d"); }
std::string EditTimeText(int64_t t) { return efFormat(t, "%H:%M"); }

std::string EditEndText(int64_t start, int64_t stop) {
    if (EditDateText(start) == EditDateText(stop)) return EditTimeText(stop);
    return EditDateText(stop) + " " + EditTimeText(stop);
}

// Writes *out only on success, so a refused text leaves the caller's value as it was.
bool ParseEditMoment(const std::string& date, const std::string& time, int64_t* out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !efDigits(date, 0, 4, &year) ||
        !efDigits(date, 5, 2, &month) || !efDigits(date, 8, 2, &day) || !efClock(time, &hour, &minute))
        return false;
    struct tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // Negative lets mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    // mktime carries a day past its month over: such a date is none.
    if (t == time_t(-1) || tm.tm_mon != month - 1 || tm.tm_mday != day) return false;
    *out = int64_t(t);
    return true;
}

bool ParseEditEnd(const std::string& date, const std::string& end, int64_t* out) {
    size_t blank = end.find(' ');
    // No blank means a time on the given date; a second blank would land in the time part, which
    // efClock refuses.
    if (blank == std::string::npos) return ParseEditMoment(date, end, out);
    return ParseEditMoment(end.substr(0, blank), end.substr(blank + 1), out);
}
