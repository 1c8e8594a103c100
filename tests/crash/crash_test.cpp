// Crash tests: the stop-all of the stop mode, a committed batch, a deletion
// and a project append run in a child process that ends, as a crash would,
// at its Nth write, sync or size change, for every N in turn. After each
// crash both files must read cleanly with every reader, and the rules hold:
// the log holds the new events whole or not at all, the project file is old
// or new (a deletion may leave duplicates of kept records, never lose one),
// and a later stop-all neither loses a logged interval nor invents time. A
// correction killed part way leaves client.prc as it was or with its whole
// record (or, for the first, an empty file or none), and the next writer
// takes a correction behind it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <set>
#include <vector>
#include "core/correction_ops.h"
#include "core/data_files.h"
#include "core/writer_check.h"
#include "core/stop_all.h"
#include "core/time_log.h"
#include "core/timer_batch.h"
#include "dos_syscalls.h"
#include "report/intervals.h"
#include "report/report_writer.h"
#include "tests/support/write_operations.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/vector_lists.h"

namespace {

using Intervals = std::set<std::pair<int32_t, int32_t>>;

// Every project's intervals in a log, whatever the period.
std::vector<Intervals> AllIntervals(const Bytes& log) {
    std::vector<Intervals> all;
    for (uint32_t id : FixtureIds()) {
        uint32_t limit = CountIdWordsIn(log.data(), uint32_t(log.size()), id);
        std::vector<int32_t> starts(limit / 2 + 1), stops(limit / 2 + 1);
        uint32_t n =
            ExtractIntervalsIn(log.data(), uint32_t(log.size()), id, limit, starts.data(), stops.data());
        Intervals set;
        for (uint32_t j = 0; j < n / 2; j++) set.insert({starts[j], stops[j]});
        all.push_back(set);
    }
    return all;
}

// Runs the operation in a child that ends at the nth call of that kind.
// True when it ended there; false when it ran to its end first.
bool CrashAt(const Operation& op, const TempDir& dir, DosCall call, int nth) {
    pid_t pid = fork();
    if (pid == 0) {
        bool failed = true;
        try {
            failed = StartAttempt(op, dir, Fault{call, nth, 0, DOS_FAULT_CRASH});
        } catch (...) {}
        _exit(failed ? 1 : 0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    int code = WEXITSTATUS(status);
    EXPECT_TRUE(code == 0 || code == DOS_CRASH_EXIT) << op.name << " child ended with " << code;
    return code == DOS_CRASH_EXIT;
}

// Opens the files as the program does and runs every reader over them:
// the log walk must end exactly at the end of the file, and the batch, the
// interval readers and the report writer must all work. Then a stop-all.
void ReadEverythingThenStopAll(const TempDir& dir, const std::string& where) {
    ASSERT_TRUE(OpenDataFilesIn(dir.path())) << where << ": the crashed child's lock is gone";
    Bytes log = ReadFileBytes(dir.file("client.prd"));
    uint32_t walked = 0;
    WalkTimeLog(log.data(), uint32_t(log.size()),
                [&](uint32_t off, uint32_t length, uint32_t, int32_t, const uint8_t*, uint32_t) {
                    walked = off + length;
                    return true;
                });
    EXPECT_EQ(walked, log.size()) << where << ": the log ends with a whole record";

    ULONG size = RefreshProjectFileSize();
    VectorLists lists;
    OpenBatch(lists.Bind());
    EXPECT_EQ(lists.projects.size(), size_t(size / 64)) << where;
    CancelBatch();
    std::vector<uint32_t> ids = FixtureIds();
    for (uint32_t id : ids) {
        uint32_t limit = CountIdWords(id);
        std::vector<int32_t> starts(limit / 2 + 1), stops(limit / 2 + 1);
        EXPECT_LE(ExtractIntervals(id, limit, starts.data(), stops.data()), limit) << where;
    }
    EXPECT_EQ(WriteSummaryReport(ids.data(), uint32_t(ids.size())), REPORT_WRITTEN) << where;

    DosFaultSetTime(FAULT_LATER);
    EXPECT_NE(StopAllTimers(), 2) << where;
    DosFaultUninstall();
    CloseDataFiles();
}

// The files a clean run leaves, then a stop-all later: what a crash is held to.
Bytes CleanThenStopAllLog(const Operation& op) {
    TempDir dir;
    StartAttempt(op, dir, Fault{});
    Attempt a;
    FinishAttempt(dir, a);
    ReadEverythingThenStopAll(dir, op.name + " clean");
    return ReadFileBytes(dir.file("client.prd"));
}

// The states a deletion may leave: old, new, or new with the old tail behind
// (a crash between the compacting write and the cut).
std::vector<Bytes> DeletionStates(const Operation& op) {
    Bytes withTail = op.okPro;
    withTail.insert(withTail.end(), op.pro.begin() + std::min(op.okPro.size(), op.pro.size()), op.pro.end());
    return {op.pro, op.okPro, withTail};
}

void CrashAtEveryPoint(const std::string& name) {
    const Operation& op = OperationNamed(name);
    std::vector<Intervals> clean = AllIntervals(CleanThenStopAllLog(op));
    int crashes = 0;
    for (DosCall call : {DOS_WRITE, DOS_FDATASYNC, DOS_FTRUNCATE}) {
        for (int nth = 1; nth < 100; nth++) {
            TempDir dir;
            if (!CrashAt(op, dir, call, nth)) break;
            crashes++;
            std::string where =
                name + " crashed at call " + std::to_string(nth) + " of kind " + std::to_string(int(call));
            Bytes pro = ReadFileBytes(dir.file("client.pro"));
            Bytes prd = ReadFileBytes(dir.file("client.prd"));
            if (op.shape == OP_LOG_THEN_PROJECT) {
                EXPECT_TRUE(prd == op.prd || prd == op.okPrd) << where << ": log of " << prd.size();
                if (prd == op.prd) {
                    EXPECT_TRUE(pro == op.pro) << where << ": project file without its events";
                }
                EXPECT_TRUE(pro == op.pro || pro == op.okPro) << where;
            } else {
                std::vector<Bytes> states = DeletionStates(op);
                EXPECT_NE(std::find(states.begin(), states.end(), pro), states.end()) << where;
                EXPECT_TRUE(prd == op.prd) << where << ": time log changed";
            }
            Bytes logged = prd;
            ReadEverythingThenStopAll(dir, where);
            // Nothing the log held is lost by the recovery, and no interval
            // appears that a clean run would not have given.
            std::vector<Intervals> before = AllIntervals(logged);
            std::vector<Intervals> after = AllIntervals(ReadFileBytes(dir.file("client.prd")));
            for (size_t k = 0; k < after.size(); k++) {
                EXPECT_TRUE(
                    std::includes(after[k].begin(), after[k].end(), before[k].begin(), before[k].end()))
                    << where << ": an interval of project " << FixtureIds()[k] << " was lost";
                if (prd != op.prd) {
                    EXPECT_TRUE(
                        std::includes(clean[k].begin(), clean[k].end(), after[k].begin(), after[k].end()))
                        << where << ": project " << FixtureIds()[k] << " got time a clean run does not give";
                }
            }
        }
    }
    EXPECT_GE(crashes, 2) << name;
}

TEST(CrashAtEveryWritePoint, StopAllOfTheStopMode) { CrashAtEveryPoint("StopAllTimers"); }
TEST(CrashAtEveryWritePoint, CommittedBatch) { CrashAtEveryPoint("CommitBatch"); }
TEST(CrashAtEveryWritePoint, SwitchOfTheTimerOperations) { CrashAtEveryPoint("SwitchTimer"); }
TEST(CrashAtEveryWritePoint, StopOfTheTimerOperationsAtAMoment) { CrashAtEveryPoint("StopTimersAt"); }
TEST(CrashAtEveryWritePoint, DeletionOfSomeMarked) { CrashAtEveryPoint("DeleteMarkedProjects"); }
TEST(CrashAtEveryWritePoint, DeletionOfAllMarked) { CrashAtEveryPoint("DeleteAllMarked"); }
TEST(CrashAtEveryWritePoint, ProjectAppendOverPartialTail) { CrashAtEveryPoint("AppendOverPartialTail"); }

// A correction killed at each of its writes, syncs and cuts: client.prc
// keeps every record it held, holds the new one whole or not at all, and the
// next writer's check finds it sound and appends behind it.
void CrashCorrectionAtEveryPoint(const std::string& name) {
    const Operation& op = OperationNamed(name);
    int crashes = 0;
    for (DosCall call : {DOS_WRITE, DOS_FDATASYNC, DOS_FTRUNCATE}) {
        for (int nth = 1; nth < 100; nth++) {
            TempDir dir;
            if (!CrashAt(op, dir, call, nth)) break;
            crashes++;
            std::string where =
                name + " crashed at call " + std::to_string(nth) + " of kind " + std::to_string(int(call));
            Bytes prc = ReadFileBytes(dir.file("client.prc"));
            EXPECT_TRUE(prc == op.prc || prc == op.okPrc) << where << ": client.prc of " << prc.size();
            EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), op.prd) << where;
            EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), op.pro) << where;
            ASSERT_TRUE(OpenDataFilesIn(dir.path())) << where << ": the crashed child's lock is gone";
            WriterCheck check = CheckFilesBeforeWriting("");
            EXPECT_TRUE(check.mayWrite && check.correctionsEnd == CF_END) << where;
            DosFaultSetTime(FAULT_LATER);
            EXPECT_EQ(RemoveInterval({BY_LOG, 0, 1, 100}).error, COP_OK) << where;
            DosFaultUninstall();
            CloseDataFiles();
            Bytes after = ReadFileBytes(dir.file("client.prc"));
            EXPECT_TRUE(after.size() > prc.size() && std::equal(prc.begin(), prc.end(), after.begin()))
                << where << ": the next correction did not go behind what was there";
        }
    }
    EXPECT_GE(crashes, 2) << name;
}

TEST(CrashAtEveryWritePoint, TheFirstCorrection) { CrashCorrectionAtEveryPoint("NoteFirstCorrection"); }
TEST(CrashAtEveryWritePoint, ACorrectionBehindOthers) { CrashCorrectionAtEveryPoint("AddBehindCorrections"); }

// Pins the one window a deletion keeps: killed between the compacting write
// and the cut, the file holds the kept records and then the old tail, so a
// kept record may be there twice but none is missing.
TEST(CrashAtEveryWritePoint, DeletionKilledBeforeTheCutLeavesDuplicatesNeverALoss) {
    const Operation& op = OperationNamed("DeleteMarkedProjects");
    TempDir dir;
    ASSERT_TRUE(CrashAt(op, dir, DOS_FTRUNCATE, 1));
    Bytes pro = ReadFileBytes(dir.file("client.pro"));
    EXPECT_EQ(pro, DeletionStates(op)[2]);
    EXPECT_EQ(pro.size(), op.pro.size());
    EXPECT_TRUE(std::search(pro.begin(), pro.end(), op.okPro.begin(), op.okPro.end()) == pro.begin());
}

}  // namespace
