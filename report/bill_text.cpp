// The bill as text for reading: per project its lines and its totals, then the
// grand total per currency; a project without a rate named at the top.
#include <cinttypes>
#include "report/bill_fields.h"
#include "report/bill_writers.h"

namespace {
// A blank-padded column: text right-aligned in width (UTF-8 counted by code point).
void btRight(std::string& out, const std::string& text, size_t width) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    if (n < width) out.append(width - n, ' ');
    out += text;
}
// Control characters of a note or a description shown as \xHH (C0, DEL)
// or \u00HH (C1, the code page's unassigned bytes).
std::string btVisible(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); i++) {
        const unsigned char c = uint8_t(utf8[i]);
        char b[8];
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else if (c == 0xC2 && i + 1 < utf8.size() && uint8_t(utf8[i + 1]) <= 0x9F) {
            std::snprintf(b, sizeof b, "\\u00%02X", uint8_t(utf8[++i]));
            out += b;
        } else {
            out += char(c);
        }
    }
    return out;
}
void btSum(std::string& out, const char* label, const BillSum& s) {
    const BillLineFields f = FieldsOfSum(s);
    out += label;
    out.append(24 - std::string(label).size(), ' ');
    btRight(out, f.actual, 10);
    btRight(out, f.billed, 10);
    btRight(out, "", 10);
    btRight(out, f.amount, 12);
    if (!f.currency.empty()) out += " " + f.currency;
    out += "\n";
}
}  // namespace

void AppendBillText(std::string& out, const Bill& b) {
    out += "Bill " + BillPeriodText(b) + (b.byDay ? ", by day\n" : "\n");
    if (!b.unrated.empty()) {
        out += "No rate set (hours only) for:";
        for (const BillProject& p : b.projects)
            if (p.unrated) out += " " + btVisible(BillDescription(p)) + " (id " + std::to_string(p.id) + ")";
        out += "\n";
    }
    for (const BillProject& p : b.projects) {
        out += "\n" + btVisible(BillDescription(p)) + "  (id " + std::to_string(p.id) + ")\n";
        out += "Date        Start Stop       Actual    Billed      Rate      Amount  Note\n";
        for (const BillLine& l : p.lines) {
            const BillLineFields f = FieldsOfLine(l);
            out += f.date + "  " + f.start + " " + f.stop;
            btRight(out, f.actual, 11);
            btRight(out, f.billed, 10);
            btRight(out, f.rate, 10);
            btRight(out, f.amount, 12);
            if (!f.currency.empty()) out += " " + f.currency;
            if (!l.note.empty()) out += (f.currency.empty() ? "      " : "  ") + btVisible(l.note);
            out += "\n";
        }
        for (const BillSum& s : p.sums) btSum(out, "Total", s);
    }
    out += "\n";
    for (const BillSum& s : b.totals) btSum(out, "Grand total", s);
}

bool WriteBill(FILE* f, const Bill& b, BillFormat format) {
    if (format == BILL_CSV) return WriteBillCsv(f, b);
    std::string out;
    switch (format) {
    case BILL_TEXT: AppendBillText(out, b); break;
    case BILL_CSV: break;
    case BILL_JSON: AppendBillJson(out, b); break;
    case BILL_HTML: AppendBillHtml(out, b); break;
    }
    return std::fwrite(out.data(), 1, out.size(), f) == out.size();
}
