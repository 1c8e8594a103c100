// The snapshot of the pair: a project file seen changed while the pair was
// read (a different modification time between the two looks) makes vellmora
// read the pair again, and after five such tries it gives up with exit 2.
// The change is simulated through the system-call table's fstat.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include "dos_syscalls.h"
#include "cli/common/snapshot.h"
#include "tests/support/cli_support.h"
#include "tests/support/correction_bytes.h"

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

// A commit in flight (client.exe s or the timer batch): its stop is in the
// log, synced, and the project file is not yet rewritten, so project 1 still
// reads as running while its last event is a stop. The snapshot sees that
// state as changing, waits for the project file to change and takes the pair
// again; only a state that stays is reported. The commit is planted through
// the system-call table: it logs its stop right after the snapshot has read
// the project file, and rewrites the project file (or only touches it, or
// never) while the snapshot waits.
namespace {
enum Rewrite { REWRITE_STOPPED, TOUCH_STILL_RUNNING, NEVER };
Rewrite rewrite = NEVER;
int reads = 0, waits = 0;
std::string folder;

void setMtime(const std::string& path, long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

ssize_t commitAfterFirstRead(int fd, void* buffer, size_t n) {
    ssize_t got = dosDefaultSyscalls.read(fd, buffer, n);
    if (reads++ == 0) {
        Bytes log = ReadFileBytes(folder + "/client.prd");
        WriteFileBytes(folder + "/client.prd", Concat({log, StopEventBytes(200, {1})}));
    }
    return got;
}

int rewriteWhileWaiting(const timespec*, timespec*) {
    waits++;
    if (rewrite == REWRITE_STOPPED)
        WriteFileBytes(folder + "/client.pro", Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2)}));
    if (rewrite != NEVER) setMtime(folder + "/client.pro", 1000000 + waits);
    return 0;  // no real sleep: the test need not wait
}

CliRun runDuringCommit(const std::string& command, Rewrite how) {
    TempDir dir;
    folder = dir.path();
    WriteFileBytes("client.pro", Concat({ProjectBytes("A", 1, 1), ProjectBytes("B", 0, 2)}));
    WriteFileBytes("client.prd", StartEventBytes(100, 1));
    setMtime("client.pro", 1000000);
    rewrite = how;
    reads = waits = 0;
    dosSyscalls.read = commitAfterFirstRead;
    dosSyscalls.nanosleep = rewriteWhileWaiting;
    CliRun r = RunCli({command, "--dir", dir.path()}, 1000);
    dosSyscalls.read = dosDefaultSyscalls.read;
    dosSyscalls.nanosleep = dosDefaultSyscalls.nanosleep;
    std::string prefix = dir.path() + "/";
    for (size_t at; (at = r.out.find(prefix)) != std::string::npos;) r.out.erase(at, prefix.size());
    return r;
}
}  // namespace

TEST(CliSnapshot, ACommitInFlightIsTakenAgainOnceItLands) {
    CliRun check = runDuringCommit("check", REWRITE_STOPPED);
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_EQ(check.out, "2 project records, 2 events: 0 damage, 0 notes\n");
    EXPECT_GE(waits, 1);
    CliRun status = runDuringCommit("status", REWRITE_STOPPED);
    EXPECT_EQ(status.code, 0) << status.err;
    EXPECT_EQ(status.out.rfind("Nothing is running.\n", 0), 0u) << status.out;
}

TEST(CliSnapshot, ACommitThatNeverLandsIsReportedAsDamage) {
    const std::string damage =
        "client.pro:0: damage: marked running, but the last event naming id 1 is a stop (client.prd:16)";
    struct Case {
        Rewrite how;
        std::string checkLine, statusLine;
    } cases[] = {
        // The project file stays as it is: what a crash in the middle of the commit leaves.
        {NEVER, damage + "\n", "  A  (id 1)  no open start in the log\n"},
        // It keeps changing, and the state with it, through every try.
        {TOUCH_STILL_RUNNING, damage + "; the files did not settle (5 tries)\n",
         "  A  (id 1)  no open start in the log; the files did not settle (5 tries)\n"},
    };
    for (const Case& c : cases) {
        CliRun check = runDuringCommit("check", c.how);
        EXPECT_EQ(check.code, 1) << c.how;
        EXPECT_EQ(check.out, c.checkLine + "2 project records, 2 events: 1 damage, 0 notes\n") << c.how;
        CliRun status = runDuringCommit("status", c.how);
        EXPECT_EQ(status.code, 0) << c.how << status.err;
        EXPECT_NE(status.out.find("Running\n" + c.statusLine), std::string::npos) << c.how << "\n"
                                                                                  << status.out;
    }
}

// client.prc beside the log: read whole and laid over the log when it is
// there; without it the snapshot says so and the intervals are the log's; a
// client.prc that cannot be read is no snapshot at all, never one that
// leaves the corrections out.
TEST(CliSnapshot, CarriesClientPrcAndGivesTheCorrectedIntervals) {
    const Bytes log = Concat({StartEventBytes(100, 1), StopEventBytes(200, {1}), StartEventBytes(300, 1)});
    const Bytes prc = NoteBytes(LogTarget(0, 1, 100), "a note") + AddBytes(1, 20, 50);
    const struct {
        const char* what;
        int prc;  // 0 none, 1 the records, 2 a folder in its place
        bool taken, has;
        const char* intervals;  // by start: start-stop, running without a stop, the note
    } cases[] = {
        {"absent", 0, true, false, "100-200 300-"},
        {"present", 1, true, true, "20-50 100-200 'a note' 300-"},
        {"unreadable", 2, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFileBytes("client.pro", ProjectBytes("A", 1, 1));
        WriteFileBytes("client.prd", log);
        if (c.prc == 1) WriteFileBytes("client.prc", prc);
        if (c.prc == 2) std::filesystem::create_directory(dir.file("client.prc"));
        Snapshot s;
        std::string error;
        ASSERT_EQ(TakeSnapshot(dir.path(), s, error), c.taken) << error;
        if (!c.taken) {
            EXPECT_EQ(error.rfind(dir.file("client.prc") + ": ", 0), 0u) << error;
            continue;
        }
        EXPECT_EQ(s.hasCorrections, c.has);
        EXPECT_EQ(s.corrections, c.prc == 1 ? prc : Bytes());
        Corrected corrected;
        CorrectionFile file;
        ASSERT_TRUE(CorrectedOfSnapshot(s, corrected, &file, error)) << error;
        CloseSnapshot(s);
        std::string shown;
        for (const CorrectedInterval& i : corrected.intervals)
            shown += (shown.empty() ? "" : " ") + std::to_string(i.start) + "-" +
                     (i.running ? "" : std::to_string(i.stop)) +
                     (NoteOf(corrected, i).empty() ? "" : " '" + std::string(NoteOf(corrected, i)) + "'");
        EXPECT_EQ(shown, c.intervals);
        EXPECT_EQ(file.records.size(), c.prc == 1 ? 2u : 0u);
    }
}
