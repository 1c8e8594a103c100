// The stop mode as a whole process on a time log that cannot take a byte
// (client.prd is /dev/full, which fails every write with ENOSPC): it ends
// with exit code 3 and leaves the project's timer running, since its stop
// event could not be logged.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/temp_dir.h"

namespace {
int runStopMode(const std::string& path) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("PATH", path.c_str(), 1);
        execl(CLIENT_EXE, "client.exe", "s", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
