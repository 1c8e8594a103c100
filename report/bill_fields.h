// The texts of a bill's lines and sums, one function for every format, so
// that the text, CSV, JSON and HTML bills show the same figures: a total is
// the sum of the lines exactly as they are printed.
#pragma once
#include <string>
#include "core/bill.h"

struct BillLineFields {
    std::string date, start, stop;  // "2026-03-09", "09:15", "24:00" for a day's end at midnight
    std::string actual;             // "1:03:20"
    std::string billed;             // by its unit (BilledText)
    std::string unit, rounding;     // "6m", "up"
    std::string rate;               // "120.5", "" without a rate
    std::string currency;
    std::string amount;             // "132.00", "no rate"
    // What the date, unit, rounding, rate and currency were made from: a next line of
    // the same terms filled into the same fields keeps them.
    BillingTerms made;
    int32_t madeDay = 0;
    bool filled = false;
};

extern const char* const NO_RATE;  // "no rate"

BillLineFields FieldsOfLine(const BillLine& l);
// The same into f, its strings reused: for a writer of many lines.
void FillLineFields(const BillLine& l, BillLineFields* f);
// A sum's texts: actual, billed (by its unit), currency and amount.
BillLineFields FieldsOfSum(const BillSum& s);
// The description (Windows-1252) as UTF-8.
std::string BillDescription(const BillProject& p);
// "2026-03-01 to 2026-03-31": the first and the last day of the period.
std::string BillPeriodText(const Bill& b);
// Appends one CSV field (RFC 4180): quoted, quotes doubled, when it holds a comma, a
// quote, CR or LF, or begins or ends with a blank.
void AppendCsvField(std::string& out, const std::string& utf8);
// Text for HTML: & < > " ' as character references, a control character
// as U+FFFD.
std::string HtmlEscaped(const std::string& utf8);
