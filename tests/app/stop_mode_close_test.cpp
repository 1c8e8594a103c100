// The stop mode closes the project file, then the time log, whether it
// stopped timers or found no time log.
#include <gtest/gtest.h>
#include <unistd.h>
#include <climits>
#include <string>
#include <vector>
#include "app/stop_mode.h"
#include "dos_syscalls.h"
#include "tests/support/temp_dir.h"

namespace {
std::vector<std::string> closed;

// Records the file name behind each descriptor closed through the table.
int traceClose(int fd) {
    char target[PATH_MAX];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    std::string name = n > 0 ? std::string(target, size_t(n)) : "?";
    closed.push_back(name.substr(name.rfind('/') + 1));
    return dosDefaultSyscalls.close(fd);
}
}  // namespace

TEST(StopMode, ClosesTheProjectFileThenTheTimeLog) {
    struct {
        bool prd;
        int code;
        std::vector<std::string> order;
    } cases[] = {
        {true, EXIT_STOPPED, {"client.pro", "client.prd"}},
        {false, EXIT_NO_TIME_LOG, {"client.pro"}},
    };
    for (auto& c : cases) {
        TempDir dir;
        WriteFileBytes("client.pro", Concat({ProjectBytes("A", 1, 3)}));
        if (c.prd) WriteFileBytes("client.prd", {});
        closed.clear();
        dosSyscalls.close = traceClose;
        int code = RunStopMode();
        dosSyscalls = dosDefaultSyscalls;
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(closed, c.order);
    }
}
