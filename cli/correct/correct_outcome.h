// What a correction did, whichever way it ran (on the locked files or by the
// window), and the one line and exit code that say it.
#pragma once
#include <cstdint>
#include <vector>
#include "cli/common/projects.h"
#include "cli/common/window_bus.h"
#include "cli/correct/correct.h"
#include "core/correction_ops.h"

struct CorrectOutcome {
    CorrectionOpResult op;     // serial, target and undone when done
    bool unreachable = false;  // no window took the call: nothing said, nothing done
    bool busFailed = false;    // the window refused, or gave no answer understood
    BusReply reply;            // busFailed: its error name and message
};

// The interval a command names, found before the operation.
struct CorrectTarget {
    IntervalName name;
    uint32_t handle = 0;  // as vellmora log numbered it then
    uint32_t projectId = 0;
};

// What the operation is given: the moments parsed from the options, the
// interval and projects found before it.
struct CorrectRequest {
    CorrectTarget target;
    uint32_t projectId = 0;  // add: the project; change: the one it goes to
    uint32_t fields = 0;     // change
    int32_t at = 0, from = 0, to = 0;
};

// Whether the done line needs the intervals after the correction: an add's
// handle, a handle a moved start may change, what an undo reverted.
bool CorrectLineNeedsAfter(const CorrectOptions& opt, const CorrectRequest& q);

// The exit code of a refusal by its name under the interface's error prefix
// (CorrectionOpErrorName): what the caller gave is bad (2), everything else
// refused (1).
int CorrectExitCode(const std::string& errorName);

// The line of a refusal or failure on ctx.err, or of the done correction on
// ctx.out; after and afterFile (the intervals and records once it was
// written) where CorrectLineNeedsAfter; the exit code.
int SayCorrectOutcome(const CliContext& ctx, const CorrectOptions& opt,
                      const std::vector<CliProject>& projects, const CorrectRequest& q,
                      const CorrectOutcome& o, const Corrected& after, const CorrectionFile& afterFile);
