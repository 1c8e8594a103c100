// vellmora's write commands say the same, byte for byte and with the same
// exit code, whether they run on the locked files (the window closed) or are
// asked of the running window over the session bus: one sequence of commands
// on the same fresh files, once each way.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tests/support/private_bus.h"
#include "tests/support/temp_dir.h"
#include "tests/window_bus/backend_steps.h"
#include "tests/window_bus/window_process.h"

namespace {

// P1, P2, P3 (ids 1 to 3), none running; moments in the past, UTC.
const BackendStep steps[] = {
    {{"start", "P1", "--at", "2026-03-30T09:00"}, 0, "started P1 at 2026-03-30 09:00\n", ""},
    {{"start", "P2", "--id", "2", "--at", "2026-03-30T09:10"}, 0, "started P2 at 2026-03-30 09:10\n", ""},
    {{"start", "P1"}, 1, "", "vellmora: P1 (id 1) runs already\n"},
    {{"switch", "P3", "--at", "2026-03-30T09:20"},
     0,
     "stopped P1, P2 and started P3 at 2026-03-30 09:20\n",
     ""},
    {{"switch", "P3"}, 0, "P3 runs already\n", ""},
    {{"stop", "P3", "--at", "2026-03-30T09:15"},
     2,
     "",
     "vellmora: the moment 2026-03-30 09:15:00 lies before the last event of P3 (id 3): it must lie from "
     "2026-03-30 09:20:00 to now, "},
    {{"stop", "--id", "9"}, 2, "", "vellmora: no project has the id 9\n"},
    {{"stop", "P3", "--id", "3", "--at", "2026-03-30T09:30"}, 0, "stopped P3 at 2026-03-30 09:30\n", ""},
    {{"stop", "--all"}, 0, "nothing was running\n", ""},
    {{"stop", "P1"}, 1, "", "vellmora: P1 (id 1) is not running\n"},
};

void writeFiles(const TempDir& dir) {
    Bytes pro;
    for (uint32_t i = 1; i <= 3; i++) pro = pro + ProjectBytes("P" + std::to_string(i), 0, i);
    ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), pro));
    ASSERT_TRUE(WriteFileBytes(dir.file("client.prd"), {}));
}

void runSteps(const TempDir& dir, const std::string& bus) {
    RunBackendSteps(dir, bus, steps);
}

TEST(WriteBackends, TheWindowClosedAndOpenSayTheSame) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    {
        SCOPED_TRACE("window closed");
        TempDir dir;
        writeFiles(dir);
        runSteps(dir, bus.address());
    }
    {
        SCOPED_TRACE("window open");
        TempDir dir;
        writeFiles(dir);
        WindowProcess window(dir.path(), bus.address());
        ASSERT_TRUE(window.running()) << ReadTextFile(dir.file("window.err"));
        runSteps(dir, bus.address());
    }
}

}  // namespace
