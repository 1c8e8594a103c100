// The snapshot of the pair: a project file seen changed while the pair was
// read (a different modification time between the two looks) makes vellmora
// read the pair again, and after five such tries it gives up with exit 2.
// The change is simulated through the system-call table's fstat.
#include <gtest/gtest.h>
#include "dos_syscalls.h"
#include "tests/support/cli_support.h"

namespace {
// The two opens each ask fstat once whether they have a regular file.
constexpr int openChecks = 2;
int fstatCalls = 0;
int changingCalls = 0;  // the first this many fstat calls see a new modification time

int changingFstat(int fd, struct stat* st) {
    int rc = dosDefaultSyscalls.fstat(fd, st);
    if (rc == 0 && fstatCalls < changingCalls) st->st_mtim.tv_nsec = (fstatCalls * 7919) % 1000000000;
    fstatCalls++;
    return rc;
}

CliRun statusWhileChanging(int calls) {
    TempDir dir;
    WriteFileBytes("client.pro", ProjectBytes("A", 0, 1));
    WriteFileBytes("client.prd", Concat({StartEventBytes(100, 1), StopEventBytes(200, {1})}));
    fstatCalls = 0;
    changingCalls = calls;
    dosSyscalls.fstat = changingFstat;
    CliRun r = RunCli({"status", "--dir", dir.path()}, 1000);
    dosSyscalls.fstat = dosDefaultSyscalls.fstat;
    return r;
}
}  // namespace

TEST(CliSnapshot, ReadsThePairAgainWhenTheProjectFileChanged) {
    CliRun r = statusWhileChanging(openChecks + 3);  // one try: stamp, log size, stamp
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fstatCalls, openChecks + 6);
}

TEST(CliSnapshot, GivesUpAfterFiveTriesWithOneLine) {
    CliRun r = statusWhileChanging(1000);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fstatCalls, openChecks + 15);
    EXPECT_NE(r.err.find("client.pro: the files kept changing while they were read (5 tries)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}
