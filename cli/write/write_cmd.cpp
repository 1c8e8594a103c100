// vellmora start, stop, stop --all, switch and new: the timer operations of
// core/ on the data files. With the window closed the files are opened as the
// stop mode opens them (read-write, sharing denied); when another program
// holds them, the running window is asked over the session bus, and when no
// window answers the command waits up to 2 s for the holder to let go.
// Nothing is written before every check passed; the outcome is one line.
#include <algorithm>
#include <functional>
#include "cli/write/write.h"
#include "cli/write/write_outcome.h"
#include "cli/common/exit_codes.h"
#include "cli/common/read_notes.h"
#include "cli/common/first_use.h"
#include "cli/common/project_names.h"
#include "cli/common/projects.h"
#include "cli/common/snapshot.h"
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "cli/common/window_bus.h"
#include "cli/common/write_files.h"
#include "core/data_files.h"
#include "core/description.h"
#include "core/project_file.h"
#include "core/timer_op_text.h"
#include "core/timer_ops.h"

namespace {

// ids without repeats in the order of their first records, as a stop event
// names them.
std::vector<uint32_t> wcInFileOrder(const std::vector<CliProject>& projects,
                                    const std::vector<uint32_t>& ids) {
    std::vector<uint32_t> ordered;
    for (const CliProject& p : projects)
        if (std::find(ids.begin(), ids.end(), p.id) != ids.end() &&
            std::find(ordered.begin(), ordered.end(), p.id) == ordered.end())
            ordered.push_back(p.id);
    return ordered;
}

// The ids the PROJECT arguments and --id options name; false after the line.
bool wcResolve(const CliContext& ctx, const WriteOptions& opt, const std::vector<CliProject>& projects,
               std::vector<uint32_t>& ids) {
    return ResolveProjectNames(ctx, opt.projects, opt.ids, projects, ids);
}

// The projects as vellmora lists them, read through the locked handle. For
// stop --all, which names no project, only those that run.
bool wcReadLocked(WriteVerb verb, std::vector<CliProject>& projects) {
    bool failed = false;
    DosBuffer buf = ReadWholeFile(dataFiles.projectFile, &failed);
    if (failed) return false;
    projects = verb == WRITE_STOP_ALL ? ListRunningProjects(buf.get(), buf.size)
                                      : ListProjects(std::vector<uint8_t>(buf.get(), buf.get() + buf.size));
    return true;
}

// The five operations of one backend, on the ids the command names.
struct wcBackend {
    std::function<WriteOutcome(const std::vector<uint32_t>&, int32_t)> start, stop;
    std::function<WriteOutcome(int32_t)> stopAll;
    std::function<WriteOutcome(uint32_t, int32_t)> switchTo;
    std::function<WriteOutcome(const WriteOptions&)> add;
};

// The one place where the verb chooses the operation.
WriteOutcome wcDo(const wcBackend& b, const WriteOptions& opt, const std::vector<uint32_t>& ids, int32_t at) {
    switch (opt.verb) {
    case WRITE_START:
        return b.start(ids, at);
    case WRITE_STOP:
        return b.stop(ids, at);
    case WRITE_STOP_ALL:
        return b.stopAll(at);
    case WRITE_SWITCH:
        return b.switchTo(ids[0], at);
    case WRITE_NEW:
        break;
    }
    return b.add(opt);
}

WriteOutcome wcLockedResult(const TimerOpResult& r) {
    WriteOutcome o;
    o.op = r;
    return o;
}

// The timer operations of core/ on the locked files.
const wcBackend wcLocked = {
    [](const std::vector<uint32_t>& ids, int32_t at) { return wcLockedResult(StartTimers(ids, at)); },
    [](const std::vector<uint32_t>& ids, int32_t at) { return wcLockedResult(StopTimers(ids, at)); },
    [](int32_t at) { return wcLockedResult(StopAllTimersAt(at)); },
    [](uint32_t id, int32_t at) { return wcLockedResult(SwitchTimer(id, at)); },
    [](const WriteOptions& opt) { return wcLockedResult(AddProject(opt.descriptionBytes, opt.start)); },
};

// ids without repeats, in the order first given, as a start names them.
std::vector<uint32_t> wcOnce(const std::vector<uint32_t>& ids) {
    std::vector<uint32_t> once;
    for (uint32_t id : ids)
        if (std::find(once.begin(), once.end(), id) == once.end()) once.push_back(id);
    return once;
}

// The window's answer as the operation's result: what it stopped and
// started, at the moment asked (the window answers no moment; now when none).
WriteOutcome wcBusResult(const BusReply& reply, int32_t at, int64_t now) {
    WriteOutcome o;
    o.unreachable = reply.outcome == BUS_UNREACHABLE;
    o.busFailed = reply.outcome == BUS_ERROR;
    o.reply = reply;
    o.op.at = at > 0 ? at : int32_t(now);
    o.op.stopped = reply.ids;
    o.op.started = reply.started;
    o.op.newId = reply.newId;
    return o;
}

// The same operations asked of the window that holds files.
wcBackend wcOnBus(const BusDataFiles& files, const std::vector<CliProject>& projects, int64_t now) {
    return {
        [&files, now](const std::vector<uint32_t>& ids, int32_t at) {
            WriteOutcome o = wcBusResult(BusStart(files, ids, at), at, now);
            o.op.started = wcOnce(ids);
            return o;
        },
        [&files, &projects, now](const std::vector<uint32_t>& ids, int32_t at) {
            WriteOutcome o = wcBusResult(BusStop(files, ids, at), at, now);
            o.op.stopped = wcInFileOrder(projects, ids);
            return o;
        },
        [&files, now](int32_t at) { return wcBusResult(BusStopAll(files, at), at, now); },
        [&files, now](uint32_t id, int32_t at) { return wcBusResult(BusSwitch(files, id, at), at, now); },
        [&files, now](const WriteOptions& opt) {
            WriteOutcome o = wcBusResult(BusNewProject(files, opt.description, opt.start), 0, now);
            if (opt.start) o.op.started.push_back(o.op.newId);
            return o;
        },
    };
}

// The operation on the locked files; the exit code.
int wcRunLocked(const CliContext& ctx, const WriteOptions& opt, int32_t at) {
    std::vector<CliProject> projects;
    if (!wcReadLocked(opt.verb, projects)) {
        TimerOpResult failed;
        failed.error = TOP_READ_FAILED;
        CliError(ctx, TimerOpErrorText(failed, ""));
        return CLI_FAILED;
    }
    std::vector<uint32_t> ids;
    if (!wcResolve(ctx, opt, projects, ids)) return CLI_FAILED;
    return SayWriteOutcome(ctx, opt, projects, ids, wcDo(wcLocked, opt, ids, at));
}

// The same operation asked of the window that holds files; -1 when none
// could be reached (nothing said yet), else the exit code.
int wcRunOnBus(const CliContext& ctx, const WriteOptions& opt, int32_t at, const BusDataFiles& files) {
    Snapshot snap;
    std::vector<CliProject> projects;
    std::vector<uint32_t> ids;
    if (opt.verb != WRITE_NEW) {
        if (!TakeCliSnapshot(ctx, snap)) return CLI_FAILED;
        CloseSnapshot(snap);
        projects = ListProjects(snap.projects);
        if (!wcResolve(ctx, opt, projects, ids)) return CLI_FAILED;
    }
    WriteOutcome o = wcDo(wcOnBus(files, projects, ctx.now), opt, ids, at);
    if (o.unreachable) return -1;
    return SayWriteOutcome(ctx, opt, projects, ids, o);
}

}  // namespace

