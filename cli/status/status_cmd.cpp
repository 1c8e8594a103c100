// vellmora status: what runs now, since when, and the hours of today and of
// this week per project (the part of each interval after local midnight or
// Monday 00:00; running intervals up to now). One walk of the log.
#include <algorithm>
#include <cinttypes>
#include "cli/status/status.h"
#include "cli/common/exit_codes.h"
#include "cli/common/read_notes.h"
#include "cli/common/forgotten.h"
#include "core/log_walk.h"
#include "cli/common/projects.h"
#include "cli/common/snapshot.h"
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "report/pair_table.h"

namespace {

// Seconds of [start, stop] after `since`, up to now.
int64_t stPartAfter(int64_t start, int64_t stop, int64_t since, int64_t now) {
    // With since at midnight, an interval from 23:00 to 01:00 gives 3600. One that ends before
    // since, or starts after now, gives 0 rather than a negative count.
    int64_t from = std::max(start, since), to = std::min(stop, now);
    return to > from ? to - from : 0;
}

// slotOf runs parallel to projects and leads to each one's entry in seconds. Rows are collected
// before anything but the title is printed, since the column width depends on the longest name.
void stPrintSums(FILE* f, const char* title, int64_t since, const std::vector<CliProject>& projects,
                 const std::vector<int32_t>& slotOf, const std::vector<int64_t>& seconds) {
    char when[TEXT_TIME_SIZE];
    FormatTextTime(when, since);
    std::fprintf(f, "%s (since %.*s)\n", title, int(TEXT_TIME_SIZE), when);
    std::vector<std::string> names;
    std::vector<int64_t> sums;
    size_t width = 5;  // "Total"
    int64_t all = 0;
    for (size_t k = 0; k < projects.size(); k++) {
        // Records that repeat an id would show the same sum again and inflate the total, so the
        // first one alone gets a row.
        if (!projects[k].firstOfId || seconds[size_t(slotOf[k])] == 0) continue;
        names.push_back(EscapedForText(projects[k].description) + "  (id " + std::to_string(projects[k].id) +
                        ")");
        sums.push_back(seconds[size_t(slotOf[k])]);
        width = std::max(width, TextWidth(names.back()));
        all += sums.back();
    }
    if (names.empty()) {
        std::fputs("  nothing logged\n", f);
        return;
    }
    // The padding is worked out with TextWidth because printf's own width counts bytes, which
    // would misalign names with non-ASCII letters.
    for (size_t k = 0; k < names.size(); k++)
        std::fprintf(f, "  %s%*s  %7.2f\n", names[k].c_str(), int(width - TextWidth(names[k])), "",
                     double(sums[k]) / 3600.0);
    // The total is rounded from the raw seconds, so it can differ from the sum of the rows: three
    // projects of 12 s each show 0.00, yet the total shows 0.01.
    std::fprintf(f, "  %-*s  %7.2f\n", int(width), "Total", double(all) / 3600.0);
}

// With client.prc the sums and the open starts are those of the corrected
// intervals: the walk's are replaced (the walk still tells where the log ends).
bool stCorrectedSums(const Snapshot& snap, PairTable& table, std::vector<int64_t>& today,
                     std::vector<int64_t>& thisWeek, int64_t day, int64_t week, int64_t now,
                     CorrectionFile& file, std::string& error) {
    Corrected c;
    if (!CorrectedOfSnapshot(snap, c, &file, error)) return false;
    std::fill(today.begin(), today.end(), 0);
    std::fill(thisWeek.begin(), thisWeek.end(), 0);
    // The starts left open by the walk are dropped too; otherwise an interval that the corrections
    // closed or moved would still count as running.
    for (PairSlot& slot : table.slots) slot.open = false;
    for (const CorrectedInterval& i : c.intervals) {
        const int32_t s = PairTableFind(table, i.projectId);
        if (s < 0) continue;
        // A running interval is just noted here. RunStatus adds its time later, as it does for
        // starts found by the walk, so adding it here as well would count it twice.
        if (i.running) {
            table.slots[size_t(s)].open = true;
            table.slots[size_t(s)].start = i.start;
        } else if (i.stop > week) {
            today[size_t(s)] += stPartAfter(i.start, i.stop, day, now);
            thisWeek[size_t(s)] += stPartAfter(i.start, i.stop, week, now);
        }
    }
    return true;
}

}  // namespace

