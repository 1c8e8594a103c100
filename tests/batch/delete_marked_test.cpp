// Deletion of marked projects, checked byte for byte on the project file,
// with the quit request when no project is left.
#include "core/delete_marked.h"
#include "tests/support/data_dir_test.h"

namespace {

// result is the number of whole 64-byte records before the deletion, not the number removed: A + B
// + C + D gives 4 although two go. quits is set where a file that held bytes ends up empty, so it
// is false for a file that was empty from the start.
struct DeleteCase {
    const char* name;
    Bytes before, after;
    int result;
    bool quits;
};
// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

// B and D are marked, A and C are not; C is also running, which shows that a kept record's active
// field survives the move.
const Bytes A = ProjectBytes("A", 0, 1), B = ProjectBytes("B", 0, 2, 1), C = ProjectBytes("C", 1, 3),
            D = ProjectBytes("D", 0, 4, 1);

class DeleteMarkedTest : public DataDirTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteMarkedTest, CompactsKeptRecordsInOrder) {
    const DeleteCase& c = GetParam();
    OpenFiles(c.before, StartEventBytes(1, 1));
    // Starts as true so that the check below proves a successful deletion clears it.
    bool failed = true;
    EXPECT_EQ(DeleteMarkedProjects(&failed), c.result);
    EXPECT_FALSE(failed);
    EXPECT_EQ(Pro(), c.after);
    // The size held in memory must follow the cut, or later work would count records that are
    // gone.
    EXPECT_EQ(dataFiles.projectFileSize, c.after.size());
    EXPECT_EQ(quitRequests, c.quits ? 1 : 0);
    EXPECT_EQ(Prd(), StartEventBytes(1, 1)) << "the time log keeps every event";
}

// A partial tail is dropped even when no record is marked: A + C and 2 bytes is 130 bytes, counts
// as 130 / 64 = 2 records and is cut to 128. With 63 bytes there is no whole record, so the result
// is 0 but the file is still emptied and the quit asked.
INSTANTIATE_TEST_SUITE_P(
    Files, DeleteMarkedTest,
    ::testing::Values(DeleteCase{"SecondAndFourthMarked", A + B + C + D, A + C, 4, false},
                      DeleteCase{"NoneMarked", A + C + A, A + C + A, 3, false},
                      DeleteCase{"SingleUnmarked", A, A, 1, false},
                      DeleteCase{"AllMarked", B + D, {}, 2, true}, DeleteCase{"EmptyFile", {}, {}, 0, false},
                      DeleteCase{"OneByte", Bytes(1, 7), {}, 0, true},
                      DeleteCase{"SixtyThreeBytes", Bytes(63, 7), {}, 0, true},
                      DeleteCase{"TwoRecordsAndPartialTail", A + C + Bytes{1, 2}, A + C, 2, false},
                      DeleteCase{"MarkedRecordAndPartialTail", B + A + Bytes(63, 1), A, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every write, sync and size change of the deletion failing in turn: the file
// keeps its original bytes, no quit is asked, and the failure is told apart.
struct DeleteFault {
    // nth counts calls of the given kind from the moment the fault is armed, starting at 1.
    const char* name;
    DosCall call;
    int nth;
    DosFaultMode mode;
    Bytes before;
};
void PrintTo(const DeleteFault& c, std::ostream* os) { *os << c.name; }

class DeleteFailureTest : public DataDirTest, public ::testing::WithParamInterface<DeleteFault> {};

TEST_P(DeleteFailureTest, PutsOriginalRecordsBack) {
    const DeleteFault& f = GetParam();
    // The files are opened before the faults are installed, so the calls made by opening them do
    // not use up the count in nth.
    OpenFiles(f.before, {});
    DosFaultInstall();
    DosFaultArm(f.call, f.nth, ENOSPC, f.mode);
    // The return value 0 is also what an empty file gives, so only this flag tells a failure
    // apart; it starts as false to prove that it gets set.
    bool failed = false;
    EXPECT_EQ(DeleteMarkedProjects(&failed), 0);
    DosFaultUninstall();
    EXPECT_TRUE(failed);
    EXPECT_EQ(quitRequests, 0) << "a failed deletion of the last projects does not end the program";
    EXPECT_EQ(Pro(), f.before);
    EXPECT_EQ(dataFiles.projectFileSize, f.before.size());
}

// With A + B + C + D the kept records are written and synced before the cut, so the sync after the
// cut is the second. With B + D nothing is kept and nothing is written first, so that sync is the
// first.
INSTANTIATE_TEST_SUITE_P(
    Faults, DeleteFailureTest,
    ::testing::Values(DeleteFault{"ReadFails", DOS_READ, 1, DOS_FAULT_ONCE, A + B + C + D},
                      DeleteFault{"SizeQueryFails", DOS_FSTAT, 1, DOS_FAULT_ONCE, A + B + C + D},
                      DeleteFault{"WriteFails", DOS_WRITE, 1, DOS_FAULT_ONCE, A + B + C + D},
                      DeleteFault{"WriteShort", DOS_WRITE, 1, DOS_FAULT_SHORT, A + B + C + D},
                      DeleteFault{"SyncAfterWriteFails", DOS_FDATASYNC, 1, DOS_FAULT_ONCE, A + B + C + D},
                      DeleteFault{"CutFails", DOS_FTRUNCATE, 1, DOS_FAULT_ONCE, A + B + C + D},
                      DeleteFault{"SyncAfterCutFails", DOS_FDATASYNC, 2, DOS_FAULT_ONCE, A + B + C + D},
                      DeleteFault{"CutToEmptyFails", DOS_FTRUNCATE, 1, DOS_FAULT_ONCE, B + D},
                      DeleteFault{"SyncAfterCutToEmptyFails", DOS_FDATASYNC, 1, DOS_FAULT_ONCE, B + D}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
