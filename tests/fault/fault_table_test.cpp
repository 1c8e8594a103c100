// Fault tables: every write, sync, seek and size change that an operation
// makes is failed in turn (an error once, a full disk from then on, a short
// write), and after each attempt the files must keep the rules: a time-log
// record is there whole or not at all; a failed log append leaves the project
// file as it was; a failed project rewrite keeps the log and is reported; a
// failed deletion or append puts the project file back; a report that could
// not be written is reported; and a fault that was reached is never success.
#include <gtest/gtest.h>
#include <cerrno>
#include <sstream>
#include "tests/fault/operations.h"

namespace {

struct FaultKind {
    const char* name;
    DosCall call;
    int err;
    DosFaultMode mode;
};
const FaultKind faultKinds[] = {
    {"write EIO once", DOS_WRITE, EIO, DOS_FAULT_ONCE},
    {"write ENOSPC from then on", DOS_WRITE, ENOSPC, DOS_FAULT_PERSISTENT},
    {"write short", DOS_WRITE, ENOSPC, DOS_FAULT_SHORT},
    {"fdatasync EIO once", DOS_FDATASYNC, EIO, DOS_FAULT_ONCE},
    {"fdatasync ENOSPC from then on", DOS_FDATASYNC, ENOSPC, DOS_FAULT_PERSISTENT},
    {"lseek EIO once", DOS_LSEEK, EIO, DOS_FAULT_ONCE},
    {"lseek EIO from then on", DOS_LSEEK, EIO, DOS_FAULT_PERSISTENT},
    {"ftruncate EIO once", DOS_FTRUNCATE, EIO, DOS_FAULT_ONCE},
    {"ftruncate ENOSPC from then on", DOS_FTRUNCATE, ENOSPC, DOS_FAULT_PERSISTENT},
    {"read EIO once", DOS_READ, EIO, DOS_FAULT_ONCE},
};

// True when after has the length of both and each byte is the one of before
// or of done at that offset: a rewrite in place that stopped part way.
bool BetweenBytewise(const Bytes& after, const Bytes& before, const Bytes& done) {
    if (after.size() != before.size() || after.size() != done.size()) return false;
    for (size_t i = 0; i < after.size(); i++)
        if (after[i] != before[i] && after[i] != done[i]) return false;
    return true;
}

// What an attempt did against the rules of its operation's shape; empty when nothing.
std::string Violations(const Operation& op, const FaultKind& k, const Attempt& a,
                       const Bytes& okReport) {
    std::ostringstream v;
    // A fault that was reached is reported, unless it was a short write that
    // the operation completed, leaving exactly what a clean run leaves.
    bool completed = k.mode == DOS_FAULT_SHORT && a.pro == op.okPro && a.prd == op.okPrd &&
                     (op.shape != OP_REPORT || a.report == okReport);
    if (a.tripped && !a.failed && !completed) v << "a failed call was reported as success; ";
    if (!a.tripped) {
        if (a.failed) v << "reported failure with no fault; ";
        if (a.pro != op.okPro) v << "project file is not the clean run's; ";
        if (a.prd != op.okPrd) v << "time log is not the clean run's; ";
        if (op.shape == OP_REPORT && a.report != okReport) v << "report is not the clean run's; ";
        return v.str();
    }
    switch (op.shape) {
    case OP_LOG_THEN_PROJECT:
        if (a.prd == op.prd) {
            if (a.pro != op.pro) v << "log append failed but the project file changed; ";
        } else if (a.prd == op.okPrd) {
            if (a.pro != op.okPro && !BetweenBytewise(a.pro, op.pro, op.okPro))
                v << "project file holds bytes neither old nor new; ";
        } else {
            v << "time log is neither as before nor whole with the new events ("
              << a.prd.size() << " bytes); ";
        }
        break;
    case OP_PROJECT_ONLY:
        if (a.pro != op.pro) v << "project file not put back (" << a.pro.size() << " bytes); ";
        if (a.prd != op.prd) v << "time log changed; ";
        if (a.quitRequests != 0) v << "a failed operation asked to quit; ";
        break;
    case OP_REPORT:
        if (a.pro != op.pro || a.prd != op.prd) v << "a data file changed; ";
        if (!a.failed && a.report != okReport) v << "an incomplete report was reported written; ";
        break;
    }
    return v.str();
}

class FaultTable : public ::testing::TestWithParam<std::string> {};

TEST_P(FaultTable, CleanRunLeavesTheExpectedFiles) {
    const Operation& op = OperationNamed(GetParam());
    Attempt a = RunAttempt(op, Fault{});
    EXPECT_FALSE(a.failed);
    EXPECT_EQ(a.pro, op.okPro);
    EXPECT_EQ(a.prd, op.okPrd);
    if (op.shape == OP_REPORT) {
        EXPECT_GT(a.report.size(), 3u * 65536u) << "several writes";
    }
}

TEST_P(FaultTable, FaultAtEveryCallKeepsTheRules) {
    const Operation& op = OperationNamed(GetParam());
    Bytes okReport = RunAttempt(op, Fault{}).report;
    int positions[DOS_CALL_COUNT] = {};
    for (const FaultKind& k : faultKinds) {
        for (int nth = 1; nth < 1000; nth++) {
            Attempt a = RunAttempt(op, Fault{k.call, nth, k.err, k.mode});
            std::string v = Violations(op, k, a, okReport);
            EXPECT_EQ(v, "") << op.name << ": " << k.name << " at call " << nth;
            if (!a.tripped) break;  // the operation makes no more calls of this kind
            positions[k.call] = std::max(positions[k.call], nth);
        }
    }
    // Not vacuous: every operation seeks and changes a file, and all but the
    // report sync.
    EXPECT_GT(positions[DOS_WRITE] + positions[DOS_FTRUNCATE], 0);
    EXPECT_GT(positions[DOS_LSEEK], 0);
    if (op.shape != OP_REPORT) {
        EXPECT_GT(positions[DOS_FDATASYNC], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultTable,
                         ::testing::Values("StopAllTimers", "CommitBatch", "DeleteMarkedProjects",
                                           "DeleteAllMarked", "AppendProjectRecord",
                                           "AppendOverPartialTail", "WriteSummaryReport"),
                         [](const auto& info) { return info.param; });

}  // namespace
