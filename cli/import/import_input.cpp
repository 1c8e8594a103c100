// vellmora import's input: the format guessed from the first character that
// is not white space ('[' or '{' JSON, anything else CSV), the projects
// gathered by their text, and the moments of every format.
#include <cstring>
#include <ctime>
#include <new>
#include "cli/common/times.h"
#include "cli/import/import_input.h"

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

uint32_t ImportProjectIndex(ImportInput& in, const std::string& text, uint32_t line) {
    auto it = in.projectIndex.find(text);
    if (it != in.projectIndex.end()) return it->second;
    uint32_t k = uint32_t(in.projects.size());
    in.projectIndex.emplace(text, k);
    in.projects.push_back(text);
    in.projectLines.push_back(line);
    return k;
}

// The format guessed, then its reader.
static bool psParse(const std::string& text, ImportFormat format, ImportInput& in,
                    std::vector<ImportProblem>& problems) {
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte order mark
    while (at < text.size() && std::strchr(" \t\r\n", text[at])) at++;
    bool json = at < text.size() && (text[at] == '[' || text[at] == '{');
    if (format == IMPORT_CSV || (format == IMPORT_GUESS && !json)) {
        in.format = IMPORT_CSV;
        return ParseImportCsv(text, in, problems);
    }
    return ParseImportJson(text, format, in, problems);
}

bool ParseImport(const std::string& text, ImportFormat format, ImportInput& in,
                 std::vector<ImportProblem>& problems) {
    // The intervals read grow with the input; an input that memory cannot
    // hold is one problem, not the end of the program.
    try {
        return psParse(text, format, in, problems);
    } catch (const std::bad_alloc&) {
        in = ImportInput{};
        problems.push_back({0, "too many intervals to hold in memory"});
        return false;
    }
}

// ---- moments

static bool psDigits(const char*& p, const char* end, int n, int& v) {
    v = 0;
    for (int i = 0; i < n; i++, p++) {
        if (p >= end || *p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
    }
    return true;
}

static bool psTake(const char*& p, const char* end, char c) {
    if (p < end && *p == c) return p++, true;
    return false;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian), month 1-12.
static int64_t psDaysFromCivil(int64_t y, int m, int d) {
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
    if (!psDigits(p, end, 4, year)) return false;
    bool extended = psTake(p, end, '-');
    if (!psDigits(p, end, 2, mon) || (extended && !psTake(p, end, '-')) || !psDigits(p, end, 2, mday))
        return false;
    if (!psTake(p, end, 'T') && !(extended && psTake(p, end, ' '))) return false;
    if (!psDigits(p, end, 2, hour) || (extended && !psTake(p, end, ':')) || !psDigits(p, end, 2, min))
        return false;
    if (extended ? psTake(p, end, ':') : (p < end && *p >= '0' && *p <= '9')) {
        if (!psDigits(p, end, 2, sec)) return false;
        if (psTake(p, end, '.') || psTake(p, end, ',')) {
            int digit;
            if (!psDigits(p, end, 1, digit)) return false;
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
    if (psTake(p, end, 'Z')) {
    } else if (p < end && (*p == '+' || *p == '-')) {
        int sign = *p++ == '-' ? -1 : 1, oh, om = 0;
        if (!psDigits(p, end, 2, oh)) return false;
        if (p < end && (psTake(p, end, ':') || (*p >= '0' && *p <= '9')) && !psDigits(p, end, 2, om))
            return false;
        if (oh > 23 || om > 59) return false;
        offset = sign * (int64_t(oh) * 3600 + om * 60);
    } else {
        return false;
    }
    if (p != end) return false;
    t = psDaysFromCivil(year, mon, mday) * 86400 + clock - offset;
    return true;
}
