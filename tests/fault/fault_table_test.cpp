// Fault tables: every write, sync, seek and size change that an operation
// makes is failed in turn (an error once, a full disk from then on, a short
// write), and after each attempt the files must keep the rules: a time-log
// record is there whole or not at all; a failed log append leaves the project
// file as it was; a failed project rewrite keeps the log and is reported; a
// failed deletion or append puts the project file back; a report that could
// not be written is reported and leaves the previous report whole (or none)
// and no file of its own behind; a failed correction leaves all three files
// as they were (no client.prc where there was none); and a fault that was
// reached is never success.
#include <gtest/gtest.h>
#include <cerrno>
#include <algorithm>
#include <sstream>
#include "core/data_files.h"
#include "core/writer_check.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/write_operations.h"
#ifdef VM_FAULT_BUS_ROW
#include "ui/bus_commands.h"
#endif

namespace {

struct FaultKind {
    const char* name;
    DosCall call;
    int err;
    DosFaultMode mode;
};
const FaultKind faultKinds[] = {
    {"write EIO once", DOS_WRITE, EIO, DOS_FAULT_ONCE},
    {"write ENOSPC from then on", DOS_WRITE, ENOSPC, DOS_FAULT_PERSISTENT},
    {"write short", DOS_WRITE, ENOSPC, DOS_FAULT_SHORT},
    {"fdatasync EIO once", DOS_FDATASYNC, EIO, DOS_FAULT_ONCE},
    {"fdatasync ENOSPC from then on", DOS_FDATASYNC, ENOSPC, DOS_FAULT_PERSISTENT},
    {"lseek EIO once", DOS_LSEEK, EIO, DOS_FAULT_ONCE},
    {"lseek EIO from then on", DOS_LSEEK, EIO, DOS_FAULT_PERSISTENT},
    {"ftruncate EIO once", DOS_FTRUNCATE, EIO, DOS_FAULT_ONCE},
    {"ftruncate ENOSPC from then on", DOS_FTRUNCATE, ENOSPC, DOS_FAULT_PERSISTENT},
    {"read EIO once", DOS_READ, EIO, DOS_FAULT_ONCE},
    {"open EACCES once", DOS_OPEN, EACCES, DOS_FAULT_ONCE},
    {"rename EIO once", DOS_RENAME, EIO, DOS_FAULT_ONCE},
    {"unlink EIO once", DOS_UNLINK, EIO, DOS_FAULT_ONCE},
};

// True when after has the length of both and each byte is the one of before
// or of done at that offset: a rewrite in place that stopped part way.
bool BetweenBytewise(const Bytes& after, const Bytes& before, const Bytes& done) {
    if (after.size() != before.size() || after.size() != done.size()) return false;
    for (size_t i = 0; i < after.size(); i++)
        if (after[i] != before[i] && after[i] != done[i]) return false;
    return true;
}

// What an attempt did against the rules of its operation's shape; empty when nothing.
std::string Violations(const Operation& op, const FaultKind& k, const Attempt& a, const Bytes& okReport) {
    std::ostringstream v;
    // A fault that was reached is reported, unless it was a short write that
    // the operation completed, leaving exactly what a clean run leaves.
    bool completed = k.mode == DOS_FAULT_SHORT && a.pro == op.okPro && a.prd == op.okPrd &&
                     (op.shape != OP_REPORT || a.report == okReport) &&
                     (op.shape != OP_CORRECTION || a.prc == op.okPrc);
    if (a.tripped && !a.failed && !completed) v << "a failed call was reported as success; ";
    if (a.quitRequests != (a.failed ? op.failedQuits : op.okQuits)) v << a.quitRequests << " quit requests; ";
    if (!a.tripped) {
        if (a.failed) v << "reported failure with no fault; ";
        if (a.pro != op.okPro) v << "project file is not the clean run's; ";
        if (a.prd != op.okPrd) v << "time log is not the clean run's; ";
        if (op.shape == OP_REPORT && a.report != okReport) v << "report is not the clean run's; ";
        if (op.shape == OP_CORRECTION && a.prc != op.okPrc) v << "client.prc is not the clean run's; ";
        return v.str();
    }
    switch (op.shape) {
    case OP_LOG_THEN_PROJECT:
        if (a.prd == op.prd) {
            if (a.pro != op.pro) v << "log append failed but the project file changed; ";
        } else if (a.prd == op.okPrd) {
            if (a.pro != op.okPro && !BetweenBytewise(a.pro, op.pro, op.okPro))
                v << "project file holds bytes neither old nor new; ";
        } else {
            v << "time log is neither as before nor whole with the new events (" << a.prd.size()
              << " bytes); ";
        }
        break;
    case OP_LOG_THEN_APPEND:
        if (a.prd == op.prd) {
            if (a.pro != op.pro) v << "log append failed but the project file changed; ";
        } else if (a.prd == op.okPrd) {
            if (a.pro != op.pro && a.pro != op.okPro)
                v << "the record's append was neither done nor undone; ";
        } else {
            v << "time log is neither as before nor whole with the new event (" << a.prd.size()
              << " bytes); ";
        }
        break;
    case OP_PROJECT_ONLY:
        if (a.pro != op.pro) v << "project file not put back (" << a.pro.size() << " bytes); ";
        if (a.prd != op.prd) v << "time log changed; ";
        break;
    case OP_REPORT:
        if (a.pro != op.pro || a.prd != op.prd) v << "a data file changed; ";
        if (!a.failed && a.report != okReport) v << "an incomplete report was reported written; ";
        if (a.failed && (a.reportExists != op.hadReport || (op.hadReport && a.report != op.oldReport)))
            v << "a failed report did not leave the previous one as it was (" << a.report.size()
              << " bytes); ";
        break;
    case OP_CORRECTION:
        if (a.pro != op.pro || a.prd != op.prd) v << "a correction changed the project file or the log; ";
        if (a.failed && (a.prcExists != op.hadPrc || a.prc != op.prc))
            v << "failed, but client.prc is not as it was (" << a.prc.size() << " bytes"
              << (a.prcExists ? "" : ", none") << "); ";
        if (!a.failed && a.prc != op.okPrc) v << "succeeded without the whole record; ";
        break;
    case OP_ALL_OR_NOTHING:
        if (a.failed && a.pro != op.pro) v << "failed, but the project file changed; ";
        if (a.failed && a.prd != op.prd)
            v << "failed, but the time log changed (" << a.prd.size() << " bytes); ";
        if (a.failed && (a.prcExists != op.hadPrc || a.prc != op.prc))
            v << "failed, but client.prc is not as it was (" << a.prc.size() << " bytes"
              << (a.prcExists ? "" : ", none") << "); ";
        if (!a.failed && (a.pro != op.okPro || a.prd != op.okPrd || a.prc != op.okPrc))
            v << "succeeded without every file whole; ";
        break;
    }
    for (const std::string& name : a.otherFiles) {
        // A disk that refuses from then on may refuse the rollback's own
        // writes and syncs: the import's journal then stays for the next
        // writer (ImportJournal below rolls it back).
        if (op.shape == OP_ALL_OR_NOTHING && k.mode == DOS_FAULT_PERSISTENT && name == "client.prd-journal")
            continue;
        v << name << " left behind; ";
    }
    return v.str();
}

class FaultTable : public ::testing::TestWithParam<std::string> {};

TEST_P(FaultTable, CleanRunLeavesTheExpectedFiles) {
    const Operation& op = OperationNamed(GetParam());
    Attempt a = RunAttempt(op, Fault{});
    EXPECT_FALSE(a.failed);
    EXPECT_EQ(a.pro, op.okPro);
    EXPECT_EQ(a.prd, op.okPrd);
    if (op.shape == OP_REPORT) { EXPECT_GT(a.report.size(), 3u * 65536u) << "several writes"; }
}

TEST_P(FaultTable, FaultAtEveryCallKeepsTheRules) {
    const Operation& op = OperationNamed(GetParam());
    Bytes okReport = RunAttempt(op, Fault{}).report;
    int positions[DOS_CALL_COUNT] = {};
    for (const FaultKind& k : faultKinds) {
        for (int nth = 1; nth < 1000; nth++) {
            Attempt a = RunAttempt(op, Fault{k.call, nth, k.err, k.mode});
            std::string v = Violations(op, k, a, okReport);
            EXPECT_EQ(v, "") << op.name << ": " << k.name << " at call " << nth;
            if (!a.tripped) break;  // the operation makes no more calls of this kind
            positions[k.call] = std::max(positions[k.call], nth);
        }
    }
    // Not vacuous: every operation seeks, changes a file and syncs; the
    // report also puts its file in place.
    EXPECT_GT(positions[DOS_WRITE] + positions[DOS_FTRUNCATE], 0);
    EXPECT_GT(positions[DOS_LSEEK], 0);
    EXPECT_GT(positions[DOS_FDATASYNC], 0);
    if (op.shape == OP_REPORT) { EXPECT_GT(positions[DOS_RENAME], 0); }
}

// After the first fault the disk refuses everything: every later write,
// seek, sync and size change fails, so no undo can work.
DosSyscalls beneath;
Fault firstFault;
bool diskGone() { return DosFaultCount(firstFault.call) >= firstFault.nth; }
ssize_t goneWrite(int fd, const void* b, size_t n) {
    return diskGone() ? (errno = EIO, -1) : beneath.write(fd, b, n);
}
off_t goneLseek(int fd, off_t o, int w) { return diskGone() ? (errno = EIO, -1) : beneath.lseek(fd, o, w); }
int goneSync(int fd) { return diskGone() ? (errno = EIO, -1) : beneath.fdatasync(fd); }
int goneTruncate(int fd, off_t s) { return diskGone() ? (errno = EIO, -1) : beneath.ftruncate(fd, s); }
void refuseAllAfterTheFirstFault() {
    beneath = dosSyscalls;
    dosSyscalls.write = goneWrite;
    dosSyscalls.lseek = goneLseek;
    dosSyscalls.fdatasync = goneSync;
    dosSyscalls.ftruncate = goneTruncate;
}

// True when every whole record of kept is a whole record of file.
bool KeepsEveryRecord(const Bytes& file, const Bytes& kept) {
    for (size_t k = 0; k + 64 <= kept.size(); k += 64) {
        bool found = false;
        for (size_t f = 0; f + 64 <= file.size() && !found; f += 64)
            found = std::equal(kept.begin() + k, kept.begin() + k + 64, file.begin() + f);
        if (!found) return false;
    }
    return true;
}

TEST_P(FaultTable, FailureWhoseUndoFailsTooIsReportedAndLosesNoRecord) {
    const Operation& op = OperationNamed(GetParam());
    const FaultKind firsts[] = {faultKinds[0], faultKinds[2], faultKinds[3], faultKinds[5], faultKinds[7]};
    for (const FaultKind& k : firsts) {
        for (int nth = 1; nth < 1000; nth++) {
            firstFault = Fault{k.call, nth, k.err, k.mode};
            Attempt a = RunAttempt(op, firstFault, refuseAllAfterTheFirstFault);
            if (!a.tripped) break;
            std::string where = op.name + ": " + k.name + " at call " + std::to_string(nth);
            EXPECT_TRUE(a.failed) << where;
            EXPECT_EQ(a.quitRequests, op.failedQuits) << where;
            EXPECT_TRUE(std::equal(op.prd.begin(), op.prd.end(), a.prd.begin()) &&
                        a.prd.size() >= op.prd.size())
                << where << ": the log lost what it held";
            switch (op.shape) {
            case OP_LOG_THEN_PROJECT:
                if (a.prd != op.okPrd) {
                    EXPECT_TRUE(a.pro == op.pro) << where << ": project file changed without its events";
                }
                break;
            case OP_LOG_THEN_APPEND:
                if (a.prd != op.okPrd) {
                    EXPECT_TRUE(a.pro == op.pro) << where << ": project file changed without its event";
                }
                EXPECT_TRUE(KeepsEveryRecord(a.pro, op.pro))
                    << where << ": a record that was to stay is gone";
                break;
            case OP_PROJECT_ONLY:
                EXPECT_TRUE(a.prd == op.prd) << where;
                EXPECT_TRUE(KeepsEveryRecord(a.pro, op.okPro.size() < op.pro.size() ? op.okPro : op.pro))
                    << where << ": a record that was to stay is gone";
                break;
            case OP_REPORT:
                EXPECT_TRUE(a.pro == op.pro && a.prd == op.prd) << where;
                EXPECT_EQ(a.reportExists, op.hadReport) << where;
                EXPECT_TRUE(a.report == op.oldReport) << where << ": the previous report was not kept";
                break;
            case OP_CORRECTION:
                // The cut could not run: client.prc may keep a part of the
                // record behind the old ones, never lose one of them.
                EXPECT_TRUE(a.pro == op.pro && a.prd == op.prd) << where;
                EXPECT_TRUE(std::equal(op.prc.begin(), op.prc.end(), a.prc.begin()) &&
                            a.prc.size() >= op.prc.size())
                    << where << ": client.prc lost what it held";
                break;
            case OP_ALL_OR_NOTHING:
                // The undo could not run: the log may keep what reached it,
                // but the project file never names projects without their events.
                if (a.prd != op.okPrd) {
                    EXPECT_TRUE(a.pro == op.pro) << where << ": records without their events";
                }
                break;
            }
        }
    }
}

// The import's journal, wherever a fault left it, brings the next writer
// back to the files as they were before the import.
// client.prc too: cut back, or removed where the import made it.
TEST(ImportJournal, AJournalLeftByAFailedImportIsRolledBackByTheNextWriter) {
    for (const char* row : {"CommitImport", "CommitImportNotes", "CommitImportNotesBehind"}) {
        SCOPED_TRACE(row);
        const Operation& op = OperationNamed(row);
        int left = 0;
        for (const FaultKind& k : faultKinds) {
            for (int nth = 1; nth < 1000; nth++) {
                TempDir dir;
                bool failed = StartAttempt(op, dir, Fault{k.call, nth, k.err, k.mode});
                bool tripped = DosFaultCount(k.call) >= nth;
                DosFaultUninstall();
                CloseDataFiles();
                std::string where = std::string(k.name) + " at call " + std::to_string(nth);
                if (FileExists(dir.file("client.prd-journal"))) {
                    left++;
                    EXPECT_TRUE(failed) << where << ": a journal is left after success";
                    dataFiles.projectFile = OpenDataFile(dir.file("client.pro"), OPEN_ACTION_OPEN_IF_EXISTS);
                    dataFiles.timeLog = OpenDataFile(dir.file("client.prd"), OPEN_ACTION_OPEN_IF_EXISTS);
                    WriterCheck check = CheckFilesBeforeWriting(dir.file("client.prd"));
                    EXPECT_TRUE(check.mayWrite && (check.rolledBack || check.droppedJournal)) << where;
                }
                Attempt a;
                FinishAttempt(dir, a);
                if (failed) {
                    EXPECT_EQ(a.pro, op.pro) << where;
                    EXPECT_EQ(a.prd, op.prd) << where;
                    EXPECT_EQ(a.prcExists, op.hadPrc) << where;
                    EXPECT_EQ(a.prc, op.prc) << where;
                }
                EXPECT_TRUE(a.otherFiles.empty()) << where;
                if (!tripped) break;
            }
        }
        EXPECT_GT(left, 0) << "no fault left a journal: the rollback by the next writer went untested";
    }
}

// The cut of a torn tail, failed at each of its calls in turn: the log is
// cut back with the torn bytes kept whole beside it, or it is as it was and
// the writer may not write; never cut without its bytes kept.
TEST(TornTailCut, FaultAtEveryCallKeepsTheBytesOrTheLog) {
    const Bytes pro = ProjectBytes("A", 0, 1);
    const Bytes whole = Concat({StartEventBytes(100, 1), StopEventBytes(200, {1})});
    const Bytes torn = {0x10, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    const std::string kept = "client.prd.torn-" + std::to_string(whole.size());
    int reached = 0;
    for (const FaultKind& k : faultKinds) {
        for (int nth = 1; nth < 1000; nth++) {
            TempDir dir;
            ASSERT_TRUE(WriteAndOpenDataFiles(dir.path(), pro, Concat({whole, torn})));
            DosFaultInstall();
            DosFaultArm(k.call, nth, k.err, k.mode);
            WriterCheck check = CheckFilesBeforeWriting(dir.file("client.prd"));
            bool tripped = DosFaultCount(k.call) >= nth;
            DosFaultUninstall();
            CloseDataFiles();
            std::string where = std::string(k.name) + " at call " + std::to_string(nth);
            Bytes prd = ReadFileBytes(dir.file("client.prd"));
            if (check.mayWrite) {
                EXPECT_EQ(prd, whole) << where;
                EXPECT_EQ(check.tornKept, dir.file(kept)) << where;
                EXPECT_EQ(ReadFileBytes(dir.file(kept)), torn) << where;
            } else {
                EXPECT_FALSE(check.failure.empty()) << where;
                if (prd != whole) { EXPECT_EQ(prd, Concat({whole, torn})) << where; }
                if (prd == whole) {
                    EXPECT_TRUE(FileExists(dir.file(kept))) << where << ": cut, bytes not kept";
                }
                // A copy may stay when the cut after it failed: then it is whole.
                if (FileExists(dir.file(kept))) { EXPECT_EQ(ReadFileBytes(dir.file(kept)), torn) << where; }
            }
            EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), pro) << where;
            if (!tripped) break;
            reached++;
        }
    }
    EXPECT_GT(reached, 5);
}

