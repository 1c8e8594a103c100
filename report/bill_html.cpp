// The bill as one self-contained HTML page: no script, no file to fetch, its
// styles inline. Per project a header (name, period), the table of its lines,
// its totals and an inline SVG bar chart of billed hours per day, then a page
// break; the grand totals on the last page. Fixed table layout with widths in
// per cent and wrapping notes, so no column is cut on A4 or on Letter.
#include <map>
#include "report/bill_fields.h"
#include "report/bill_writers.h"

namespace {

// Appends the bill to out as one HTML string, in page order: the head with its styles, a notice
// when projects lack a rate, a section per project, and the grand totals. AppendBillHtml calls
// bhProject for each project, which writes the table through the cell helpers and then has bhChart
// draw the days. The helpers insert what they are given unchanged, so the caller escapes
// descriptions, notes, rates and currencies first. The classes t, num, period and notice in the
// markup are the ones styled here, so both sides change together.
const char* const kStyle =
    "@page{size:auto;margin:14mm 12mm}"
    "body{font-family:'DejaVu Sans',Arial,sans-serif;font-size:10pt;color:#111;margin:0}"
    "h1{font-size:15pt;margin:0 0 2mm}p.period{margin:0 0 4mm;color:#444}"
    "section{break-after:page;page-break-after:always}"
    "section:last-of-type{break-after:auto;page-break-after:auto}"
    "table{width:100%;border-collapse:collapse;table-layout:fixed;margin-bottom:5mm}"
    "th,td{padding:1.2mm 1.2mm;border-bottom:0.3mm solid #bbb;vertical-align:top;overflow-wrap:anywhere;"
    "text-align:left}"
    ".t{white-space:nowrap;overflow-wrap:normal}"
    "@media print{body{font-size:9pt}}@media screen{body{margin:4mm}}"
    "th{border-bottom:0.5mm solid #111;white-space:nowrap;overflow-wrap:normal}"
    ".num{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}"
    "tfoot td{font-weight:bold;border-top:0.5mm solid #111;border-bottom:none}"
    "tr{break-inside:avoid;page-break-inside:avoid}thead{display:table-header-group}"
    "p.notice{border:0.4mm solid #a00;padding:2mm;color:#a00}"
    "svg{display:block;width:100%;height:auto;max-height:60mm}";

// Column widths of the lines' table, per cent: date, start, stop, note, actual, billed, rate, amount.
const char* const kCols =
    "<colgroup><col style=\"width:13%\"><col style=\"width:8%\"><col style=\"width:8%\">"
    "<col style=\"width:25%\"><col style=\"width:11%\"><col style=\"width:9%\"><col style=\"width:9%\">"
    "<col style=\"width:17%\"></colgroup>";

// Escapes both parts and joins them with a no-break space, as in "132.00&#160;EUR". An empty
// currency adds neither space nor name, so a line without a rate reads just "no rate".
std::string bhAmount(const BillLineFields& f) {
    return HtmlEscaped(f.amount) + (f.currency.empty() ? "" : "&#160;" + HtmlEscaped(f.currency));
}

// A cell: num for a figure (right-aligned, never wrapped).
void bhCell(std::string& out, const std::string& html, bool num) {
    out += num ? "<td class=\"num\">" : "<td>";
    // Written as it stands: text that may hold markup characters must come in already escaped.
    out += html;
    out += "</td>";
}
// A date or a time: never wrapped.
void bhTimeCell(std::string& out, const std::string& text) {
    out += "<td class=\"t\">";
    out += text;
    out += "</td>";
}

// Billed hours per day of the project's lines, as bars; the tallest bar is
// the longest day, its hours written above the chart.
void bhChart(std::string& out, const BillProject& p) {
    // Keyed by day number, so the bars run in date order whatever the order of the lines. A day
    // without lines has no entry and so takes no place in the chart.
    std::map<int32_t, int64_t> perDay;
    std::map<int32_t, std::string> dates;
    for (const BillLine& l : p.lines) {
        perDay[l.day] += l.billed;
        if (!dates.count(l.day)) dates[l.day] = FieldsOfLine(l).date;
    }
    // Starts at 1, not 0, because the bar heights are divided by it: a project with no lines or no
    // billed time must not divide by zero.
    int64_t most = 1;
    for (const auto& d : perDay) most = d.second > most ? d.second : most;
    const int width = 700, height = 170, top = 18, base = 140, left = 30;
    const size_t n = perDay.size();
    // The 660 units between the margins are shared evenly: 22 days get slots of 30 and bars of 22,
    // while 5 days get slots of 132 and bars held at 48. Slots of 3 or less are filled whole,
    // since three quarters of 1 would round down to no bar.
    const int slot = int((width - left - 10) / (n ? n : 1));
    const int bar = slot > 64 ? 48 : slot > 3 ? slot * 3 / 4 : slot;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) + " " +
           std::to_string(height) + "\" role=\"img\" class=\"chart\"><title>Billed hours per day</title>";
    out += "<text x=\"0\" y=\"12\" font-size=\"11\" fill=\"#444\">Billed hours per day (highest " +
           HtmlEscaped(BilledText(most, 360)) + " h)</text>";
    out += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(base) + "\" x2=\"" +
           std::to_string(width - 5) + "\" y2=\"" + std::to_string(base) + "\" stroke=\"#111\" stroke-width=\"1\"/>";
    size_t i = 0;
    for (const auto& d : perDay) {
        // Multiplied before dividing, as whole-number division first would leave 0 for every day
        // shorter than the longest. With a longest day of 28800 seconds, one of 14400 gets 14400 *
        // 122 / 28800 = 61 and starts at y 79; SVG's y grows downwards, hence base - h.
        const int64_t h = d.second * (base - top) / most;
        const int x = left + int(i) * slot;
        out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(base - h) + "\" width=\"" +
               std::to_string(bar) + "\" height=\"" + std::to_string(h) + "\" fill=\"#3b6ea8\"><title>" +
               dates[d.first] + ": " + BilledText(d.second, 360) + " h</title></rect>";
        // Day labels stop at 31 bars, where a slot is still 21 units wide; beyond that only the
        // bar's title names the date. substr(8) takes the day out of the ISO date, "09" from
        // "2026-03-09".
        if (n <= 31)
            out += "<text x=\"" + std::to_string(x + bar / 2) + "\" y=\"" + std::to_string(base + 14) +
                   "\" font-size=\"10\" text-anchor=\"middle\" fill=\"#444\">" + dates[d.first].substr(8) + "</text>";
        i++;
    }
    out += "</svg>";
}

