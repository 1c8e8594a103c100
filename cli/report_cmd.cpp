// vellmora report: the intervals of a period per project, in file order, as
// text, CSV or JSON. The log is walked once, in blocks, for all projects;
// only the intervals that will be printed are kept, so memory grows with the
// output, and CSV and JSON are written as they go.
#include <cinttypes>
#include <nlohmann/json.hpp>
#include "cli/commands.h"
#include "cli/log_walk.h"
#include "cli/output.h"
#include "cli/projects.h"
#include "cli/text.h"
#include "cli/times.h"
#include "core/codepage.h"
#include "report/pair_table.h"

namespace {

// Builds the interval report from one snapshot: RunReport selects the records, walks the log once
// to collect their intervals, and passes the rows to the text, CSV or JSON writer. Rows and
// pair-table slots are added in step, so a slot number is also a row index. An interval belongs to
// the period in which it stops and counts at its full length there, even when it started earlier.
// The snapshot is needed until the output is opened; after that the writers work from the rows and
// the project list.
struct Interval {
    int32_t start, stop;
};

// project points into RunReport's projects vector, which must therefore neither grow nor go away
// while the rows are in use.
struct Row {  // one listed project
    const CliProject* project;
    std::vector<Interval> intervals;
    bool running = false;  // its open start is the last interval, listed as running
    int32_t runningStart = 0;
};

// Past the first-record test the filters widen each other: a matching description or a matching id
// is enough, and without filters each first record passes.
bool rpSelected(const CliProject& p, const ReportOptions& opt) {
    if (!p.firstOfId) return false;  // the first record of an id holds the id's history
    if (opt.projects.empty() && opt.ids.empty()) return true;
    for (const std::string& d : opt.projects)
        if (d == p.description) return true;
    for (uint32_t id : opt.ids)
        if (id == p.id) return true;
    return false;
}

double rpHours(int64_t seconds) { return double(seconds) / 3600.0; }

// Returns the text's length, which rpWriteText uses to size its column, or 0 when formatting
// fails. 5400 seconds give 1.50, so 4.
size_t rpHoursText(char* out, size_t cb, int64_t seconds) {
    int n = std::snprintf(out, cb, "%.2f", rpHours(seconds));
    return n < 0 ? 0 : size_t(n);
}

// perRow runs parallel to the rows, and all is the sum of its entries.
struct Totals {
    std::vector<int64_t> perRow;
    int64_t all = 0;
};

// Adds up seconds, not rounded hours, so the printed lines need not add up to the printed total:
// three intervals of 600 seconds show 0.17 each, while their total of 1800 seconds shows 0.50.
Totals rpTotals(const std::vector<Row>& rows, const ReportOptions& opt, int64_t now) {
    Totals t;
    for (const Row& r : rows) {
        int64_t sum = 0;
        // One operand is widened first, so the difference of two 32-bit times cannot overflow.
        for (const Interval& i : r.intervals) sum += int64_t(i.stop) - i.start;
        if (r.running && opt.includeRunning) sum += now - r.runningStart;
        t.perRow.push_back(sum);
        t.all += sum;
    }
    return t;
}

void rpWriteText(FILE* f, const std::vector<Row>& rows, const ReportOptions& opt, int64_t now) {
    Totals totals = rpTotals(rows, opt, now);
    // The hours column is as wide as its widest figure, at least 7 as in the window's report.
    char buf[64], a[32], b[32];
    size_t width = 7;
    // Formats a figure only to learn its length, and the width never shrinks. A total of 36000000
    // seconds prints as 10000.00 and widens the column to 8.
    auto widen = [&](int64_t s) { width = std::max(width, rpHoursText(buf, sizeof buf, s)); };
    widen(totals.all);
    for (size_t k = 0; k < rows.size(); k++) {
        widen(totals.perRow[k]);
        for (const Interval& i : rows[k].intervals) widen(int64_t(i.stop) - i.start);
    }
    if (opt.hasFrom) {
        FormatTextTime(a, opt.from);
        // The explicit precision bounds the output to TEXT_TIME_SIZE characters, so a needs no
        // terminating zero.
        std::fprintf(f, "Intervals stopped after %.*s", int(TEXT_TIME_SIZE), a);
    } else {
        std::fputs("Intervals stopped", f);
    }
    FormatTextTime(b, opt.to);
    std::fprintf(f, " up to %.*s\n", int(TEXT_TIME_SIZE), b);
    // The width of all that stands left of the hours on an interval line: indent, start, gap,
    // stop, gap. Total lines print their own two-space indent and so pad to label - 2, which puts
    // their hours in the same column.
    const int label = int(2 + TEXT_TIME_SIZE + 2 + TEXT_TIME_SIZE + 2);
    for (size_t k = 0; k < rows.size(); k++) {
        const Row& r = rows[k];
        std::fprintf(f, "\n%s  (id %" PRIu32 ")\n", EscapedForText(r.project->description).c_str(),
                     r.project->id);
        for (const Interval& i : r.intervals) {
            FormatTextTime(a, i.start);
            FormatTextTime(b, i.stop);
            rpHoursText(buf, sizeof buf, int64_t(i.stop) - i.start);
            std::fprintf(f, "  %.*s  %.*s  %*s\n", int(TEXT_TIME_SIZE), a, int(TEXT_TIME_SIZE), b, int(width),
                         buf);
        }
        // The words take the place of the stop time and are padded to its width, which keeps the
        // hours column aligned.
        if (r.running) {
            FormatTextTime(a, r.runningStart);
            if (opt.includeRunning) {
                rpHoursText(buf, sizeof buf, now - r.runningStart);
                std::fprintf(f, "  %.*s  %-*s  %*s\n", int(TEXT_TIME_SIZE), a, int(TEXT_TIME_SIZE),
                             "running, up to now", int(width), buf);
            } else {
                std::fprintf(f, "  %.*s  %-*s  %*s\n", int(TEXT_TIME_SIZE), a, int(TEXT_TIME_SIZE),
                             "running, not counted", int(width), "-");
            }
        }
        rpHoursText(buf, sizeof buf, totals.perRow[k]);
        std::fprintf(f, "  %-*s%*s\n", label - 2, "Total", int(width), buf);
    }
    rpHoursText(buf, sizeof buf, totals.all);
    std::fprintf(f, "\n%-*s%*s\n", label, "Grand total", int(width), buf);
}

// Each line after the header is one interval, without totals. A project with no interval in the
// period leaves no line here, while the text and JSON writers still show it with a total of 0.
void rpWriteCsv(FILE* f, const std::vector<Row>& rows, const ReportOptions& opt, int64_t now) {
    std::fputs("project,id,start,stop,seconds,hours\r\n", f);
    char line[256];
    for (const Row& r : rows) {
        // The row's first two fields are the same on each of its lines.
        std::string head =
            CsvField(Cp1252ToUtf8(r.project->description)) + "," + std::to_string(r.project->id) + ",";
        for (const Interval& i : r.intervals) {
            char* p = line;
            p += FormatIsoTime(p, i.start);
            *p++ = ',';
            p += FormatIsoTime(p, i.stop);
            int64_t s = int64_t(i.stop) - i.start;
            p += std::snprintf(p, 64, ",%" PRId64 ",%.2f\r\n", s, rpHours(s));
            // The head goes out on its own because a description has no fixed length; line has to
            // hold just two times and two numbers.
            std::fwrite(head.data(), 1, head.size(), f);
            std::fwrite(line, 1, size_t(p - line), f);
        }
        if (r.running) {
            char* p = line;
            p += FormatIsoTime(p, r.runningStart);
            // The stop field is empty for a running interval. When it is not counted, seconds and
            // hours are empty too, yet the line keeps its six fields: after the start comes
            // ,,3600,1.00 for a counted hour, or ,,, for an uncounted one.
            if (opt.includeRunning) {
                int64_t s = now - r.runningStart;
                p += std::snprintf(p, 64, ",,%" PRId64 ",%.2f\r\n", s, rpHours(s));
            } else {
                p += std::snprintf(p, 64, ",,,\r\n");
            }
            std::fwrite(head.data(), 1, head.size(), f);
            std::fwrite(line, 1, size_t(p - line), f);
        }
    }
}

using ojson = nlohmann::ordered_json;

std::string rpIso(int64_t t) {
    char b[ISO_TIME_SIZE];
    // The string is built from the returned length, so the buffer needs no terminating zero.
    return std::string(b, FormatIsoTime(b, t));
}

// The outer structure is written by hand and only one interval at a time is built as a JSON value,
// so the document is never whole in memory. ordered_json keeps the keys in the order they are set.
void rpWriteJson(FILE* f, const std::vector<Row>& rows, const ReportOptions& opt, int64_t now) {
    Totals totals = rpTotals(rows, opt, now);
    std::fprintf(f,
                 "{\"schema_version\":1,\"from\":%s,\"to\":%" PRId64
                 ",\"include_running\":%s,\n"
                 "\"projects\":[",
                 opt.hasFrom ? std::to_string(opt.from).c_str() : "null", opt.to,
                 opt.includeRunning ? "true" : "false");
    for (size_t k = 0; k < rows.size(); k++) {
        const Row& r = rows[k];
        // dump() quotes and escapes the description. It throws on invalid UTF-8, so the
        // Windows-1252 bytes have to be converted first.
        std::fprintf(f, "%s\n{\"description\":%s,\"id\":%" PRIu32 ",\"intervals\":[", k ? "," : "",
                     ojson(Cp1252ToUtf8(r.project->description)).dump().c_str(), r.project->id);
        // Declared outside the loop because the running interval joins the same array and needs a
        // comma only when a closed one came before it.
        bool first = true;
        for (const Interval& i : r.intervals) {
            int64_t s = int64_t(i.stop) - i.start;
            ojson e = {{"start", i.start},   {"start_iso", rpIso(i.start)},
                       {"stop", i.stop},     {"stop_iso", rpIso(i.stop)},
                       {"running", false},   {"seconds", s},
                       {"hours", rpHours(s)}};
            std::fprintf(f, "%s\n%s", first ? "" : ",", e.dump().c_str());
            first = false;
        }
        if (r.running) {
            ojson e = {{"start", r.runningStart},
                       {"start_iso", rpIso(r.runningStart)},
                       {"stop", nullptr},
                       {"stop_iso", nullptr},
                       {"running", true}};
            int64_t s = now - r.runningStart;
            // Both keys are present either way; null marks a running interval that was not
            // counted, as distinct from one of 0 seconds.
            e["seconds"] = opt.includeRunning ? ojson(s) : ojson(nullptr);
            e["hours"] = opt.includeRunning ? ojson(rpHours(s)) : ojson(nullptr);
            std::fprintf(f, "%s\n%s", first ? "" : ",", e.dump().c_str());
        }
        std::fprintf(f, "],\"seconds\":%" PRId64 ",\"hours\":%s}", totals.perRow[k],
                     ojson(rpHours(totals.perRow[k])).dump().c_str());
    }
    std::fprintf(f, "],\n\"seconds\":%" PRId64 ",\"hours\":%s}\n", totals.all,
                 ojson(rpHours(totals.all)).dump().c_str());
}

}  // namespace

