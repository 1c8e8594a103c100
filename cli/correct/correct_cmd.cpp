// vellmora note, add, change, remove and undo: the correction operations of
// core/ on the data files. With the window closed the files are opened as
// the write commands open them (client.prc too, sharing denied); while the
// window holds them it is asked over the session bus. Either way the
// interval is found in the corrected intervals before the operation, and the
// line is read from them after it.
#include <climits>
#include "cli/common/heap.h"
#include "cli/common/project_names.h"
#include "cli/common/read_notes.h"
#include "cli/common/snapshot.h"
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "cli/common/window_bus.h"
#include "cli/common/write_files.h"
#include "cli/correct/correct.h"
#include "cli/correct/correct_outcome.h"
#include "core/correction_text.h"
#include "core/data_files.h"

namespace {

// A WHEN of the command (what names it: "--at", "FROM"); false after the line.
bool ccMoment(const CliContext& ctx, const char* what, const std::string& text, int32_t& out) {
    int64_t moment = 0;
    std::string why;
    if (text.empty()) why = "an empty WHEN names no moment";
    if (why.empty() && !ParseMomentOption(text, ctx.now, moment, why)) why = why.empty() ? "no moment" : why;
    if (why.empty() && (moment < 1 || moment > INT32_MAX))
        why = "'" + text + "' lies outside the times the log can hold (1970 to 2038)";
    if (!why.empty()) {
        CliError(ctx, std::string(what) + ": " + why);
        return false;
    }
    out = int32_t(moment);
    return true;
}

bool ccParse(const CliContext& ctx, const CorrectOptions& opt, CorrectRequest& g) {
    if (!opt.at.empty() && !ccMoment(ctx, "--at", opt.at, g.at)) return false;
    const bool add = opt.verb == CORRECT_ADD;
    if (opt.fromGiven && !ccMoment(ctx, add ? "FROM" : "--from", opt.from, g.from)) return false;
    if (opt.toGiven && !ccMoment(ctx, add ? "TO" : "--to", opt.to, g.to)) return false;
    if (opt.verb == CORRECT_CHANGE && !opt.fromGiven && !opt.toGiven && opt.toProject.empty() &&
        opt.toProjectIds.empty()) {
        CorrectionCheck none;
        none.refusal = CX_NO_CHANGE;
        CliError(ctx, CorrectionRefusalText(none, ""));
        return false;
    }
    if (!opt.toProject.empty() + opt.toProjectIds.size() > 1) {
        CliError(ctx, "change: name one project for it (--project or --project-id)");
        return false;
    }
    if (opt.verb == CORRECT_NOTE || opt.verb == CORRECT_ADD) {
        CorrectionCheck note = CheckNote(opt.note);
        if (note.refusal != CX_OK) {
            CliError(ctx, CorrectionRefusalText(note, ""));
            return false;
        }
    }
    return true;
}

// The one project the command names (PROJECT or --id); false after the line.
bool ccOneProject(const CliContext& ctx, const std::vector<std::string>& descriptions,
                  const std::vector<uint32_t>& ids, const std::vector<CliProject>& projects, uint32_t& id) {
    std::vector<uint32_t> found;
    if (!ResolveProjectNames(ctx, descriptions, ids, projects, found)) return false;
    if (found.size() != 1) {
        CliError(ctx, "name one project (its description, or --id N)");
        return false;
    }
    id = found[0];
    return true;
}

std::string ccName(const std::vector<CliProject>& projects, uint32_t id) {
    for (const CliProject& p : projects)
        if (p.id == id) return EscapedForText(p.description) + " (id " + std::to_string(id) + ")";
    return "the project (id " + std::to_string(id) + ")";
}

// The interval REF names in c: @N, or a project's interval covering --at (its
// running one without). False after the line.
bool ccFind(const CliContext& ctx, const CorrectOptions& opt, const CorrectRequest& g, const Corrected& c,
            const std::vector<CliProject>& projects, CorrectTarget& t) {
    int64_t index = -1;
    if (!opt.ref.empty() && opt.ref[0] == '@') {
        const std::string digits = opt.ref.substr(1);
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos || !opt.ids.empty() ||
            !opt.at.empty()) {
            CliError(ctx, "'" + opt.ref +
                              "' is no interval: @N as vellmora log shows it, alone, or PROJECT "
                              "with --at WHEN");
            return false;
        }
        index = FindHandle(c, uint32_t(std::stoul(digits)));
        if (index < 0) {
            CorrectionCheck none;
            none.refusal = CX_NO_SUCH_INTERVAL;
            CliError(ctx, CorrectionRefusalText(none, "") + " (" + opt.ref + "; vellmora log lists them)");
            return false;
        }
    } else {
        std::vector<std::string> descriptions;
        if (!opt.ref.empty() || opt.ids.empty()) descriptions.push_back(opt.ref);
        uint32_t id = 0;
        if (!ccOneProject(ctx, descriptions, opt.ids, projects, id)) return false;
        index = opt.at.empty() ? FindRunning(c, id) : FindCovering(c, id, g.at);
        if (index < 0) {
            CliError(ctx, ccName(projects, id) +
                              (opt.at.empty() ? " is not running: name its interval with --at WHEN, or @N"
                                              : " has no interval at " + ShortMomentText(g.at, ctx.now)));
            return false;
        }
    }
    const CorrectedInterval& i = c.intervals[size_t(index)];
    t.name = i.name;
    t.handle = HandleOf(c, size_t(index));
    t.projectId = i.projectId;
    return true;
}

