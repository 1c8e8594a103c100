// vellmora import's input: the formats' names, the projects gathered by
// their text, and the moments of every format.
#include <cstring>
#include <ctime>
#include "cli/common/times.h"
#include "cli/import/import_input.h"

// Turns what an import reads into values: a format into its name, a project's text into an index,
// a written time into seconds since 1970. A time is read once from left to right, by helpers that
// move one shared pointer past what they accept. With Z or an offset the seconds are computed
// here; without, LocalMoment supplies them.
const char* ImportFormatName(ImportFormat f) {
    switch (f) {
    case IMPORT_TIMEW:
        return "timew";
    case IMPORT_WATSON:
        return "watson";
    case IMPORT_CSV:
        return "csv";
    case IMPORT_JSON:
        return "json";
    default:
        return "";
    }
}

// The index is the list's size before the push, so projects and projectLines must grow together. A
// repeated text keeps its first line.
uint32_t ImportProjectIndex(ImportInput& in, const std::string& text, uint32_t line) {
    auto it = in.projectIndex.find(text);
    if (it != in.projectIndex.end()) return it->second;
    uint32_t k = uint32_t(in.projects.size());
    in.projectIndex.emplace(text, k);
    in.projects.push_back(text);
    in.projectLines.push_back(line);
    return k;
}

static bool iiDigits(const char*& p, const char* end, int n, int& v) {
    v = 0;
    for (int i = 0; i < n; i++, p++) {
        if (p >= end || *p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
    }
    return true;
}

static bool iiTake(const char*& p, const char* end, char c) {
    if (p < end && *p == c) return p++, true;
    return false;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian), month 1-12.
static int64_t iiDaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969
    // with era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 gives 0.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool ParseImportMoment(const std::string& text, int64_t& t) {
    const char* p = text.data();
    const char* end = p + text.size();
    int year, mon, mday, hour, min, sec = 0;
    if (!iiDigits(p, end, 4, year)) return false;
    bool extended = iiTake(p, end, '-');
    if (!iiDigits(p, end, 2, mon) || (extended && !iiTake(p, end, '-')) || !iiDigits(p, end, 2, mday))
        return false;
    if (!iiTake(p, end, 'T') && !(extended && iiTake(p, end, ' '))) return false;
    if (!iiDigits(p, end, 2, hour) || (extended && !iiTake(p, end, ':')) || !iiDigits(p, end, 2, min))
        return false;
    // The basic form has no colon to announce seconds, so a digit here does; it is only looked at,
    // since iiDigits must still read it.
    if (extended ? iiTake(p, end, ':') : (p < end && *p >= '0' && *p <= '9')) {
        if (!iiDigits(p, end, 2, sec)) return false;
        if (iiTake(p, end, '.') || iiTake(p, end, ',')) {
            int digit;
            if (!iiDigits(p, end, 1, digit)) return false;
            while (p < end && *p >= '0' && *p <= '9') p++;
        }
    }
    if (mon < 1 || mon > 12 || mday < 1 || mday > DaysInMonth(year, mon) || hour > 23 || min > 59 || sec > 59)
        return false;
    int64_t clock = int64_t(hour) * 3600 + min * 60 + sec;
    if (p == end) {  // local time, as mktime has it (a gap or an overlap is mktime's choice)
        t = LocalMoment(year, mon - 1, mday, hour, min, sec);
        return true;
    }
    int64_t offset = 0;
    if (iiTake(p, end, 'Z')) {
    } else if (p < end && (*p == '+' || *p == '-')) {
        int sign = *p++ == '-' ? -1 : 1, oh, om = 0;
        if (!iiDigits(p, end, 2, oh)) return false;
        // Offset minutes are optional, but a colon or a further digit demands two digits.
        if (p < end && (iiTake(p, end, ':') || (*p >= '0' && *p <= '9')) && !iiDigits(p, end, 2, om))
            return false;
        if (oh > 23 || om > 59) return false;
        offset = sign * (int64_t(oh) * 3600 + om * 60);
    } else {
        return false;
    }
    if (p != end) return false;
    // Local clocks east of UTC run ahead, so 10:00+01:00 subtracts 3600 and gives 09:00 UTC.
    t = iiDaysFromCivil(year, mon, mday) * 86400 + clock - offset;
    return true;
}
