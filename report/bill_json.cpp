// The bill as JSON: the period, the projects without a rate, per project its
// lines and sums, and the grand totals. Amounts both as the printed decimal
// text and as whole minor units, times as printed and in seconds: no number
// in it is a floating-point one.
#include <nlohmann/json.hpp>
#include "report/bill_fields.h"
#include "report/bill_writers.h"

namespace {
// Builds the whole bill as one JSON tree and appends its text to out at the end. AppendBillJson
// makes a node per line from FieldsOfLine and passes the sums of projects and bill alike to bjSum,
// so both kinds of total have the same keys. Without a rate, currency and minor amount are null
// while the amount text still reads "no rate". An ordered_json keeps its keys as inserted, so the
// order of the assignments is the order in the output.
nlohmann::ordered_json bjSum(const BillSum& s) {
    const BillLineFields f = FieldsOfSum(s);
    nlohmann::ordered_json j;
    j["currency"] = s.rated ? nlohmann::ordered_json(s.currency) : nlohmann::ordered_json(nullptr);
    j["actual"] = f.actual;
    j["actual_seconds"] = s.actual;
    j["billed"] = f.billed;
    j["billed_seconds"] = s.billed;
    j["amount"] = f.amount;
    j["amount_minor"] = s.rated ? nlohmann::ordered_json(s.amount) : nlohmann::ordered_json(nullptr);
    return j;
}
}  // namespace

void AppendBillJson(std::string& out, const Bill& b) {
    nlohmann::ordered_json j;
    const std::string period = BillPeriodText(b);
    // Cut from the printed period, "2026-03-01 to 2026-03-31": its first and last ten characters
    // are the two dates. A change to the form of BillPeriodText must keep them there.
    j["from"] = period.substr(0, 10);
    j["to"] = period.substr(period.size() - 10);
    j["by"] = b.byDay ? "day" : "entry";
    j["unrated"] = b.unrated;
    // Set before the loop so that a bill without projects gives [] and not a missing key.
    j["projects"] = nlohmann::ordered_json::array();
    for (const BillProject& p : b.projects) {
        nlohmann::ordered_json jp;
        jp["id"] = p.id;
        jp["description"] = BillDescription(p);
        jp["lines"] = nlohmann::ordered_json::array();
        for (const BillLine& l : p.lines) {
            const BillLineFields f = FieldsOfLine(l);
            nlohmann::ordered_json jl;
            jl["date"] = f.date;
            jl["start"] = f.start;
            jl["stop"] = f.stop;
            jl["start_time"] = l.start;
            jl["stop_time"] = l.stop;
            jl["note"] = l.note;
            jl["actual"] = f.actual;
            jl["actual_seconds"] = l.actual;
            jl["billed"] = f.billed;
            jl["billed_seconds"] = l.billed;
            jl["unit"] = f.unit;
            jl["rounding"] = f.rounding;
            // f.rate is an empty string without a rate; null tells a reader plainly that there is
            // none.
            jl["rate"] = l.terms.rated ? nlohmann::ordered_json(f.rate) : nlohmann::ordered_json(nullptr);
            jl["currency"] = l.terms.rated ? nlohmann::ordered_json(f.currency) : nlohmann::ordered_json(nullptr);
            jl["amount"] = f.amount;
            jl["amount_minor"] = l.terms.rated ? nlohmann::ordered_json(l.amount) : nlohmann::ordered_json(nullptr);
            jp["lines"].push_back(std::move(jl));
        }
        jp["totals"] = nlohmann::ordered_json::array();
        for (const BillSum& s : p.sums) jp["totals"].push_back(bjSum(s));
        j["projects"].push_back(std::move(jp));
    }
    j["totals"] = nlohmann::ordered_json::array();
    for (const BillSum& s : b.totals) j["totals"].push_back(bjSum(s));
    // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
    // would throw and no bill would be written.
    out += j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    out += "\n";
}