std::vector<std::string> faultRows() {
    // clang-format off
    std::vector<std::string> rows = {"StopAllTimers", "CommitBatch", "CommitBatchDone", "StartTimers",
                                     "StopTimersAt", "StopAllTimersAt", "SwitchTimer",
                                     "AddProjectStarted", "DeleteMarkedProjects", "DeleteAllMarked",
                                     "AppendProjectRecord", "AppendOverPartialTail", "CommitImport",
                                     "CommitImportNotes", "CommitImportNotesBehind",
                                     "WriteSummaryReport", "WriteSummaryReportOverAnOldOne",
                                     "VellmoraReportOutput", "NoteFirstCorrection",
                                     "AddBehindCorrections", "UndoCorrection"};
    // clang-format on
#ifdef VM_FAULT_BUS_ROW
    rows.push_back("BusSwitch");
    rows.push_back("TrayStopProject");
    rows.push_back("BusChange");
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultTable, ::testing::ValuesIn(faultRows()),
                         [](const auto& info) { return info.param; });

#ifdef VM_FAULT_BUS_ROW
// The window's answer to a call whose log write failed: WriteFailed, with
// both files as they were.
TEST(BusHandlerFault, AFailedLogWriteAnswersWriteFailedAndLeavesBothFiles) {
    const Operation& op = OperationNamed("BusSwitch");
    BusRequest r;
    Operation answered = op;
    answered.run = [&r] {
        r = BusRequest{};
        r.method = BUSM_SWITCH;
        r.ids = {2};
        ServeBusRequest(&r);
        return !r.error.empty();
    };
    Attempt a = RunAttempt(answered, Fault{DOS_WRITE, 1, ENOSPC, DOS_FAULT_ONCE});
    EXPECT_TRUE(a.tripped);
    EXPECT_EQ(r.error, BUSERR_WRITEFAILED);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(a.prd, op.prd);
    EXPECT_EQ(a.pro, op.pro);
}
#endif

}  // namespace
