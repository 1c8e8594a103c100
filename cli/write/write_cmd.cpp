// vellmora start, stop, stop --all, switch and new: the timer operations of
// core/ on the data files. With the window closed the files are opened as the
// stop mode opens them (read-write, sharing denied); when another program
// holds them, the running window is asked over the session bus, and when no
// window answers the command waits up to 2 s for the holder to let go.
// Nothing is written before every check passed; the outcome is one line.
#include <algorithm>
#include <ctime>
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
#include "core/project_file.h"
#include "core/timer_op_text.h"
#include "core/timer_ops.h"

namespace {

// What a refusal does to the exit code, by the error's D-Bus name: the state
// of a project and a busy or failing window refuse (1), what the caller gave
// is bad (2).
struct wcErrorRow {
    const char* name;
    int code;
};
const wcErrorRow wcErrors[] = {
    {"Busy", CLI_REFUSED},   {"NotRunning", CLI_REFUSED},    {"AlreadyRunning", CLI_REFUSED},
    {"Marked", CLI_REFUSED}, {"WriteFailed", CLI_REFUSED},   {"NoSuchProject", CLI_FAILED},
    {"BadTime", CLI_FAILED}, {"BadDescription", CLI_FAILED}, {"ReadFailed", CLI_FAILED},
};

TimerOpResult wcError(TimerOpError e) {
    TimerOpResult r;
    r.error = e;
    return r;
}

int wcCodeOf(const std::string& name) {
    for (const wcErrorRow& row : wcErrors)
        if (name == row.name) return row.code;
    return CLI_REFUSED;  // any other failure of the call: the window did not do it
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
// stop --all, which names no project, only the first record of each running
// id: enough to name what it stops, without decoding every record.
bool wcReadLocked(WriteVerb verb, std::vector<CliProject>& projects) {
    bool failed = false;
    DosBuffer buf = ReadWholeFile(dataFiles.projectFile, &failed);
    if (failed) return false;
    if (verb != WRITE_STOP_ALL) {
        projects = ListProjects(std::vector<uint8_t>(buf.get(), buf.get() + buf.size));
        return true;
    }
    const uint32_t records = buf.size / RECORD_SIZE;
    std::unordered_map<uint32_t, bool> listed;  // running ids -> first record listed
    for (uint32_t i = 0; i < records; i++) {
        const uint8_t* rec = buf.get() + size_t(i) * RECORD_SIZE;
        if (RecordActive(rec) != 0) listed.emplace(RecordId(rec), false);
    }
    for (uint32_t i = 0; i < records && !listed.empty(); i++) {
        const uint8_t* rec = buf.get() + size_t(i) * RECORD_SIZE;
        auto it = listed.find(RecordId(rec));
        if (it == listed.end() || it->second) continue;
        it->second = true;
        CliProject p;
        p.description = RecordDescription(rec);
        p.id = RecordId(rec);
        p.active = RecordActive(rec);
        projects.push_back(p);
    }
    return true;
}

// The operation on the locked files; the exit code.
int wcRunLocked(const CliContext& ctx, const WriteOptions& opt, int32_t at) {
    std::vector<CliProject> projects;
    if (!wcReadLocked(opt.verb, projects)) {
        CliError(ctx, TimerOpErrorText(wcError(TOP_READ_FAILED), ""));
        return CLI_FAILED;
    }
    std::vector<uint32_t> ids;
    if (!wcResolve(ctx, opt, projects, ids)) return CLI_FAILED;
    TimerOpResult r;
    switch (opt.verb) {
    case WRITE_START:
        r = StartTimers(ids, at);
        break;
    case WRITE_STOP:
        r = StopTimers(ids, at);
        break;
    case WRITE_STOP_ALL:
        r = StopAllTimersAt(at);
        break;
    case WRITE_SWITCH:
        r = SwitchTimer(ids[0], at);
        break;
    case WRITE_NEW:
        r = AddProject(opt.descriptionBytes, opt.start);
        if (r.error == TOP_OK) {
            CliProject added;
            added.description = opt.descriptionBytes;
            added.id = r.newId;
            projects.push_back(added);
        }
        break;
    }
    if (r.error != TOP_OK) {
        CliError(ctx, TimerOpErrorText(r, wcName(projects, r.projectId)));
        return wcCodeOf(TimerOpErrorName(r.error));
    }
    uint32_t target = opt.verb == WRITE_NEW ? r.newId : ids.empty() ? 0 : ids[0];
    std::fprintf(ctx.out, "%s\n",
                 wcDoneLine(opt, projects, r.stopped, r.started, target, r.at, ctx.now).c_str());
    return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
}

// The same operation asked of the window; BUS_UNREACHABLE gives -1 (nothing
// said yet), else the exit code.
int wcRunOnBus(const CliContext& ctx, const WriteOptions& opt, int32_t at) {
    Snapshot snap;
    std::vector<CliProject> projects;
    std::vector<uint32_t> ids;
    if (opt.verb != WRITE_NEW) {
        if (!TakeCliSnapshot(ctx, snap)) return CLI_FAILED;
        CloseSnapshot(snap);
        projects = ListProjects(snap.projects);
        if (!wcResolve(ctx, opt, projects, ids)) return CLI_FAILED;
    }
    BusReply reply;
    std::vector<uint32_t> stopped, started;
    switch (opt.verb) {
    case WRITE_START:
        reply = BusStart(ids, at);
        started = ids;
        break;
    case WRITE_STOP:
        reply = BusStop(ids, at);
        stopped = wcInFileOrder(projects, ids);
        break;
    case WRITE_STOP_ALL:
        reply = BusStopAll(at);
        stopped = reply.ids;
        break;
    case WRITE_SWITCH:
        reply = BusSwitch(ids[0], at);
        stopped = reply.ids;
        started = reply.started;
        break;
    case WRITE_NEW:
        reply = BusNewProject(opt.description, opt.start);
        if (opt.start) started.push_back(reply.newId);
        break;
    }
    if (reply.outcome == BUS_UNREACHABLE) return -1;
    if (reply.outcome == BUS_ERROR && reply.mayBeDone) {
        CliError(ctx, "no answer from the window (" +
                          (reply.message.empty() ? reply.errorName : reply.message) +
                          "): the change may have been made; vellmora status shows whether it was");
        return CLI_REFUSED;
    }
    if (reply.outcome == BUS_ERROR) {
        CliError(ctx, reply.message.empty() ? "the window refused: " + reply.errorName : reply.message);
        std::string prefix = "org.vellmora.Vellmora1.Error.";
        bool ours = reply.errorName.compare(0, prefix.size(), prefix) == 0;
        return ours ? wcCodeOf(reply.errorName.substr(prefix.size())) : CLI_REFUSED;
    }
    uint32_t target = opt.verb == WRITE_NEW ? reply.newId : ids.empty() ? 0 : ids[0];
    std::fprintf(ctx.out, "%s\n",
                 wcDoneLine(opt, projects, stopped, started, target, at > 0 ? at : ctx.now, ctx.now).c_str());
    return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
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
        if (!Utf8ToCp1252(opt.description, &opt.descriptionBytes)) {
            CliError(ctx, "'" + opt.description + "' cannot be written in Windows-1252");
            return CLI_FAILED;
        }
        if (opt.descriptionBytes.empty() || opt.descriptionBytes.size() > DESCRIPTION_MAX ||
            opt.descriptionBytes.find('\0') != std::string::npos) {
            CliError(ctx, TimerOpErrorText(wcError(TOP_DESCRIPTION), ""));
            return CLI_FAILED;
        }
        if (!MakeDataFilesOnFirstUse(ctx)) return CLI_FAILED;
    }

    WriteFiles files;
    // Only a window that holds these very files is asked.
    int code = OpenWriteFiles(
        ctx, files,
        [&] {
            BusExpectDataFiles(files.proPath, files.prdPath);
            return wcRunOnBus(ctx, opt, at);
        },
        "held by another program for 2 s, and no window could be reached over the session bus");
    if (!files.open) return code;
    code = wcRunLocked(ctx, opt, at);
    CloseWriteFiles(files);
    return code;
}