// Combines two sources: the project file says which projects are active, the log says since when
// and for how long. Closed intervals are summed during the walk, corrections then replace those
// sums if there are any, and the time of running intervals is added last. Output begins after all
// reading is done, so a failed read leaves no half-printed report.
int RunStatus(const CliContext& ctx) {
    Snapshot snap;
    if (!TakeCliSnapshot(ctx, snap)) return CLI_FAILED;
    std::vector<CliProject> projects = ListProjects(snap.projects);
    PairTable table;
    std::vector<int32_t> slotOf;
    // Every listed project gets its slot before the walk, so that today and thisWeek can be sized
    // once and indexed by slot inside the callback.
    for (const CliProject& p : projects) slotOf.push_back(PairTableAdd(table, p.id));
    int64_t now = ctx.now, day = StartOfDay(now), week = StartOfWeek(now);
    std::vector<int64_t> today(table.slots.size()), thisWeek(table.slots.size());
    LogWalkResult w = WalkLogBlocks(
        snap.prd, snap.logSize,
        [&](uint32_t, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t idCount) {
            PairRecord(table, kind, time, ids, idCount, [&](int32_t slot, int32_t start, int32_t stop) {
                // The week never starts later than the day, so an interval that ended before it
                // adds nothing to either sum.
                if (stop <= week) return;
                today[size_t(slot)] += stPartAfter(start, stop, day, now);
                thisWeek[size_t(slot)] += stPartAfter(start, stop, week, now);
            });
        });
    CorrectionFile prc;
    if (w.end != LOG_READ_ERROR && snap.hasCorrections) {
        std::string why;
        if (!stCorrectedSums(snap, table, today, thisWeek, day, week, now, prc, why)) {
            CloseSnapshot(snap);
            CliError(ctx, why);
            return CLI_FAILED;
        }
    }
    // The walk and the corrections needed the open files; what follows works on data in memory.
    CloseSnapshot(snap);
    if (w.end == LOG_READ_ERROR) {
        ReportLogDamage(ctx, snap, w);
        return CLI_FAILED;
    }

    FILE* f = ctx.out;
    bool anyRunning = false;
    const int64_t boot = CliBootTime();
    ForgottenNamer namer;
    // Holds a pointer into snap, which must therefore outlive namer.
    namer.projectFile = &snap.projects;
    for (size_t k = 0; k < projects.size(); k++) {
        const CliProject& p = projects[k];
        if (p.active == 0) continue;
        if (!anyRunning) std::fputs("Running\n", f);
        anyRunning = true;
        const PairSlot& slot = table.slots[size_t(slotOf[k])];
        std::fprintf(f, "  %s  (id %" PRIu32 ")  ", EscapedForText(p.description).c_str(), p.id);
        // The project is marked active but the log gives no start for it, so there is no duration
        // to show and the sums below leave it out.
        if (!slot.open) {
            std::fprintf(f, "no open start in the log%s\n", UnsettledNote(snap).c_str());
            continue;
        }
        char when[TEXT_TIME_SIZE];
        FormatTextTime(when, slot.start);
        int64_t since = now - slot.start;
        // The sign goes into the wording. A start 3725 s ahead of now prints as 1:02:05 from now.
        int64_t a = since < 0 ? -since : since;
        std::fprintf(f, "since %.*s (%s%" PRId64 ":%02d:%02d %s)\n", int(TEXT_TIME_SIZE), when, "", a / 3600,
                     int(a / 60 % 60), int(a % 60), since < 0 ? "from now" : "ago");
        std::string forgotten = ForgottenTimerText(ctx, namer, p.description, p.id, slot.start, boot);
        if (!forgotten.empty()) std::fprintf(f, "    %s\n", forgotten.c_str());
    }
    // Running intervals count up to now, once per id.
    std::vector<char> slotActive(table.slots.size());
    for (size_t k = 0; k < projects.size(); k++)
        if (projects[k].active != 0) slotActive[size_t(slotOf[k])] = 1;
    // Goes by slot, not by project, so a repeated id is added once. An open start whose project is
    // not active is left out. This has to follow stCorrectedSums, which resets both sums.
    for (size_t s = 0; s < table.slots.size(); s++) {
        const PairSlot& slot = table.slots[s];
        if (!slot.open || !slotActive[s]) continue;
        today[s] += stPartAfter(slot.start, now, day, now);
        thisWeek[s] += stPartAfter(slot.start, now, week, now);
    }
    if (!anyRunning) std::fputs("Nothing is running.\n", f);
    std::fputc('\n', f);
    stPrintSums(f, "Today", day, projects, slotOf, today);
    std::fputc('\n', f);
    stPrintSums(f, "This week", week, projects, slotOf, thisWeek);
    // A log that could not be followed to its end still gets its sums printed, with a note, and
    // the exit code becomes CLI_INCOMPLETE; damaged corrections do the same. Failed output
    // outranks both.
    if (w.end != LOG_END) PrintLogIncomplete(f, w);
    ReportLogDamage(ctx, snap, w);
    const bool prcDamaged = ReportCorrectionsDamage(ctx, snap, prc);
    if (!FinishOutput(ctx)) return CLI_FAILED;
    return w.end == LOG_END && !prcDamaged ? CLI_OK : CLI_INCOMPLETE;
}
