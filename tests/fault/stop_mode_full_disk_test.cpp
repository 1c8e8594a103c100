// The stop mode as a whole process on a time log that cannot take a byte
// (a file-size limit of 0 makes every write that would grow a file fail with
// EFBIG, as a full disk fails it): it ends with exit code 3 and leaves the
// project's timer running, since its stop event could not be logged.
#include <gtest/gtest.h>
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {
// Runs client.exe s in the current directory with PATH = path, under a
// file-size limit of 0 (SIGXFSZ ignored, so the write fails instead).
int runStopModeWithNoRoom(const std::string& path) {
    ProcessSpec command{
        {"sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" s", CLIENT_EXE}, "", SanitizerEnv()};
    command.env.push_back("PATH=" + path);
    return RunProcess(command, 120, "/bin/sh").code;
}
}  // namespace

TEST(StopModeOnAFullDisk, EndsWithThreeAndLeavesTheTimersRunning) {
    TempDir dir;
    Bytes pro = Concat({ProjectBytes("A", 1, 3), ProjectBytes("B", 0, 4), ProjectBytes("C", 1, 5)});
    WriteFileBytes("client.pro", pro);
    WriteFileBytes("client.prd", {});
    EXPECT_EQ(runStopModeWithNoRoom("/nonexistent"), 3);
    EXPECT_EQ(ReadFileBytes("client.pro"), pro);
    EXPECT_TRUE(ReadFileBytes("client.prd").empty());
}
