// vellmora report: the intervals of a period per project, in file order, as
// text, CSV or JSON. The log is walked once, in blocks, for all projects;
// only the intervals that will be printed are kept, so memory grows with the
// output, and CSV and JSON are written as they go.
#include <algorithm>
#include <cinttypes>
#include <nlohmann/json.hpp>
#include "cli/report/report.h"
#include "cli/common/heap.h"
#include "core/correction_file.h"
#include "cli/common/exit_codes.h"
#include "cli/common/read_notes.h"
#include "core/log_walk.h"
#include "cli/report/output.h"
#include "cli/report/selection.h"
#include "cli/common/projects.h"
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "codepage.h"
#include "report/pair_table.h"

namespace {

struct Interval {
    int32_t start, stop;
    uint32_t note = 0;  // in Listing::corrected's notes; 0 for none
};

// What an interval counts: its length, or 0 when its stop lies before its
// start (the clock was set back), which is listed and flagged but never
// taken off a total.
int64_t rpSeconds(const Interval& i) { return i.stop < i.start ? 0 : int64_t(i.stop) - i.start; }
const char* const STOP_BEFORE_START = "stop before start: counted as 0";

// The history of one selected id in the period: the log pairs by id, so
// every record with that id is listed with it.
struct IdHistory {
    std::vector<Interval> intervals;
    bool running = false;  // its open start is the last interval, listed as running
    int32_t runningStart = 0;
    uint32_t runningNote = 0;
};

struct Row {  // one listed project record
    const CliProject* project;
    size_t slot;  // its id's history
};

// What is listed: the rows in file order and the histories of their ids,
// from the log as far as it could be walked.
struct Listing {
    std::vector<Row> rows;
    std::vector<IdHistory> ids;
    LogWalkResult walk;
    // Where client.prc exists, the corrected intervals the histories come
    // from: then each interval has its note (a CSV column, a JSON key).
    const Corrected* corrected = nullptr;
};

// A note under its interval in the text.
void rpPrintNote(FILE* f, std::string_view note) {
    std::fprintf(f, "    %.*s\n", int(note.size()), note.data());
}

// The note of an interval, "" for none or without client.prc.
std::string_view rpNote(const Listing& l, uint32_t note) {
    return l.corrected ? NoteText(*l.corrected, note) : std::string_view();
}

double rpHours(int64_t seconds) { return double(seconds) / 3600.0; }

size_t rpHoursText(char* out, size_t cb, int64_t seconds) {
    int n = std::snprintf(out, cb, "%.2f", rpHours(seconds));
    return n < 0 ? 0 : size_t(n);
}

struct Totals {
    std::vector<int64_t> perId;  // by slot
    int64_t all = 0;             // each id once, however many records share it
};

Totals rpTotals(const Listing& l, const ReportOptions& opt, int64_t now) {
    Totals t;
    for (const IdHistory& h : l.ids) {
        int64_t sum = 0;
        for (const Interval& i : h.intervals) sum += rpSeconds(i);
        if (h.running && opt.includeRunning) sum += now - h.runningStart;
        t.perId.push_back(sum);
        t.all += sum;
    }
    return t;
}

void rpWriteText(FILE* f, const Listing& l, const ReportOptions& opt, int64_t now) {
    Totals totals = rpTotals(l, opt, now);
    // The hours column is as wide as its widest figure, at least 7 as in the window's report.
    char buf[64], a[32], b[32];
    size_t width = 7;
    auto widen = [&](int64_t s) { width = std::max(width, rpHoursText(buf, sizeof buf, s)); };
    widen(totals.all);
    for (size_t k = 0; k < l.ids.size(); k++) {
        widen(totals.perId[k]);
        for (const Interval& i : l.ids[k].intervals) widen(rpSeconds(i));
    }
    if (opt.hasFrom) {
        FormatTextTime(a, opt.from);
        std::fprintf(f, "Intervals stopped after %.*s", int(TEXT_TIME_SIZE), a);
    } else {
        std::fputs("Intervals stopped", f);
    }
    FormatTextTime(b, opt.to);
    std::fprintf(f, " up to %.*s\n", int(TEXT_TIME_SIZE), b);
    const int label = int(2 + TEXT_TIME_SIZE + 2 + TEXT_TIME_SIZE + 2);
    for (const Row& r : l.rows) {
        const IdHistory& h = l.ids[r.slot];
        std::fprintf(f, "\n%s  (id %" PRIu32, EscapedForText(r.project->description).c_str(), r.project->id);
        if (r.project->recordsOfId > 1)
            std::fprintf(f, ", shared by %" PRIu32 " records; counted once in the grand total",
                         r.project->recordsOfId);
        std::fputs(")\n", f);
        for (const Interval& i : h.intervals) {
            FormatTextTime(a, i.start);
            FormatTextTime(b, i.stop);
            rpHoursText(buf, sizeof buf, rpSeconds(i));
            std::fprintf(f, "  %.*s  %.*s  %*s%s%s\n", int(TEXT_TIME_SIZE), a, int(TEXT_TIME_SIZE), b,
                         int(width), buf, i.stop < i.start ? "  " : "",
                         i.stop < i.start ? STOP_BEFORE_START : "");
            if (i.note) rpPrintNote(f, rpNote(l, i.note));
        }
        if (h.running) {
            FormatTextTime(a, h.runningStart);
            if (opt.includeRunning) {
                rpHoursText(buf, sizeof buf, now - h.runningStart);
                std::fprintf(f, "  %.*s  %-*s  %*s\n", int(TEXT_TIME_SIZE), a, int(TEXT_TIME_SIZE),
                             "running, up to now", int(width), buf);
            } else {
                std::fprintf(f, "  %.*s  %-*s  %*s\n", int(TEXT_TIME_SIZE), a, int(TEXT_TIME_SIZE),
                             "running, not counted", int(width), "-");
            }
            if (h.runningNote) rpPrintNote(f, rpNote(l, h.runningNote));
        }
        rpHoursText(buf, sizeof buf, totals.perId[r.slot]);
        std::fprintf(f, "  %-*s%*s\n", label - 2, "Total", int(width), buf);
    }
    rpHoursText(buf, sizeof buf, totals.all);
    std::fprintf(f, "\n%-*s%*s\n", label, "Grand total", int(width), buf);
    if (l.walk.end != LOG_END) PrintLogIncomplete(f, l.walk);
}

void rpWriteCsv(FILE* f, const Listing& l, const ReportOptions& opt, int64_t now) {
    std::fputs(l.corrected ? "project,id,start,stop,seconds,hours,note\r\n"
                           : "project,id,start,stop,seconds,hours\r\n",
               f);
    char line[256];
    // With client.prc each line ends in its note, before the CRLF.
    auto end = [&](char* p, uint32_t note) {
        if (!l.corrected) return p;
        *p++ = ',';
        if (note == 0) return p;  // no note: an empty field
        std::string field = CsvField(std::string(rpNote(l, note)));
        std::fwrite(line, 1, size_t(p - line), f);
        std::fwrite(field.data(), 1, field.size(), f);
        return line;
    };
    for (const Row& r : l.rows) {
        const IdHistory& h = l.ids[r.slot];
        // The row's first two fields are the same on each of its lines.
        std::string head =
            CsvField(Cp1252ToUtf8(r.project->description)) + "," + std::to_string(r.project->id) + ",";
        for (const Interval& i : h.intervals) {
            char* p = line;
            p += FormatIsoTime(p, i.start);
            *p++ = ',';
            p += FormatIsoTime(p, i.stop);
            int64_t s = rpSeconds(i);
            p += std::snprintf(p, 64, ",%" PRId64 ",%.2f", s, rpHours(s));
            std::fwrite(head.data(), 1, head.size(), f);
            p = end(p, i.note);
            *p++ = '\r', *p++ = '\n';
            std::fwrite(line, 1, size_t(p - line), f);
        }
        if (h.running) {
            char* p = line;
            p += FormatIsoTime(p, h.runningStart);
            if (opt.includeRunning) {
                int64_t s = now - h.runningStart;
                p += std::snprintf(p, 64, ",,%" PRId64 ",%.2f", s, rpHours(s));
            } else {
                p += std::snprintf(p, 64, ",,,");
            }
            std::fwrite(head.data(), 1, head.size(), f);
            p = end(p, h.runningNote);
            *p++ = '\r', *p++ = '\n';
            std::fwrite(line, 1, size_t(p - line), f);
        }
    }
}

using ojson = nlohmann::ordered_json;

std::string rpIso(int64_t t) {
    char b[ISO_TIME_SIZE];
    return std::string(b, FormatIsoTime(b, t));
}

void rpWriteJson(FILE* f, const Listing& l, const ReportOptions& opt, int64_t now) {
    Totals totals = rpTotals(l, opt, now);
    std::fprintf(f, "{\"schema_version\":1,\"from\":%s,\"to\":%" PRId64 ",\"include_running\":%s,",
                 opt.hasFrom ? std::to_string(opt.from).c_str() : "null", opt.to,
                 opt.includeRunning ? "true" : "false");
    if (l.walk.end == LOG_END)
        std::fputs("\"complete\":true,\n", f);
    else
        std::fprintf(f, "\"complete\":false,\"log_stopped_at\":%" PRIu32 ",\n", l.walk.offset);
    std::fputs("\"projects\":[", f);
    for (size_t k = 0; k < l.rows.size(); k++) {
        const Row& r = l.rows[k];
        const IdHistory& h = l.ids[r.slot];
        std::fprintf(f, "%s\n{\"description\":%s,\"id\":%" PRIu32, k ? "," : "",
                     ojson(Cp1252ToUtf8(r.project->description)).dump().c_str(), r.project->id);
        if (r.project->recordsOfId > 1) std::fprintf(f, ",\"shared_by\":%" PRIu32, r.project->recordsOfId);
        std::fputs(",\"intervals\":[", f);
        bool first = true;
        for (const Interval& i : h.intervals) {
            int64_t s = rpSeconds(i);
            ojson e = {{"start", i.start},
                       {"start_iso", rpIso(i.start)},
                       {"stop", i.stop},
                       {"stop_iso", rpIso(i.stop)},
                       {"running", false}};
            if (i.stop < i.start) e["stop_before_start"] = true;
            e["seconds"] = s;
            e["hours"] = rpHours(s);
            if (l.corrected) e["note"] = std::string(rpNote(l, i.note));
            std::fprintf(f, "%s\n%s", first ? "" : ",", e.dump().c_str());
            first = false;
        }
        if (h.running) {
            ojson e = {{"start", h.runningStart},
                       {"start_iso", rpIso(h.runningStart)},
                       {"stop", nullptr},
                       {"stop_iso", nullptr},
                       {"running", true}};
            int64_t s = now - h.runningStart;
            e["seconds"] = opt.includeRunning ? ojson(s) : ojson(nullptr);
            e["hours"] = opt.includeRunning ? ojson(rpHours(s)) : ojson(nullptr);
            if (l.corrected) e["note"] = std::string(rpNote(l, h.runningNote));
            std::fprintf(f, "%s\n%s", first ? "" : ",", e.dump().c_str());
        }
        std::fprintf(f, "],\"seconds\":%" PRId64 ",\"hours\":%s}", totals.perId[r.slot],
                     ojson(rpHours(totals.perId[r.slot])).dump().c_str());
    }
    std::fprintf(f, "],\n\"seconds\":%" PRId64 ",\"hours\":%s}\n", totals.all,
                 ojson(rpHours(totals.all)).dump().c_str());
}

// The histories from the log as it is (no client.prc): one walk in blocks.
void rpListLog(Listing& l, PairTable& table, const std::vector<CliProject>& projects, const Snapshot& snap,
               const ReportOptions& opt, int64_t now) {
    l.walk = WalkLogBlocks(
        snap.prd, snap.logSize,
        [&](uint32_t, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t idCount) {
            PairRecord(table, kind, time, ids, idCount, [&](int32_t slot, int32_t start, int32_t stop) {
                if (opt.from < stop && stop <= opt.to) l.ids[size_t(slot)].intervals.push_back({start, stop});
            });
        });
    if (l.walk.end == LOG_READ_ERROR) return;
    // An open start is a running interval while a record of its id is marked
    // running; it stops "now", so it belongs to a period that reaches now.
    for (const CliProject& p : projects) {
        const int32_t s = PairTableFind(table, p.id);
        if (s < 0 || p.active == 0 || !table.slots[size_t(s)].open) continue;
        if (opt.from < now && now <= opt.to) {
            l.ids[size_t(s)].running = true;
            l.ids[size_t(s)].runningStart = table.slots[size_t(s)].start;
        }
    }
}

// The histories from the corrected intervals: closed ones by the same rule
// of the period, the running one of a project marked running.
void rpListCorrected(Listing& l, const PairTable& table, const std::vector<CliProject>& projects,
                     const Corrected& c, const ReportOptions& opt, int64_t now) {
    for (const CorrectedInterval& i : c.intervals) {
        const int32_t s = PairTableFind(table, i.projectId);
        if (s < 0 || i.running) continue;
        if (opt.from < i.stop && i.stop <= opt.to)
            l.ids[size_t(s)].intervals.push_back({i.start, i.stop, i.note});
    }
    if (!(opt.from < now && now <= opt.to)) return;
    for (const CliProject& p : projects) {
        const int32_t s = PairTableFind(table, p.id);
        const int64_t k = s < 0 || p.active == 0 ? -1 : FindRunning(c, p.id);
        if (k < 0) continue;
        IdHistory& h = l.ids[size_t(s)];
        h.running = true;
        h.runningStart = c.intervals[size_t(k)].start;
        h.runningNote = c.intervals[size_t(k)].note;
    }
}

}  // namespace

