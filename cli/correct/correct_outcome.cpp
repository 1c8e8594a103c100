// The line of a correction's outcome: what it did to which interval, or why
// it did nothing.
#include "cli/correct/correct_outcome.h"
#include "bus_names.h"
#include "cli/common/text.h"
#include "cli/common/times.h"

namespace {

// An id missing from projects gives an empty string, not an error, so the caller's line just lacks
// the name.
std::string coName(const std::vector<CliProject>& projects, uint32_t id) {
    for (const CliProject& p : projects)
        if (p.id == id) return EscapedForText(p.description);
    return "";
}

// "@N " of the interval named name in c, "" when it is no longer there.
std::string coHandle(const Corrected& c, const IntervalName& name) {
    const int64_t at = FindNamed(c, name);
    return at < 0 ? "" : "@" + std::to_string(HandleOf(c, size_t(at)));
}

// "FROM-TO": the end as HH:MM when it lies on the start's day.
std::string coSpan(int32_t from, int32_t to, int64_t now) {
    // The end is written relative to from, not now, which is what ties its short form to the
    // start's day.
    return ShortMomentText(from, now) + "-" + ShortMomentText(to, from);
}

// ": from 09:00, to 10:00, project Billing" of a change's fields.
std::string coFields(const std::vector<CliProject>& projects, uint32_t fields, int32_t from, int32_t to,
                     uint32_t projectId, int64_t now) {
    std::string text;
    // The first part opens with a colon and later ones with a comma: CHANGE_TO and CHANGE_PROJECT
    // alone give ": to 10:00, project Billing", and no fields give "".
    auto add = [&](const std::string& part) { text += (text.empty() ? ": " : ", ") + part; };
    if (fields & CHANGE_FROM) add("from " + ShortMomentText(from, now));
    if (fields & CHANGE_TO) add("to " + ShortMomentText(to, now));
    if (fields & CHANGE_PROJECT) add("project " + coName(projects, projectId));
    return text;
}

// What the correction c did, as the done line says it; h is the handle of
// its interval ("@2"), "" when it is no longer there.
std::string coDid(const std::vector<CliProject>& projects, const Correction& c, const std::string& h,
                  int64_t now) {
    switch (c.kind) {
    case CK_ADD:
        return "added " + coName(projects, c.projectId) + " " + coSpan(c.from, c.to, now) +
               (h.empty() ? "" : " (" + h + ")");
    case CK_NOTE:
        return (c.note.empty() ? "cleared the note of " : "noted ") + h;
    case CK_CHANGE:
        return "changed " + h + coFields(projects, c.fields, c.from, c.to, c.projectId, now);
    case CK_REMOVE:
        return "removed " + h;
    default:
        return "correction " + std::to_string(c.kind);
    }
}

// The correction the request made, as its record holds it.
Correction coRequested(const CorrectOptions& opt, const CorrectRequest& q) {
    // target stays unset, since coDid takes the handle as its own argument.
    Correction c;
    // Indexed by opt.verb, so the order must follow the CORRECT_ enumerators; a new verb needs its
    // entry here.
    const CorrectionKind kinds[] = {CK_NOTE, CK_ADD, CK_CHANGE, CK_REMOVE, CK_UNDO};
    c.kind = kinds[opt.verb];
    c.projectId = q.projectId;
    c.fields = q.fields;
    c.from = q.from;
    c.to = q.to;
    c.note = opt.note;
    return c;
}

}  // namespace

bool CorrectLineNeedsAfter(const CorrectOptions& opt, const CorrectRequest& q) {
    // Reads q.fields, so ccPrepare must have filled it first. Changing only the end of @2 sets
    // CHANGE_TO alone and gives false: the handle found before still serves.
    return opt.verb == CORRECT_ADD || opt.verb == CORRECT_UNDO ||
           (opt.verb == CORRECT_CHANGE && (q.fields & CHANGE_FROM));
}

int CorrectExitCode(const std::string& errorName) {
    // Each name matches bare or behind BUS_ERROR_PREFIX, so both ways of running a correction
    // share one table; any name not listed counts as refused.
    static const char* const bad[] = {"NoSuchInterval", "NoSuchProject", "BadNote", "NoChange", "ReadFailed"};
    for (const char* b : bad)
        if (errorName == b || errorName == std::string(BUS_ERROR_PREFIX) + b) return CLI_FAILED;
    return CLI_REFUSED;
}

int SayCorrectOutcome(const CliContext& ctx, const CorrectOptions& opt,
                      const std::vector<CliProject>& projects, const CorrectRequest& q,
                      const CorrectOutcome& o, const Corrected& after, const CorrectionFile& afterFile) {
    const BusReply& reply = o.reply;
    // Tested before the plain bus failure, which is also true here and would report a refusal
    // although the correction may stand. Both come before op.error, which ccOnBus never sets from
    // the reply.
    if (o.busFailed && reply.mayBeDone) {
        CliError(ctx, "no answer from the window (" +
                          (reply.message.empty() ? reply.errorName : reply.message) +
                          "): the correction may have been made; vellmora log shows whether it was");
        return CLI_REFUSED;
    }
    if (o.busFailed) {
        CliError(ctx, reply.message.empty() ? "the window refused: " + reply.errorName : reply.message);
        return CorrectExitCode(reply.errorName);
    }
    const CorrectionOpResult& r = o.op;
    if (r.error != COP_OK) {
        CliError(ctx, CorrectionOpErrorText(r, coName(projects, r.check.projectId)));
        return CorrectExitCode(CorrectionOpErrorName(r));
    }
    std::string line;
    if (opt.verb == CORRECT_UNDO) {
        line = "undid: ";
        // undone counts from 1, so 3 reads records[2]; 0 or a number past the end falls back to
        // naming the number alone.
        if (r.undone >= 1 && r.undone <= afterFile.records.size()) {
            const Correction& c = afterFile.records[r.undone - 1];
            // An add's interval is named by the number of the record that added it; other kinds
            // carry their interval in target. If after no longer holds an undone add's interval,
            // coDid drops the bracketed handle.
            const IntervalName name = c.kind == CK_ADD ? IntervalName{BY_ADDED, r.undone, 0, 0} : c.target;
            line += coDid(projects, c, coHandle(after, name), ctx.now);
        } else {
            line += "correction " + std::to_string(r.undone);
        }
    } else {
        // A removed interval can't be looked up afterwards, and on the bus path after stays empty
        // unless CorrectLineNeedsAfter holds, so the other verbs use the handle found before the
        // operation.
        const std::string h =
            CorrectLineNeedsAfter(opt, q) ? coHandle(after, r.target) : "@" + std::to_string(q.target.handle);
        line = coDid(projects, coRequested(opt, q), h, ctx.now);
    }
    std::fprintf(ctx.out, "%s\n", line.c_str());
    // The correction is already made by now; CLI_FAILED here speaks only of the output.
    return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
}
