// A bill, computed from the corrected intervals and billing.ini: per project
// its lines (one per interval, or one per local day), each line's billed time
// whole units of the project's unit by its rounding, its amount the billed
// time at the rate, rounded half up to the minor unit; every total is the sum
// of the lines as shown. Nothing here is stored: the log never holds a
// rounded figure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/billing_settings.h"
#include "core/corrected_intervals.h"

// A project record to bill, in project file order.
struct BillProjectRef {
    uint32_t id = 0;
    std::string description;  // as in client.pro (Windows-1252)
};

struct BillRequest {
    std::vector<BillProjectRef> projects;  // the selected records; an id twice is billed under its first
    int64_t begin = 0, end = 0;            // the period [begin, end): an entry belongs by its start
    bool byDay = false;                    // one line per project and local day
};

struct BillLine {
    int32_t day = 0;            // local day of its start (local_days.h)
    int32_t start = 0, stop = 0;  // by day: the first start and the last stop
    // Their wall-clock times in seconds after the day's 00:00; a stop on a
    // later day counts on past 24 hours (a day's part ends at 24:00).
    int32_t startClock = 0, stopClock = 0;
    std::string note;           // by day: the day's notes joined by "; "
    int64_t actual = 0;         // seconds
    int64_t billed = 0;         // seconds, whole units
    BillingTerms terms;         // in force on its day
    int64_t amount = 0;         // minor units of terms.currency; 0 without a rate
    int minorDigits = 2;        // of terms.currency
};

// A sum per currency of the rated lines (actual and billed time, amount), and
// the times of the lines without a rate (rated false, currency "").
struct BillSum {
    std::string currency;
    bool rated = true;
    int64_t actual = 0;
    int64_t billed = 0;
    int64_t amount = 0;
    int32_t unit = 0;  // how billed is shown (SumUnit of its lines)
};

struct BillProject {
    uint32_t id = 0;
    std::string description;
    std::vector<BillLine> lines;  // by start
    int64_t actual = 0, billed = 0;
    int32_t unit = 0;           // how billed is shown (SumUnit of its lines)
    std::vector<BillSum> sums;  // rated currencies in order of first use, then the unrated hours
    bool unrated = false;       // a line without a rate
};

struct Bill {
    int64_t begin = 0, end = 0;
    bool byDay = false;
    std::vector<BillProject> projects;  // with at least one line, in project file order
    std::vector<BillSum> totals;        // the grand total per currency, and the unrated hours
    std::vector<uint32_t> unrated;      // ids of the projects with a line without a rate
};

// Billed seconds of actual seconds in units of unit seconds (0: exact).
int64_t BilledSeconds(int64_t actual, int32_t unit, BillingRounding rounding);
// The bill. Running intervals are left out; an interval whose stop lies
// before its start counts 0.
Bill ComputeBill(const Corrected& c, const BillingSettings& settings, const BillRequest& request);

// How a billed time of unit is shown: decimal hours with two decimals
// ("1.25") for 6m, 15m, 30m and 1h; "1:15" for 1m; "1:15:00" for 0.
std::string BilledText(int64_t seconds, int32_t unit);
void AppendBilledText(std::string& out, int64_t seconds, int32_t unit);
// The finest way to show a sum of lines of different units: a unit that
// every line's unit divides into (exact beats minutes beats hours).
int32_t FinestUnit(int32_t a, int32_t b);
// The unit in which the lines' sum is shown.
int32_t SumUnit(const std::vector<BillLine>& lines);
// "1:15:00": hours, minutes, seconds.
std::string ClockText(int64_t seconds);
void AppendClockText(std::string& out, int64_t seconds);