int RunWrite(const CliContext& ctx, const WriteOptions& optIn) {
    WriteOptions opt = optIn;
    int32_t at = 0;
    if (!opt.at.empty()) {
        int64_t moment = 0;
        std::string why;
        if (!ParseMomentOption(opt.at, ctx.now, moment, why)) {
            CliError(ctx, "--at: " + why);
            return CLI_FAILED;
        }
        if (moment < 1 || moment > INT32_MAX) {
            CliError(ctx, "--at: '" + opt.at + "' lies outside the times the log can hold (1970 to 2038)");
            return CLI_FAILED;
        }
        at = int32_t(moment);
    }
    if (opt.verb == WRITE_NEW) {
        DescriptionCheck c = CheckDescription(opt.description);
        if (c.unmapped) {
            CliError(ctx, "'" + opt.description + "' cannot be written in Windows-1252");
            return CLI_FAILED;
        }
        if (!DescriptionFits(c.bytes)) {
            TimerOpResult bad;
            bad.error = TOP_DESCRIPTION;
            CliError(ctx, TimerOpErrorText(bad, ""));
            return CLI_FAILED;
        }
        opt.descriptionBytes = c.bytes;
        if (!MakeDataFilesOnFirstUse(ctx)) return CLI_FAILED;
    }

    WriteFiles files;
    // Only a window that holds these very files is asked.
    int code = OpenWriteFiles(
        ctx, files,
        [&] {
            return wcRunOnBus(ctx, opt, at, {files.proPath, files.prdPath});
        },
        "held by another program for 2 s, and no window could be reached over the session bus");
    if (!files.open) return code;
    return wcRunLocked(ctx, opt, at);
}