bool ccPrepare(const CliContext& ctx, const CorrectOptions& opt, const Corrected& c,
               const std::vector<CliProject>& projects, CorrectRequest& q) {
    switch (opt.verb) {
    case CORRECT_UNDO:
        return true;
    case CORRECT_ADD: {
        std::vector<std::string> descriptions;
        if (opt.ids.empty()) descriptions.push_back(opt.ref);
        return ccOneProject(ctx, descriptions, opt.ids, projects, q.projectId);
    }
    case CORRECT_CHANGE:
        q.fields = (opt.fromGiven ? CHANGE_FROM : 0) | (opt.toGiven ? CHANGE_TO : 0);
        if (!opt.toProject.empty() || !opt.toProjectIds.empty()) {
            std::vector<std::string> descriptions;
            if (!opt.toProject.empty()) descriptions.push_back(opt.toProject);
            if (!ccOneProject(ctx, descriptions, opt.toProjectIds, projects, q.projectId)) return false;
            q.fields |= CHANGE_PROJECT;
        }
        break;
    default:
        break;
    }
    return ccFind(ctx, opt, q, c, projects, q.target);
}

// The operation on the locked files, read once for the command.
CorrectionOpResult ccLocked(CorrectionFiles& f, const CorrectOptions& opt, const CorrectRequest& q) {
    switch (opt.verb) {
    case CORRECT_NOTE:
        return NoteInterval(f, q.target.name, opt.note);
    case CORRECT_ADD:
        return AddInterval(f, q.projectId, q.from, q.to, opt.note);
    case CORRECT_CHANGE:
        return ChangeInterval(f, q.target.name, q.fields, q.from, q.to, q.projectId);
    case CORRECT_REMOVE:
        return RemoveInterval(f, q.target.name);
    case CORRECT_UNDO:
        break;
    }
    return UndoCorrection(f);
}

// The same operation asked of the window.
CorrectOutcome ccOnBus(const BusDataFiles& files, const CorrectOptions& opt, const CorrectRequest& q) {
    BusReply reply;
    switch (opt.verb) {
    case CORRECT_NOTE:
        reply = BusNote(files, q.target.name, opt.note);
        break;
    case CORRECT_ADD:
        reply = BusAdd(files, q.projectId, q.from, q.to, opt.note);
        break;
    case CORRECT_CHANGE:
        reply = BusChange(files, q.target.name, q.fields, q.from, q.to, q.projectId);
        break;
    case CORRECT_REMOVE:
        reply = BusRemove(files, q.target.name);
        break;
    case CORRECT_UNDO:
        reply = BusUndo(files);
        break;
    }
    CorrectOutcome o;
    o.unreachable = reply.outcome == BUS_UNREACHABLE;
    o.busFailed = reply.outcome == BUS_ERROR;
    o.reply = reply;
    o.op.serial = reply.serial;
    o.op.undone = reply.undone;
    o.op.target = opt.verb == CORRECT_ADD ? reply.interval : q.target.name;
    return o;
}

