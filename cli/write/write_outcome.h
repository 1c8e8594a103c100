// What a write command did, whichever way it ran (on the locked files or by
// the window), and the one line and exit code that say it.
#pragma once
#include <cstdint>
#include <vector>
#include "cli/common/projects.h"
#include "cli/common/window_bus.h"
#include "cli/write/write.h"
#include "core/timer_ops.h"

// What a write command did, from either backend: the timer operation's
// result, or a failure of the call to the window, said in its own words.
struct WriteOutcome {
    TimerOpResult op;
    bool unreachable = false;  // no window took the call: nothing said, nothing done
    bool busFailed = false;    // the window refused, or gave no answer understood
    BusReply reply;            // busFailed: its error name and message
};

// The outcome's one line, on ctx.out when done, else on ctx.err; the exit
// code. projects names the ids, ids are those the command named.
int SayWriteOutcome(const CliContext& ctx, const WriteOptions& opt, const std::vector<CliProject>& projects,
                    const std::vector<uint32_t>& ids, const WriteOutcome& o);
