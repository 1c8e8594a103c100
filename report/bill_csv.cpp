// The bill as CSV (RFC 4180, CR LF): one row per line (kind "line"), then
// per project one row per currency it sums (kind "total"), and at the end
// one per currency of the whole bill (kind "grand"); a sum's actual, billed
// and amount add the rows above it exactly as they are printed.
#include "report/bill_fields.h"
#include "report/bill_writers.h"

namespace {
void bcRow(std::string& out, const char* kind, const BillProject* p, const BillLineFields& f,
           const std::string& note) {
    out += kind;
    out += ",";
    if (p) out += CsvQuoted(BillDescription(*p)) + "," + std::to_string(p->id);
    else out += ",";
    for (const std::string* v : {&f.date, &f.start, &f.stop, &f.actual, &f.billed, &f.unit, &f.rounding, &f.rate,
                                 &f.currency, &f.amount})
        out += "," + CsvQuoted(*v);
    out += "," + CsvQuoted(note) + "\r\n";
}
}  // namespace

void AppendBillCsv(std::string& out, const Bill& b) {
    out += "kind,project,id,date,start,stop,actual,billed,unit,rounding,rate,currency,amount,note\r\n";
    for (const BillProject& p : b.projects) {
        for (const BillLine& l : p.lines) bcRow(out, "line", &p, FieldsOfLine(l), l.note);
        for (const BillSum& s : p.sums) bcRow(out, "total", &p, FieldsOfSum(s), "");
    }
    for (const BillSum& s : b.totals) bcRow(out, "grand", nullptr, FieldsOfSum(s), "");
}
