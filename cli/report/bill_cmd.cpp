// vellmora report --bill: the bill of a period from the snapshot's corrected
// intervals and billing.ini beside client.pro, in one of the bill's four
// formats, on stdout or into the file --output names. An entry belongs to
// the period by its start (from <= start < to); by day, each part of it by
// the day it lies in.
#include <algorithm>
#include "cli/common/heap.h"
#include "cli/common/billing_file.h"
#include "core/log_walk.h"
#include "cli/common/projects.h"
#include "cli/common/read_notes.h"
#include "cli/common/times.h"
#include "cli/report/output.h"
#include "cli/report/report.h"
#include "cli/report/selection.h"
#include "core/bill.h"
#include "core/local_days.h"
#include "report/bill_writers.h"

namespace {

// Without --from the bill begins on the day of the earliest finished
// interval of a selected project (or on the day of its end when there is none).
int64_t bcFirstDay(const Corrected& c, const BillRequest& r) {
    int64_t first = r.end;
    for (const CorrectedInterval& i : c.intervals) {
        if (i.running || i.start >= first) continue;
        for (const BillProjectRef& p : r.projects)
            if (p.id == i.projectId) {
                first = i.start;
                break;
            }
    }
    return LocalDayStart(LocalDayOf(first));
}

BillFormat bcFormat(ReportFormat f) {
    return f == FORMAT_CSV ? BILL_CSV : f == FORMAT_JSON ? BILL_JSON : f == FORMAT_HTML ? BILL_HTML : BILL_TEXT;
}

}  // namespace

int RunBill(const CliContext& ctx, const ReportOptions& opt) {
    // The log's intervals, the bill's lines and its text are each whole in
    // memory, one after the other.
    KeepFreedMemoryOnTheHeap();
    Snapshot snap;
    if (!TakeCliSnapshot(ctx, snap)) return CLI_FAILED;
    BillingSettings settings;
    Corrected corrected;
    std::string error;
    if (!ReadCliBilling(ctx, BillingIniPathBeside(snap.proPath), settings)) {
        CloseSnapshot(snap);
        return CLI_FAILED;
    }
    if (!CorrectedOfSnapshot(snap, corrected, nullptr, error)) {
        CloseSnapshot(snap);
        CliError(ctx, error);
        return CLI_FAILED;
    }
    // The overlay stops where the log's walk stops; a bill of what lies
    // before damage would leave the rest out unseen, so none is made.
    const LogWalkResult walk =
        WalkLogBlocks(snap.prd, snap.logSize, [](uint32_t, uint32_t, uint32_t, int32_t, const uint8_t*, uint32_t) {});
    if (walk.end != LOG_END) {
        CloseSnapshot(snap);
        ReportLogDamage(ctx, snap, walk);
        CliError(ctx, "no bill is made from part of the log");
        return walk.end == LOG_READ_ERROR ? CLI_FAILED : CLI_INCOMPLETE;
    }
    const std::vector<CliProject> projects = ListProjects(snap.projects);
    BillRequest request;
    for (const CliProject& p : projects)
        if (ReportSelects(p, opt)) request.projects.push_back({p.id, p.description});
    request.end = opt.to;
    request.byDay = opt.byDay;
    request.begin = opt.hasFrom ? opt.from : bcFirstDay(corrected, request);
    CliOutput out;
    const bool opened = OpenCliOutput(opt.output, ctx.out, snap, out, error);
    CloseSnapshot(snap);
    if (!opened) {
        CliError(ctx, error);
        return CLI_FAILED;
    }
    const Bill bill = ComputeBill(corrected, settings, request);
    corrected = Corrected();  // its memory for the text
    WriteBill(out.f, bill, bcFormat(opt.format));  // a failed write shows in FinishCliOutput
    if (!FinishCliOutput(out, error)) {
        CliError(ctx, error);
        return CLI_FAILED;
    }
    NoteUnmatchedProjects(ctx, projects, opt);
    return CLI_OK;
}