void bhProject(std::string& out, const Bill& b, const BillProject& p) {
    out += "<section class=\"project\" id=\"project-" + std::to_string(p.id) + "\"><h1>" +
           HtmlEscaped(BillDescription(p)) + "</h1><p class=\"period\">" + HtmlEscaped(BillPeriodText(b)) +
           (b.byDay ? ", by day" : "") + " &#183; project id " + std::to_string(p.id) + "</p>";
    out += "<table class=\"lines\">";
    out += kCols;
    out += "<thead><tr><th>Date</th><th>Start</th><th>Stop</th><th>Note</th><th class=\"num\">Actual</th>"
           "<th class=\"num\">Billed</th><th class=\"num\">Rate</th><th class=\"num\">Amount</th></tr></thead><tbody>";
    for (const BillLine& l : p.lines) {
        const BillLineFields f = FieldsOfLine(l);
        out += "<tr class=\"line\">";
        // Date and clock texts hold only digits, hyphens and colons and go in unescaped; the note
        // is free text and must be escaped.
        bhTimeCell(out, f.date);
        bhTimeCell(out, f.start);
        bhTimeCell(out, f.stop);
        bhCell(out, HtmlEscaped(l.note), false);
        bhCell(out, f.actual, true);
        bhCell(out, f.billed, true);
        bhCell(out, HtmlEscaped(f.rate), true);
        bhCell(out, bhAmount(f), true);
        out += "</tr>";
    }
    out += "</tbody><tfoot>";
    for (const BillSum& s : p.sums) {
        const BillLineFields f = FieldsOfSum(s);
        // The label spans date, start, stop and note, so that the sum's figures stand under the
        // same columns as those of the lines. It reads "Total EUR" for a rated sum, plain "Total"
        // when its currency is empty, and "Total, no rate" otherwise.
        out += "<tr class=\"total\"><td colspan=\"4\">Total" +
               (s.rated ? (s.currency.empty() ? "" : " " + HtmlEscaped(s.currency)) : std::string(", no rate")) +
               "</td>";
        bhCell(out, f.actual, true);
        bhCell(out, f.billed, true);
        // A sum has no rate of its own; the empty cell keeps the amount in the eighth column.
        bhCell(out, "", true);
        bhCell(out, bhAmount(f), true);
        out += "</tr>";
    }
    out += "</tfoot></table>";
    bhChart(out, p);
    out += "</section>\n";
}

}  // namespace

void AppendBillHtml(std::string& out, const Bill& b) {
    const std::string period = HtmlEscaped(BillPeriodText(b));
    out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Bill " + period +
           "</title><style>";
    out += kStyle;
    out += "</style></head><body>\n";
    // b.unrated only decides whether the notice appears; the names come from the projects' own
    // flags, in the order of the bill.
    if (!b.unrated.empty()) {
        out += "<p class=\"notice\">No rate is set for";
        // A blank before the first name and a comma before each later one: "for Alpha, Beta:".
        const char* sep = " ";
        for (const BillProject& p : b.projects)
            if (p.unrated) {
                out += sep + HtmlEscaped(BillDescription(p));
                sep = ", ";
            }
        out += ": their hours are listed without an amount.</p>\n";
    }
    for (const BillProject& p : b.projects) bhProject(out, b, p);
    // Must stay the last section of the page: the styles break the page after every section but
    // the last, which is how the grand totals follow the projects without an empty sheet behind
    // them.
    out += "<section class=\"grand\"><h1>Grand total</h1><p class=\"period\">" + period + "</p>";
    out += "<table class=\"totals\"><colgroup><col style=\"width:40%\"><col style=\"width:20%\">"
           "<col style=\"width:15%\"><col style=\"width:25%\"></colgroup><thead><tr><th>Currency</th>"
           "<th class=\"num\">Actual</th><th class=\"num\">Billed</th><th class=\"num\">Amount</th></tr></thead><tbody>";
    for (const BillSum& s : b.totals) {
        const BillLineFields f = FieldsOfSum(s);
        out += "<tr class=\"grand\">";
        bhCell(out, s.rated ? HtmlEscaped(s.currency) : std::string(NO_RATE), false);
        bhCell(out, f.actual, true);
        bhCell(out, f.billed, true);
        bhCell(out, bhAmount(f), true);
        out += "</tr>";
    }
    out += "</tbody></table></section>\n</body></html>\n";
}
