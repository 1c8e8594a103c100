// The stop mode closes the project file, then the time log, whether it
// stopped timers or found no time log.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/stop_mode.h"
#include "tests/support/close_trace.h"
#include "tests/support/temp_dir.h"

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
        CloseTrace trace;
        EXPECT_EQ(RunStopMode(), c.code);
        EXPECT_EQ(trace.closed(), c.order);
    }
}
