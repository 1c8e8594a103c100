// vellmora log: the corrected intervals of the snapshot, oldest first, each
// with its handle, as text, CSV or JSON. The handles are those of every
// interval, so a filtered list shows the same @N as the whole one.
#include <algorithm>
#include <cinttypes>
#include <nlohmann/json.hpp>
#include "cli/common/exit_codes.h"
#include "core/log_walk.h"
#include "cli/common/projects.h"
#include "cli/common/read_notes.h"
#include "cli/common/snapshot.h"
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "cli/log/log.h"
#include "cli/log/log_changes.h"
#include "cli/log/log_names.h"
#include "codepage.h"

namespace {

// ids matters only when a filter was given; an empty ids then hides everything. The range is open
// at both edges: with from 100 and to 200, an interval 50 to 100 is hidden, 199 to 300 is shown,
// and one starting at 200 is hidden.
bool lgShown(const CorrectedInterval& i, const LogOptions& opt, const std::vector<uint32_t>& ids) {
    if ((opt.hasProject || opt.hasId) && std::find(ids.begin(), ids.end(), i.projectId) == ids.end())
        return false;
    return i.start < opt.to && (i.running || i.stop > opt.from);
}

// Its length up to now while running; 0 for a stop before its start (the
// clock was set back), as report counts it.
int64_t lgSeconds(const CorrectedInterval& i, int64_t now) {
    // A start of 1000 with a stop of 900 gives 0, not -100, and a running interval whose start
    // lies after now also gives 0.
    int64_t stop = i.running ? now : i.stop;
    return stop < i.start ? 0 : stop - i.start;
}

std::string lgIso(int64_t t) {
    char b[ISO_TIME_SIZE];
    return std::string(b, FormatIsoTime(b, t));
}

// shown holds indexes into c.intervals, not copies, because HandleOf needs an interval's place in
// the whole list.
void lgWriteText(FILE* f, const Corrected& c, const std::vector<size_t>& shown, const LogNames& names,
                 int64_t now) {
    if (shown.empty()) {
        std::fputs("No intervals.\n", f);
        return;
    }
    // Measured on all intervals, not on those shown, since a short filtered list can still hold
    // the largest handle.
    const int handleWidth = int(std::to_string(c.intervals.size()).size()) + 1;
    char a[TEXT_TIME_SIZE], b[TEXT_TIME_SIZE];
    for (size_t k : shown) {
        const CorrectedInterval& i = c.intervals[k];
        std::string ref = "@" + std::to_string(HandleOf(c, k));
        FormatTextTime(a, i.start);
        // b stays unwritten for a running interval; the print below then picks the word "running"
        // and does not read it.
        if (!i.running) FormatTextTime(b, i.stop);
        // The precision bounds the read of a and b, which are not terminated here; the same number
        // as minimum width pads "running" so that the hours stay in their column.
        std::fprintf(f, "%*s  %.*s  %-*.*s  %7.2f  %s\n", handleWidth, ref.c_str(), int(TEXT_TIME_SIZE), a,
                     int(TEXT_TIME_SIZE), int(TEXT_TIME_SIZE), i.running ? "running" : b,
                     double(lgSeconds(i, now)) / 3600.0, LogProjectText(names, i.projectId).c_str());
        // A string_view need not end in a null, so the note is printed by its length.
        const std::string_view note = NoteOf(c, i);
        if (!note.empty()) std::fprintf(f, "%*s  %.*s\n", handleWidth, "", int(note.size()), note.data());
    }
}

// A running interval has an empty stop field, yet its seconds and hours count up to now. Hours are
// rounded to two places: 5000 seconds give 1.39.
void lgWriteCsv(FILE* f, const Corrected& c, const std::vector<size_t>& shown, const LogNames& names,
                int64_t now) {
    std::fputs("ref,project,id,start,stop,seconds,hours,note\r\n", f);
    for (size_t k : shown) {
        const CorrectedInterval& i = c.intervals[k];
        int64_t s = lgSeconds(i, now);
        char hours[32];
        std::snprintf(hours, sizeof hours, "%.2f", double(s) / 3600.0);
        // Descriptions are kept in Windows-1252 and converted for output; notes are written with
        // the bytes they have.
        std::string line = "@" + std::to_string(HandleOf(c, k)) + "," +
                           CsvField(Cp1252ToUtf8(LogDescription(names, i.projectId))) + "," +
                           std::to_string(i.projectId) + "," + lgIso(i.start) + "," +
                           (i.running ? "" : lgIso(i.stop)) + "," + std::to_string(s) + "," + hours + "," +
                           CsvField(std::string(NoteOf(c, i))) + "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
}

// A running interval has a null stop. Unlike the CSV, hours are not rounded, so a reader can sum
// them without adding up rounding errors.
void lgWriteJson(FILE* f, const Corrected& c, const std::vector<size_t>& shown, const LogNames& names,
                 int64_t now) {
    using ojson = nlohmann::ordered_json;
    std::fputc('[', f);
    bool first = true;
    for (size_t k : shown) {
        const CorrectedInterval& i = c.intervals[k];
        int64_t s = lgSeconds(i, now);
        ojson e = {{"ref", "@" + std::to_string(HandleOf(c, k))},
                   {"project", Cp1252ToUtf8(LogDescription(names, i.projectId))},
                   {"id", i.projectId},
                   {"start", lgIso(i.start)},
                   {"stop", i.running ? ojson(nullptr) : ojson(lgIso(i.stop))},
                   {"seconds", s},
                   {"hours", double(s) / 3600.0},
                   {"note", std::string(NoteOf(c, i))}};
        std::fprintf(f, "%s\n%s", first ? "" : ",", e.dump().c_str());
        first = false;
    }
    std::fputs(first ? "]\n" : "\n]\n", f);
}

}  // namespace

int RunLog(const CliContext& ctx, const LogOptions& opt) {
    Snapshot snap;
    if (!TakeCliSnapshot(ctx, snap)) return CLI_FAILED;
    Corrected c;
    CorrectionFile file;
    std::string error;
    bool read = CorrectedOfSnapshot(snap, c, &file, error);
    // Must come before CloseSnapshot, as it reads the log through snap. The default result is
    // never used, because a failed read returns below.
    const LogWalkResult walk = read ? WalkLogEnd(snap.prd, snap.logSize) : LogWalkResult{};
    // Closed ahead of the error check so that both paths release it. The project list and the
    // damage reports still use snap afterwards, so they may rely only on what closing leaves in
    // place.
    CloseSnapshot(snap);
    if (!read) {
        CliError(ctx, error);
        return CLI_FAILED;
    }
    LogNames names = LogNamesOf(ListProjects(snap.projects));
    if (opt.changes) {
        WriteLogChanges(ctx.out, opt.format, c, file, names);
    } else {
        std::vector<uint32_t> ids;
        if (opt.hasId) ids.push_back(opt.id);
        if (opt.hasProject) ids = LogIdsOf(names, opt.project);
        // A description that matches nothing is reported but does not fail the command: the list
        // comes out empty and the exit code is unaffected.
        if (opt.hasProject && ids.empty())
            CliError(ctx, "no project matches --project '" + Cp1252ToUtf8(opt.project) + "'");
        std::vector<size_t> shown;
        // Walking upwards keeps the order of c.intervals, which the writers pass on unchanged.
        for (size_t k = 0; k < c.intervals.size(); k++)
            if (lgShown(c.intervals[k], opt, ids)) shown.push_back(k);
        if (opt.format == LOG_CSV)
            lgWriteCsv(ctx.out, c, shown, names, ctx.now);
        else if (opt.format == LOG_JSON)
            lgWriteJson(ctx.out, c, shown, names, ctx.now);
        else
            lgWriteText(ctx.out, c, shown, names, ctx.now);
    }
    // What was read is given; a log or client.prc not read to its end is no whole list.
    ReportLogDamage(ctx, snap, walk);
    // The call stands left of the || so that it always runs; with the operands swapped, a damaged
    // log would suppress the message about the corrections.
    const bool damaged = ReportCorrectionsDamage(ctx, snap, file) || walk.end != LOG_END;
    // Output that could not be finished outranks damaged input, so CLI_FAILED is returned even
    // when the list was also incomplete.
    if (!FinishOutput(ctx)) return CLI_FAILED;
    return damaged ? CLI_INCOMPLETE : CLI_OK;
}
