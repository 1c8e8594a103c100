// The bill as CSV (RFC 4180, CR LF): one row per line (kind "line"), then
// per project one row per currency it sums (kind "total"), and at the end
// one per currency of the whole bill (kind "grand"); a sum's actual, billed
// and amount add the rows above it exactly as they are printed.
#include "report/bill_fields.h"
#include "report/bill_writers.h"

namespace {
// A row: its kind, the project's fields (quoted once per project), the
// figures (digits, points, colons, letters: never quoted), and the note.
void bcRow(std::string& out, const char* kind, const std::string& project, const BillLineFields& f,
           const std::string& note) {
    out += kind;
    out += project;
    for (const std::string* v : {&f.date, &f.start, &f.stop, &f.actual, &f.billed, &f.unit, &f.rounding, &f.rate,
                                 &f.currency, &f.amount}) {
        out += ',';
        out += *v;
    }
    out += ',';
    AppendCsvField(out, note);
    out += "\r\n";
}

// The rows of one project: its lines, then its sums.
void bcProject(std::string& out, const BillProject& p) {
    std::string project = ",";
    AppendCsvField(project, BillDescription(p));
    project += "," + std::to_string(p.id);
    BillLineFields f;
    for (const BillLine& l : p.lines) {
        FillLineFields(l, &f);
        bcRow(out, "line", project, f, l.note);
    }
    for (const BillSum& s : p.sums) bcRow(out, "total", project, FieldsOfSum(s), "");
}

const char* const CSV_HEADER = "kind,project,id,date,start,stop,actual,billed,unit,rounding,rate,currency,amount,note\r\n";

}  // namespace

void AppendBillCsv(std::string& out, const Bill& b) {
    size_t lines = 0;
    for (const BillProject& p : b.projects) lines += p.lines.size();
    out.reserve(out.size() + lines * 128);
    out += CSV_HEADER;
    for (const BillProject& p : b.projects) bcProject(out, p);
    for (const BillSum& s : b.totals) bcRow(out, "grand", ",,", FieldsOfSum(s), "");
}

bool WriteBillCsv(FILE* f, const Bill& b) {
    std::string out = CSV_HEADER;
    bool written = true;
    auto flush = [&] {
        written = written && std::fwrite(out.data(), 1, out.size(), f) == out.size();
        out.clear();
    };
    for (const BillProject& p : b.projects) {
        bcProject(out, p);
        if (out.size() >= 1 << 16) flush();
    }
    for (const BillSum& s : b.totals) bcRow(out, "grand", ",,", FieldsOfSum(s), "");
    flush();
    return written;
}
