// The texts of a bill's lines and sums (bill_fields.h).
#include "report/bill_fields.h"
#include "codepage.h"
#include "core/local_days.h"
#include "core/money.h"

// Turns the figures of a bill's line or sum into the strings the writers print, and holds the CSV
// and HTML escaping. A line goes through FillLineFields, which can reuse texts left in the fields
// by the line before; a sum goes through FieldsOfSum, which leaves date, times, unit, rounding and
// rate empty. Escaping is a separate step, applied by the writer that places the string.
const char* const NO_RATE = "no rate";

namespace {
// HH:MM of a line's wall-clock seconds after its day's 00:00 ("24:00",
// "25:30" past the day's end).
void bfClock(std::string& out, int32_t clock) {
    // Seconds are dropped: 91800 gives h 25 and m 30, so "25:30". Expects a clock that is not
    // negative and stays below 1000 hours.
    const int h = clock / 3600, m = clock / 60 % 60;
    out.clear();
    if (h >= 100) out += char('0' + h / 100 % 10);
    out += char('0' + h / 10 % 10);
    out += char('0' + h % 10);
    out += ':';
    out += char('0' + m / 10);
    out += char('0' + m % 10);
}
std::string bfDay(int32_t day) {
    char b[10];
    FormatIsoDay(b, day);
    return std::string(b, 10);
}
}  // namespace

void FillLineFields(const BillLine& l, BillLineFields* f) {
    // The filled test matters for fresh fields: madeDay starts at 0, so a line of day 0 would
    // otherwise match it and keep an empty date.
    if (!f->filled || f->madeDay != l.day) {
        char day[10];
        FormatIsoDay(day, l.day);
        f->date.assign(day, 10);
        f->madeDay = l.day;
    }
    bfClock(f->start, l.startClock);
    bfClock(f->stop, l.stopClock);
    f->actual.clear();
    AppendClockText(f->actual, l.actual);
    f->billed.clear();
    AppendBilledText(f->billed, l.billed, l.terms.unit);
    const BillingTerms& t = l.terms;
    if (!f->filled || f->made.unit != t.unit) f->unit = UnitText(t.unit);
    if (!f->filled || f->made.rounding != t.rounding) f->rounding = RoundingText(t.rounding);
    if (!f->filled || f->made.rated != t.rated || f->made.rate != t.rate || f->made.currency != t.currency) {
        f->rate = t.rated ? RateText(t.rate) : "";
        f->currency = t.rated ? t.currency : "";
    }
    // Only after the comparisons above, which need the terms of the previous line.
    f->made = t;
    f->filled = true;
    f->amount.clear();
    if (t.rated) AppendMoneyText(f->amount, l.amount, l.minorDigits);
    else f->amount = NO_RATE;
}

BillLineFields FieldsOfLine(const BillLine& l) {
    BillLineFields f;
    FillLineFields(l, &f);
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
    // The end is exclusive, so the last day is that of the second before it; an empty period names
    // its first day twice.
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
    for (size_t i = 0; i < utf8.size(); i++) {
        const unsigned char c = uint8_t(utf8[i]);
        // Control characters (C0 but tab and line feed, DEL, C1) are no text
        // a page may hold: each shows as the replacement character.
        const bool c1 = c == 0xC2 && i + 1 < utf8.size() && uint8_t(utf8[i + 1]) >= 0x80 && uint8_t(utf8[i + 1]) <= 0x9F;
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F || c1) {
            out += "&#xFFFD;";
            // A C1 control is two bytes: C2 85 gives one replacement, and its second byte is
            // skipped here so that it does not follow as a stray byte.
            i += c1;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += char(c);
        }
    }
    return out;
}
