// The texts of a bill's lines and sums (bill_fields.h).
#include "report/bill_fields.h"
#include "codepage.h"
#include "core/local_days.h"
#include "core/money.h"

const char* const NO_RATE = "no rate";

namespace {
// HH:MM of a line's wall-clock seconds after its day's 00:00 ("24:00",
// "25:30" past the day's end).
std::string bfClock(int32_t clock) {
    const int h = clock / 3600, m = clock / 60 % 60;
    std::string out;
    if (h >= 100) out += char('0' + h / 100 % 10);
    out += char('0' + h / 10 % 10);
    out += char('0' + h % 10);
    out += ':';
    out += char('0' + m / 10);
    out += char('0' + m % 10);
    return out;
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
    f.start = bfClock(l.startClock);
    f.stop = bfClock(l.stopClock);
    f.actual = ClockText(l.actual);
    f.billed = BilledText(l.billed, l.terms.unit);
    f.unit = UnitText(l.terms.unit);
    f.rounding = RoundingText(l.terms.rounding);
    if (l.terms.rated) {
        f.rate = RateText(l.terms.rate);
        f.currency = l.terms.currency;
        f.amount = MoneyText(l.amount, l.minorDigits);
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

void AppendCsvField(std::string& out, const std::string& utf8) {
    bool quote = !utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' ');
    for (char c : utf8) quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
    if (!quote) {
        out += utf8;
        return;
    }
    out += '"';
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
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
