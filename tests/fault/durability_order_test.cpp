// The order of the writes, syncs and size changes each operation makes on
// the two files: the time log gets one write of the whole record set and is
// synced before the project file is touched, and the project file is synced
// last, so that whatever was reported done survives a power cut.
#include <gtest/gtest.h>
#include <sstream>
#include "core/data_files.h"
#include "tests/support/write_operations.h"

namespace {

DosSyscalls traced;  // the calls beneath the trace
std::ostringstream trace;

const char* fileOf(int fd) {
    if (fd == int(dataFiles.projectFile) - 1) return "pro";
    if (fd == int(dataFiles.timeLog) - 1) return "log";
    return "other";
}
ssize_t traceWrite(int fd, const void* b, size_t n) {
    trace << "W " << fileOf(fd) << " " << n << "; ";
    return traced.write(fd, b, n);
}
int traceSync(int fd) {
    trace << "S " << fileOf(fd) << "; ";
    return traced.fdatasync(fd);
}
int traceTruncate(int fd, off_t size) {
    trace << "T " << fileOf(fd) << " " << size << "; ";
    return traced.ftruncate(fd, size);
}
void startTrace() {
    trace.str("");
    traced = dosSyscalls;
    dosSyscalls.write = traceWrite;
    dosSyscalls.fdatasync = traceSync;
    dosSyscalls.ftruncate = traceTruncate;
}

TEST(DurabilityOrder, LogWrittenWholeAndSyncedBeforeTheProjectFileWhichIsSyncedLast) {
    struct {
        const char* op;
        const char* trace;
    } cases[] = {
        {"StopAllTimers", "W log 20; S log; W pro 195; S pro; "},
        {"CommitBatch", "W log 52; S log; W pro 256; S pro; "},
        {"DeleteMarkedProjects", "W pro 128; S pro; T pro 128; S pro; "},
        {"DeleteAllMarked", "T pro 0; S pro; "},
        {"AppendProjectRecord", "W pro 64; S pro; "},
        {"AppendOverPartialTail", "W pro 64; S pro; "},
        {"StartTimers", "W log 16; S log; W pro 192; S pro; "},
        {"StopTimersAt", "W log 20; S log; W pro 192; S pro; "},
        {"StopAllTimersAt", "W log 20; S log; W pro 192; S pro; "},
        {"SwitchTimer", "W log 36; S log; W pro 192; S pro; "},
        {"AddProjectStarted", "W log 16; S log; W pro 64; S pro; "},
        // The import's journal and its folder ("other") before the files, its removal synced last.
        {"CommitImport", "W other 137; S other; S other; W log 84; S log; W pro 128; S pro; S other; "},
    };
    for (auto& c : cases) {
        Attempt a = RunAttempt(OperationNamed(c.op), Fault{}, startTrace);
        EXPECT_FALSE(a.failed) << c.op;
        EXPECT_EQ(trace.str(), c.trace) << c.op;
    }
}

}  // namespace
