// StopAllTimers on the open data files: the stop event's bytes, the rewritten
// project file, and the cases that write nothing.
#include <gtest/gtest.h>
#include "core/data_files.h"
#include "core/stop_all.h"
#include "dos_syscalls.h"
#include "tests/support/open_files_test.h"

namespace {
constexpr int32_t NOW = 733655700;  // Mon Mar  1 09:15:00 1993 UTC

class StopAll : public OpenFilesTest<NOW> {};
}  // namespace

TEST_F(StopAll, StopsRunningProjectsInFileOrder) {
    // Running at positions 1, 4 and 7 (of 8); position 4 holds an active of 2.
    Bytes pro, expect;
    for (uint32_t i = 1; i <= 8; i++) {
        uint32_t active = i == 1 || i == 7 ? 1 : i == 4 ? 2 : 0;
        pro = Concat({pro, ProjectBytes("P" + std::to_string(i), active, 100 + i, i == 7)});
        expect = Concat({expect, ProjectBytes("P" + std::to_string(i), 0, 100 + i, i == 7)});
    }
    Bytes tail = {0xAA, 0xBB, 0xCC};  // a partial record is written back as it was
    Bytes log = StartEventBytes(5, 101);
    open(Concat({pro, tail}), log);
    EXPECT_EQ(StopAllTimers(), 0);
    CloseDataFiles();
    EXPECT_EQ(ReadFileBytes("client.pro"), Concat({expect, tail}));
    EXPECT_EQ(ReadFileBytes("client.prd"), Concat({log, StopEventBytes(NOW, {101, 104, 107})}));
    EXPECT_EQ(ReadFileBytes("client.prd").size(), 16u + 24u);
}

TEST_F(StopAll, NothingRunningLeavesBothFilesAsTheyWere) {
    Bytes pro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2), Bytes{9, 9}});
    Bytes log = Concat({StartEventBytes(1, 1), StopEventBytes(2, {1})});
    open(pro, log);
    EXPECT_EQ(StopAllTimers(), 0);
    CloseDataFiles();
    EXPECT_EQ(ReadFileBytes("client.pro"), pro);
    EXPECT_EQ(ReadFileBytes("client.prd"), log);
}

TEST_F(StopAll, EmptyOrPartialProjectFile) {
    struct {
        Bytes pro;
        int result;
    } cases[] = {
        {{}, 1},            // nothing to read: reported as failure
        {Bytes(63, 1), 0},  // no whole record: nothing runs
    };
    for (auto& c : cases) {
        open(c.pro, {});
        EXPECT_EQ(StopAllTimers(), c.result) << c.pro.size();
        CloseDataFiles();
        EXPECT_EQ(ReadFileBytes("client.pro"), c.pro);
        EXPECT_TRUE(ReadFileBytes("client.prd").empty());
    }
}

TEST_F(StopAll, FailedLogAppendLeavesTheProjectFileRunning) {
    Bytes pro = ProjectBytes("A", 1, 7);
    Bytes log = StartEventBytes(1, 7);
    open(pro, log);
    DosFaultInstall();
    DosFaultSetTime(NOW);
    DosFaultArm(DOS_WRITE, 1, ENOSPC, DOS_FAULT_SHORT);
    EXPECT_EQ(StopAllTimers(), 2);
    CloseDataFiles();
    EXPECT_EQ(ReadFileBytes("client.pro"), pro);
    EXPECT_EQ(ReadFileBytes("client.prd"), log);
}
