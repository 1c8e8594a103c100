// The texts of a bill's lines and sums (bill_fields.h).
#include "report/bill_fields.h"
#include <ctime>
#include "codepage.h"
#include "core/local_days.h"
#include "core/money.h"

const char* const NO_RATE = "no rate";

namespace {
// HH:MM of a moment on the line's day; a stop on a later day (a day's part
// that ends at midnight, or an entry past it) as hours past that day's 00:00.
std::string bfClock(int64_t moment, int32_t day) {
    const time_t t = time_t(moment);
    struct tm tm;
    localtime_r(&t, &tm);
    const int32_t on = DayFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d", tm.tm_hour + 24 * (on - day), tm.tm_min);
    return b;
}
std::string bfDay(int32_t day) {
    char b[10];
    FormatIsoDay(b, day);
    return std::string(b, 10);
}
}  // namespace

BillLineFields FieldsOfLine(const BillLine& l) {
    BillLineFields f;
    f.date = bfDay(l.day);
    f.start = bfClock(l.start, l.day);
    f.stop = bfClock(l.stop < l.start ? l.start : l.stop, l.day);
    f.actual = ClockText(l.actual);
    f.billed = BilledText(l.billed, l.terms.unit);
    f.unit = UnitText(l.terms.unit);
    f.rounding = RoundingText(l.terms.rounding);
    if (l.terms.rated) {
        f.rate = RateText(l.terms.rate);
        f.currency = l.terms.currency;
        f.amount = MoneyText(l.amount, CurrencyMinorDigits(l.terms.currency));
    } else {
        f.amount = NO_RATE;
    }
    return f;
}

BillLineFields FieldsOfSum(const BillSum& s) {
    BillLineFields f;
    f.actual = ClockText(s.actual);
    f.billed = BilledText(s.billed, s.unit);
    f.currency = s.currency;
    f.amount = s.rated ? MoneyText(s.amount, CurrencyMinorDigits(s.currency)) : NO_RATE;
    return f;
}

std::string BillDescription(const BillProject& p) { return Cp1252ToUtf8(p.description); }

std::string BillPeriodText(const Bill& b) {
    return bfDay(LocalDayOf(b.begin)) + " to " + bfDay(LocalDayOf(b.end > b.begin ? b.end - 1 : b.begin));
}

std::string CsvQuoted(const std::string& utf8) {
    bool quote = !utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' ');
    for (char c : utf8) quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
    if (!quote) return utf8;
    std::string out = "\"";
    for (char c : utf8) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string HtmlEscaped(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}
