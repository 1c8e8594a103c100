// The stop mode as a whole process on a time log that cannot take a byte
// (client.prd is /dev/full, which fails every write with ENOSPC): it ends
// with exit code 3 and leaves the project's timer running, since its stop
// event could not be logged.
#include <gtest/gtest.h>
#include <unistd.h>
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {
// Runs client.exe s in the current directory with PATH = path.
int runStopMode(const std::string& path) {
    ProcessSpec command{{"client.exe", "s"}, "", SanitizerEnv()};
    command.env.push_back("PATH=" + path);
    return RunProcess(command, 120, CLIENT_EXE).code;
}
}  // namespace

TEST(StopModeOnAFullDisk, EndsWithThreeAndLeavesTheTimersRunning) {
    TempDir dir;
    Bytes pro = Concat({ProjectBytes("A", 1, 3), ProjectBytes("B", 0, 4), ProjectBytes("C", 1, 5)});
    WriteFileBytes("client.pro", pro);
    ASSERT_EQ(symlink("/dev/full", "client.prd"), 0);
    EXPECT_EQ(runStopMode("/nonexistent"), 3);
    EXPECT_EQ(ReadFileBytes("client.pro"), pro);
}
