// The line of a write command's outcome: what it stopped and started, and
// when, or why it did nothing.
#include "cli/write/write_outcome.h"
#include <ctime>
#include <unordered_map>
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "core/timer_op_text.h"

namespace {

// The exit code of a refusal: the state of a project and a failed write
// refuse (1), what the caller gave or files that cannot be read are bad (2).
int woExitCode(TimerOpError e) {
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

// The description of the first record of id, as the terminal shows it.
std::string woName(const std::vector<CliProject>& projects, uint32_t id) {
    for (const CliProject& p : projects)
        if (p.id == id) return EscapedForText(p.description);
    return "";
}

// The descriptions of ids, in their order, ", " between: one pass over the
// projects, however many ids (a stop of all may name hundreds).
std::string woNames(const std::vector<CliProject>& projects, const std::vector<uint32_t>& ids) {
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

// The one success line of an operation that did at (seconds).
std::string woDoneLine(const WriteOptions& opt, const std::vector<CliProject>& projects,
                       const std::vector<uint32_t>& stopped, const std::vector<uint32_t>& started,
                       uint32_t target, int64_t at, int64_t now) {
    std::string when = " at " + ShortMomentText(at, now);
    switch (opt.verb) {
    case WRITE_START:
        return "started " + woNames(projects, started) + when;
    case WRITE_STOP:
    case WRITE_STOP_ALL:
        return stopped.empty() ? "nothing was running" : "stopped " + woNames(projects, stopped) + when;
    case WRITE_SWITCH:
        if (started.empty())
            return woName(projects, target) + " runs already" +
                   (stopped.empty() ? "" : "; stopped " + woNames(projects, stopped) + when);
        return (stopped.empty() ? "" : "stopped " + woNames(projects, stopped) + " and ") + "started " +
               woName(projects, target) + when;
    case WRITE_NEW:
        break;
    }
    std::string line =
        "new project " + EscapedForText(opt.descriptionBytes) + " (id " + std::to_string(target) + ")";
    return started.empty() ? line : line + ", started" + when;
}

}  // namespace

int SayWriteOutcome(const CliContext& ctx, const WriteOptions& opt, const std::vector<CliProject>& projects,
                    const std::vector<uint32_t>& ids, const WriteOutcome& o) {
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
        return TimerOpErrorOfName(reply.errorName, &e) ? woExitCode(e) : CLI_REFUSED;
    }
    const TimerOpResult& r = o.op;
    if (r.error != TOP_OK) {
        CliError(ctx, TimerOpErrorText(r, woName(projects, r.projectId)));
        return woExitCode(r.error);
    }
    uint32_t target = opt.verb == WRITE_NEW ? r.newId : ids.empty() ? 0 : ids[0];
    std::fprintf(ctx.out, "%s\n",
                 woDoneLine(opt, projects, r.stopped, r.started, target, r.at, ctx.now).c_str());
    return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
}
