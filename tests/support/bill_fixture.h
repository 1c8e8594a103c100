// Test support for the bill: corrected intervals written by local time
// (TZ Europe/Berlin while a BerlinTime lives) and billing.ini texts.
#pragma once
#include <ctime>
#include <string>
#include "core/bill.h"
#include "core/local_days.h"

// The moment of local "2026-03-02 09:00" (seconds optional: "09:00:30").
inline int32_t LocalMoment(const std::string& text) {
    struct tm tm = {};
    tm.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(text.substr(8, 2));
    tm.tm_hour = std::stoi(text.substr(11, 2));
    tm.tm_min = std::stoi(text.substr(14, 2));
    tm.tm_sec = text.size() > 16 ? std::stoi(text.substr(17, 2)) : 0;
    tm.tm_isdst = -1;
    return int32_t(mktime(&tm));
}

// Intervals added oldest first, as the overlay hands them over.
struct BillIntervals {
    Corrected c;
    BillIntervals& add(uint32_t project, const std::string& from, const std::string& to,
                       const std::string& note = "") {
        CorrectedInterval i;
        i.projectId = project;
        i.start = LocalMoment(from);
        i.stop = to.empty() ? 0 : LocalMoment(to);
        i.running = to.empty();
        if (!note.empty()) i.note = AddNote(c, note);
        c.intervals.push_back(i);
        return *this;
    }
};

// A request for the local days [from, to] (YYYY-MM-DD both).
inline BillRequest BillDays(const std::string& from, const std::string& to, bool byDay = false) {
    BillRequest r;
    r.begin = LocalMoment(from + " 00:00");
    int32_t last = 0;
    ParseIsoDay(to.c_str(), to.size(), &last);
    r.end = LocalDayStart(last + 1);
    r.byDay = byDay;
    return r;
}