// Returns 0 once the report is written and 2 when no report could be completed. A log walk that
// ends early for a reason other than a read error still gives a report and 0; ReportLogDamage is
// told how it ended.
int RunReport(const CliContext& ctx, const ReportOptions& opt) {
    Snapshot snap;
    if (!TakeCliSnapshot(ctx, snap)) return 2;
    std::vector<CliProject> projects = ListProjects(snap.projects);
    std::vector<Row> rows;
    PairTable table;
    for (const CliProject& p : projects) {
        if (!rpSelected(p, opt)) continue;
        PairTableAdd(table, p.id);  // slot k is row k: selected ids are distinct
        rows.push_back(Row{&p, {}});
    }
    LogWalkResult w = WalkLogBlocks(
        snap.prd, snap.logSize,
        [&](uint32_t, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t idCount) {
            PairRecord(table, kind, time, ids, idCount, [&](int32_t slot, int32_t start, int32_t stop) {
                // The start of the period is exclusive and its end inclusive, so adjoining periods
                // count an interval stopping on their boundary once. With from 100 and to 200, a
                // stop at 100 is left out and one at 200 is kept.
                if (opt.from < stop && stop <= opt.to) rows[size_t(slot)].intervals.push_back({start, stop});
            });
        });
    if (w.end == LOG_READ_ERROR) {  // a report missing part of the log is no report
        CloseSnapshot(snap);
        ReportLogDamage(ctx, snap, w);
        return 2;
    }
    // An open start is a running interval while its project is marked running;
    // it stops "now", so it belongs to a period that reaches now.
    for (size_t k = 0; k < rows.size(); k++) {
        const PairSlot& slot = table.slots[k];
        if (slot.open && rows[k].project->active != 0 && opt.from < ctx.now && ctx.now <= opt.to) {
            rows[k].running = true;
            rows[k].runningStart = slot.start;
        }
    }
    CliOutput out;
    std::string error;
    int rc = OpenCliOutput(opt.output, ctx.out, snap, out, error);
    // Closed before rc is tested, so that a failed open releases the snapshot as well.
    CloseSnapshot(snap);
    if (rc) {
        CliError(ctx, error);
        return 2;
    }
    if (opt.format == FORMAT_CSV)
        rpWriteCsv(out.f, rows, opt, ctx.now);
    else if (opt.format == FORMAT_JSON)
        rpWriteJson(out.f, rows, opt, ctx.now);
    else
        rpWriteText(out.f, rows, opt, ctx.now);
    if (FinishCliOutput(out, error)) {
        CliError(ctx, error);
        return 2;
    }
    ReportLogDamage(ctx, snap, w);
    return 0;
}
