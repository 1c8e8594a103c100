// vellmora note, add, change, remove and undo say the same, byte for byte
// and with the same exit code, whether they run on the locked files (the
// window closed) or are asked of the running window over the session bus,
// and leave the same corrected intervals: one sequence of command lines on
// the same fresh files, once each way.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tests/support/corrected_fixture.h"
#include "tests/support/private_bus.h"
#include "tests/support/temp_dir.h"
#include "tests/window_bus/backend_steps.h"
#include "tests/window_bus/window_process.h"

namespace {

constexpr int32_t DAY = 1774828800;  // Mon 2026-03-30 00:00:00 UTC

// P1 09:00-10:00 (@3 before any correction), P2 running since 13:00 (@1 once
// an interval is added between them); P3 never logged.
const BackendStep steps[] = {
    {{"add", "P1", "2026-03-30T11:00", "2026-03-30T12:00", "--note", "call"},
     0,
     "added P1 2026-03-30 11:00-12:00 (@2)\n",
     ""},
    {{"add", "P1", "2026-03-30T11:30", "2026-03-30T12:30"},
     1,
     "",
     "vellmora: 2026-03-30 11:30:00 to 2026-03-30 12:30:00 overlaps @2 of P1 (id 1)"},
    {{"note", "@1", "running"}, 0, "noted @1\n", ""},
    {{"change", "@3", "--to", "2026-03-30T10:30"}, 0, "changed @3: to 2026-03-30 10:30\n", ""},
    {{"change", "@3", "--project", "P3"}, 0, "changed @3: project P3\n", ""},
    {{"change", "P2", "--from", "2026-03-30T12:45"}, 0, "changed @1: from 2026-03-30 12:45\n", ""},
    {{"change", "@1", "--to", "2026-03-30T14:00"}, 1, "", "vellmora: @1 of P2 (id 2) is running"},
    {{"remove", "P1", "--at", "2026-03-30T11:15"}, 0, "removed @2\n", ""},
    {{"undo"}, 0, "undid: removed @2\n", ""},
    {{"undo"}, 0, "undid: changed @1: from 2026-03-30 12:45\n", ""},
    {{"note", "@9", "x"}, 2, "", "vellmora: no interval has that reference (@9"},
    {{"change", "--id", "7", "--from", "2026-03-30T08:00"}, 2, "", "vellmora: no project has the id 7\n"},
};
const char* const AFTER =
    "3:1774861200-1774866600~, 1:1774868400-1774872000+ 'call', 2:1774875600- 'running'";

void writeFiles(const TempDir& dir) {
    Bytes pro;
    for (uint32_t i = 1; i <= 3; i++) pro = pro + ProjectBytes("P" + std::to_string(i), i == 2 ? 1 : 0, i);
    ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), pro));
    ASSERT_TRUE(WriteFileBytes(dir.file("client.prd"), Concat({StartEventBytes(DAY + 9 * 3600, 1),
                                                               StopEventBytes(DAY + 10 * 3600, {1}),
                                                               StartEventBytes(DAY + 13 * 3600, 2)})));
}

void runSteps(const TempDir& dir, const std::string& bus) {
    RunBackendSteps(dir, bus, steps);
    const Bytes log = ReadFileBytes(dir.file("client.prd"));
    EXPECT_EQ(ShowIntervals(CorrectedOf(log, ReadFileBytes(dir.file("client.prc"))).corrected), AFTER);
}

TEST(CorrectBackends, TheWindowClosedAndOpenSayAndDoTheSame) {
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
