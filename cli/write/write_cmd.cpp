// vellmora start, stop, stop --all, switch and new: the timer operations of
// core/ on the data files. With the window closed the files are opened as the
// stop mode opens them (read-write, sharing denied); when another program
// holds them, the running window is asked over the session bus, and when no
// window answers the command waits up to 2 s for the holder to let go.
// Nothing is written before every check passed; the outcome is one line.
#include <algorithm>
#include <ctime>
#include <functional>
#include <unordered_map>
#include "cli/write/write.h"
#include "cli/common/exit_codes.h"
#include "cli/common/read_notes.h"
#include "cli/common/first_use.h"
#include "cli/common/near_names.h"
#include "cli/common/projects.h"
#include "cli/common/snapshot.h"
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "cli/common/window_bus.h"
#include "cli/common/write_files.h"
#include "codepage.h"
#include "core/data_files.h"
#include "core/description.h"
#include "core/project_file.h"
#include "core/timer_op_text.h"
#include "core/timer_ops.h"

namespace {

// What a write command did, from either backend: the timer operation's
// result, or a failure of the call to the window, said in its own words.
struct wcOutcome {
    TimerOpResult op;
    bool unreachable = false;  // no window took the call: nothing said, nothing done
    bool busFailed = false;    // the window refused, or gave no answer understood
    BusReply reply;            // busFailed: its error name and message
};

// The exit code of a refusal: the state of a project and a failed write
// refuse (1), what the caller gave or files that cannot be read are bad (2).
int wcExitCode(TimerOpError e) {
    switch (e) {
    case TOP_OK:
        return CLI_OK;
    case TOP_NO_SUCH_PROJECT:
    case TOP_BAD_TIME:
    case TOP_DESCRIPTION:
    case TOP_READ_FAILED:
        return CLI_FAILED;
    case TOP_MARKED:
    case TOP_ALREADY_RUNNING:
    case TOP_NOT_RUNNING:
    case TOP_WRITE_FAILED:
        break;
    }
    return CLI_REFUSED;
}

// "HH:MM" when t is on now's local day, else "YYYY-MM-DD HH:MM".
std::string wcMomentText(int64_t t, int64_t now) {
    time_t tt = time_t(t), tn = time_t(now);
    struct tm a, b;
    char text[32];
    if (!localtime_r(&tt, &a) || !localtime_r(&tn, &b)) return std::to_string(t);
    bool today = a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
    std::strftime(text, sizeof text, today ? "%H:%M" : "%Y-%m-%d %H:%M", &a);
    return text;
}

// The description of the first record of id, as the terminal shows it.
std::string wcName(const std::vector<CliProject>& projects, uint32_t id) {
    for (const CliProject& p : projects)
        if (p.id == id) return EscapedForText(p.description);
    return "";
}

// The descriptions of ids, in their order, ", " between: one pass over the
// projects, however many ids (a stop of all may name hundreds).
std::string wcNames(const std::vector<CliProject>& projects, const std::vector<uint32_t>& ids) {
    std::unordered_map<uint32_t, const CliProject*> first;
    for (uint32_t id : ids) first.emplace(id, nullptr);
    for (const CliProject& p : projects) {
        auto it = first.find(p.id);
        if (it != first.end() && !it->second) it->second = &p;
    }
    std::string text;
    for (uint32_t id : ids) {
        if (!text.empty()) text += ", ";
        if (const CliProject* p = first[id]) text += EscapedForText(p->description);
    }
    return text;
}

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

// The ids the PROJECT arguments and --id options name. False, after the
// line, when a description is unknown, shared by records of different ids,
// or cannot be a description, or an id is no record's.
bool wcResolve(const CliContext& ctx, const WriteOptions& opt, const std::vector<CliProject>& projects,
               std::vector<uint32_t>& ids) {
    for (const std::string& utf8 : opt.projects) {
        std::string bytes;
        if (!Utf8ToCp1252(utf8, &bytes)) {
            CliError(ctx, "'" + utf8 + "' cannot be written in Windows-1252, so no description can be it");
            return false;
        }
        std::vector<uint32_t> found;
        for (const CliProject& p : projects)
            if (p.description == bytes && std::find(found.begin(), found.end(), p.id) == found.end())
                found.push_back(p.id);
        if (found.empty()) {
            const std::string near = DidYouMean(projects, bytes);
            CliError(ctx, "no project is described as '" + utf8 + "'" + (near.empty() ? "" : "; " + near));
            return false;
        }
        if (found.size() > 1) {
            std::string list;
            for (uint32_t id : found) list += (list.empty() ? "" : ", ") + std::to_string(id);
            CliError(ctx,
                     "'" + utf8 + "' describes the projects with the ids " + list + ": name one with --id");
            return false;
        }
        ids.push_back(found[0]);
    }
    for (uint32_t id : opt.ids) {
        bool known =
            std::any_of(projects.begin(), projects.end(), [&](const CliProject& p) { return p.id == id; });
        if (!known) {
            CliError(ctx, "no project has the id " + std::to_string(id));
            return false;
        }
        ids.push_back(id);
    }
    return true;
}

// The one success line of an operation that did at (seconds).
std::string wcDoneLine(const WriteOptions& opt, const std::vector<CliProject>& projects,
                       const std::vector<uint32_t>& stopped, const std::vector<uint32_t>& started,
                       uint32_t target, int64_t at, int64_t now) {
    std::string when = " at " + wcMomentText(at, now);
    switch (opt.verb) {
    case WRITE_START:
        return "started " + wcNames(projects, started) + when;
    case WRITE_STOP:
    case WRITE_STOP_ALL:
        return stopped.empty() ? "nothing was running" : "stopped " + wcNames(projects, stopped) + when;
    case WRITE_SWITCH:
        if (started.empty())
            return wcName(projects, target) + " runs already" +
                   (stopped.empty() ? "" : "; stopped " + wcNames(projects, stopped) + when);
        return (stopped.empty() ? "" : "stopped " + wcNames(projects, stopped) + " and ") + "started " +
               wcName(projects, target) + when;
    case WRITE_NEW:
        break;
    }
    std::string line =
        "new project " + EscapedForText(opt.descriptionBytes) + " (id " + std::to_string(target) + ")";
    return started.empty() ? line : line + ", started" + when;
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
    std::function<wcOutcome(const std::vector<uint32_t>&, int32_t)> start, stop;
    std::function<wcOutcome(int32_t)> stopAll;
    std::function<wcOutcome(uint32_t, int32_t)> switchTo;
    std::function<wcOutcome(const WriteOptions&)> add;
};

// The one place where the verb chooses the operation.
wcOutcome wcDo(const wcBackend& b, const WriteOptions& opt, const std::vector<uint32_t>& ids, int32_t at) {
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

wcOutcome wcLockedResult(const TimerOpResult& r) {
    wcOutcome o;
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
wcOutcome wcBusResult(const BusReply& reply, int32_t at, int64_t now) {
    wcOutcome o;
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
            wcOutcome o = wcBusResult(BusStart(files, ids, at), at, now);
            o.op.started = wcOnce(ids);
            return o;
        },
        [&files, &projects, now](const std::vector<uint32_t>& ids, int32_t at) {
            wcOutcome o = wcBusResult(BusStop(files, ids, at), at, now);
            o.op.stopped = wcInFileOrder(projects, ids);
            return o;
        },
        [&files, now](int32_t at) { return wcBusResult(BusStopAll(files, at), at, now); },
        [&files, now](uint32_t id, int32_t at) { return wcBusResult(BusSwitch(files, id, at), at, now); },
        [&files, now](const WriteOptions& opt) {
            wcOutcome o = wcBusResult(BusNewProject(files, opt.description, opt.start), 0, now);
            if (opt.start) o.op.started.push_back(o.op.newId);
            return o;
        },
    };
}

// The one line of an outcome, on ctx.out when done, else on ctx.err; the exit code.
int wcSay(const CliContext& ctx, const WriteOptions& opt, const std::vector<CliProject>& projects,
          const std::vector<uint32_t>& ids, const wcOutcome& o) {
    const BusReply& reply = o.reply;
    if (o.busFailed && reply.mayBeDone) {
        CliError(ctx, "no answer from the window (" +
                          (reply.message.empty() ? reply.errorName : reply.message) +
                          "): the change may have been made; vellmora status shows whether it was");
        return CLI_REFUSED;
    }
    if (o.busFailed) {
        CliError(ctx, reply.message.empty() ? "the window refused: " + reply.errorName : reply.message);
        TimerOpError e = TOP_OK;
        return TimerOpErrorOfName(reply.errorName, &e) ? wcExitCode(e) : CLI_REFUSED;
    }
    const TimerOpResult& r = o.op;
    if (r.error != TOP_OK) {
        CliError(ctx, TimerOpErrorText(r, wcName(projects, r.projectId)));
        return wcExitCode(r.error);
    }
    uint32_t target = opt.verb == WRITE_NEW ? r.newId : ids.empty() ? 0 : ids[0];
    std::fprintf(ctx.out, "%s\n",
                 wcDoneLine(opt, projects, r.stopped, r.started, target, r.at, ctx.now).c_str());
    return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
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
    return wcSay(ctx, opt, projects, ids, wcDo(wcLocked, opt, ids, at));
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
    wcOutcome o = wcDo(wcOnBus(files, projects, ctx.now), opt, ids, at);
    if (o.unreachable) return -1;
    return wcSay(ctx, opt, projects, ids, o);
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