// The line of a failed read of the files; CLI_FAILED.
int ccReadFailed(const CliContext& ctx) {
    CorrectionOpResult failed;
    failed.error = COP_READ_FAILED;
    CliError(ctx, CorrectionOpErrorText(failed, ""));
    return CLI_FAILED;
}

// The files are read once: the interval is found in their overlay, the
// operation checks and writes on it, and the line is said from the overlay
// with the record laid on.
int ccRunLocked(const CliContext& ctx, const CorrectOptions& opt, CorrectRequest q) {
    CorrectionFiles f;
    if (!ReadCorrectionFiles(f)) return ccReadFailed(ctx);
    const std::vector<CliProject> projects =
        ListProjects(std::vector<uint8_t>(f.projects.get(), f.projects.get() + f.projects.size));
    if (!ccPrepare(ctx, opt, f.corrected, projects, q)) return CLI_FAILED;
    CorrectOutcome o;
    f.layAfter = CorrectLineNeedsAfter(opt, q);
    o.op = ccLocked(f, opt, q);
    // Only an undo's line tells what it reverted, from the records.
    return SayCorrectOutcome(ctx, opt, projects, q, o, f.corrected,
                             opt.verb == CORRECT_UNDO ? CorrectionRecords(f) : f.file);
}

// The snapshot's projects and corrected intervals; false after the line.
bool ccSnapshot(const CliContext& ctx, std::vector<CliProject>& projects, Corrected& c,
                CorrectionFile& file) {
    Snapshot snap;
    if (!TakeCliSnapshot(ctx, snap)) return false;
    std::string error;
    const bool read = CorrectedOfSnapshot(snap, c, &file, error);
    CloseSnapshot(snap);
    if (!read) {
        CliError(ctx, error);
        return false;
    }
    projects = ListProjects(snap.projects);
    return true;
}

// The operation asked of the window that holds the files; -1 when none could
// be reached (nothing said yet), else the exit code.
int ccRunOnBus(const CliContext& ctx, const CorrectOptions& opt, CorrectRequest q,
               const BusDataFiles& files) {
    std::vector<CliProject> projects;
    Corrected before, after;
    CorrectionFile file;
    if (!ccSnapshot(ctx, projects, before, file)) return CLI_FAILED;
    if (!ccPrepare(ctx, opt, before, projects, q)) return CLI_FAILED;
    CorrectOutcome o = ccOnBus(files, opt, q);
    if (o.unreachable) return -1;
    if (!o.busFailed && CorrectLineNeedsAfter(opt, q) && !ccSnapshot(ctx, projects, after, file))
        return CLI_FAILED;
    return SayCorrectOutcome(ctx, opt, projects, q, o, after, file);
}

}  // namespace

int RunCorrect(const CliContext& ctx, const CorrectOptions& opt) {
    // client.prc's bytes, its records and the overlay are whole in memory
    // one after the other.
    KeepFreedMemoryOnTheHeap();
    CorrectRequest q;
    if (!ccParse(ctx, opt, q)) return CLI_FAILED;
    WriteFiles files;
    // Only a window that holds these very files is asked.
    int code = OpenWriteFiles(
        ctx, files,
        [&] {
            return ccRunOnBus(ctx, opt, q, {files.proPath, files.prdPath});
        },
        "held by another program for 2 s, and no window could be reached over the session bus");
    if (!files.open) return code;
    return ccRunLocked(ctx, opt, q);
}