int RunReport(const CliContext& ctx, const ReportOptions& opt) {
    Snapshot snap;
    if (!TakeCliSnapshot(ctx, snap)) return CLI_FAILED;
    std::vector<CliProject> projects = ListProjects(snap.projects);
    Listing l;
    PairTable table;
    for (const CliProject& p : projects) {
        if (!ReportSelects(p, opt)) continue;
        size_t slot = size_t(PairTableAdd(table, p.id));  // slot k is l.ids[k]
        if (slot == l.ids.size()) l.ids.emplace_back();
        l.rows.push_back(Row{&p, slot});
    }
    Corrected corrected;
    CorrectionFile prc;
    if (snap.hasCorrections) {
        // client.prc's bytes and records, the overlay, the listing and the
        // output are whole in memory one after the other.
        KeepFreedMemoryOnTheHeap();
        std::string why;
        if (!CorrectedOfSnapshot(snap, corrected, nullptr, why, &l.walk)) {
            CloseSnapshot(snap);
            CliError(ctx, why);
            return CLI_FAILED;
        }
        // Only where client.prc ended is needed from here on: its bytes are
        // freed, so that the listing and the output reuse their pages.
        prc.end =
            CorrectionsEndOf(snap.corrections.data(), uint32_t(snap.corrections.size()), &prc.endOffset);
        std::vector<uint8_t>().swap(snap.corrections);
        l.corrected = &corrected;
        rpListCorrected(l, table, projects, corrected, opt, ctx.now);
    } else {
        rpListLog(l, table, projects, snap, opt, ctx.now);
    }
    if (l.walk.end == LOG_READ_ERROR) {  // a read that failed: no report at all
        CloseSnapshot(snap);
        ReportLogDamage(ctx, snap, l.walk);
        return CLI_FAILED;
    }
    CliOutput out;
    std::string error;
    bool opened = OpenCliOutput(opt.output, ctx.out, snap, out, error);
    CloseSnapshot(snap);
    if (!opened) {
        CliError(ctx, error);
        return CLI_FAILED;
    }
    if (opt.format == FORMAT_CSV)
        rpWriteCsv(out.f, l, opt, ctx.now);
    else if (opt.format == FORMAT_JSON)
        rpWriteJson(out.f, l, opt, ctx.now);
    else
        rpWriteText(out.f, l, opt, ctx.now);
    if (!FinishCliOutput(out, error)) {
        CliError(ctx, error);
        return CLI_FAILED;
    }
    ReportLogDamage(ctx, snap, l.walk);
    const bool prcDamaged = ReportCorrectionsDamage(ctx, snap, prc);
    NoteUnmatchedProjects(ctx, projects, opt);
    // What was read is given, but a log (or client.prc) not read to its end is no whole report.
    return l.walk.end == LOG_END && !prcDamaged ? CLI_OK : CLI_INCOMPLETE;
}
