// The timer batch driven through a stand-in for the dialog's lists and check
// box, checked byte for byte on both data files.
#include "core/project_file.h"
#include "core/timer_batch.h"
#include "tests/support/data_dir_test.h"
#include "tests/support/vector_lists.h"

namespace {

class TimerBatchTest : public DataDirTest {
protected:
    // Plays the dialog: the batch fills its lists, and a test sets the selection and the check box
    // on it.
    VectorLists dlg;
    void TearDown() override {
        // A test may end with its batch still open, so the batch is dropped before the base class
        // closes the data files.
        CancelBatch();
        DataDirTest::TearDown();
    }
    void Open(const Bytes& pro, const Bytes& prd = {}) {
        // The files must be open first, since OpenBatch reads the project file to fill the lists.
        OpenFiles(pro, prd);
        OpenBatch(dlg.Bind());
    }
    void ActivateAt(int index, time_t when) {
        // The clock is set before the activation because a start event carries the moment of the
        // activation, not that of the commit.
        DosFaultSetTime(when);
        Activate(index);
    }
};

TEST_F(TimerBatchTest, StartsTwoProjectsAsTwoStartEventsInStartOrder) {
    Bytes pro = ProjectBytes("Alpha", 0, 17) + ProjectBytes("Beta", 0, 904);
    Open(pro);
    // Beta, the second record, is started first, so log order and file order differ and a mix-up
    // of the two would show.
    ActivateAt(1, 1000);
    ActivateAt(0, 1005);
    EXPECT_EQ(dlg.timed, (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_TRUE(Prd().empty()) << "nothing reaches the files before the commit";

    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), StartEventBytes(1000, 904) + StartEventBytes(1005, 17));
    // Two starts of one id each: 2 * (12 + 4) = 32 bytes.
    EXPECT_EQ(Prd().size(), 32u);
    EXPECT_EQ(Pro(), ProjectBytes("Alpha", 1, 17) + ProjectBytes("Beta", 1, 904));
    EXPECT_EQ(quitRequests, 0);
    EXPECT_FALSE(timerBatch.batchOpen);
}

TEST_F(TimerBatchTest, StartAndStopInOneBatchLogsStartThenStop) {
    Bytes pro = ProjectBytes("Alpha", 0, 17);
    Open(pro);
    ActivateAt(0, 1000);
    // The selection holds positions in the timed list, not in the project list.
    dlg.selectedTimed = {0};
    // A stop takes the clock at the commit, so Alpha runs from 1000 to 1060 within a single batch.
    DosFaultSetTime(1060);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), StartEventBytes(1000, 17) + StopEventBytes(1060, {17}));
    EXPECT_EQ(Pro(), pro) << "Alpha's active is back at 0";
}

TEST_F(TimerBatchTest, StopsSelectedProjectsInTimedListOrderBehindExistingLog) {
    Bytes log = StartEventBytes(10, 1) + StartEventBytes(20, 3);
    Open(ProjectBytes("A", 1, 1) + ProjectBytes("B", 0, 2) + ProjectBytes("C", 1, 3), log);
    // Projects already running when the batch opens fill the timed list first, in file order; B's
    // later start goes behind them.
    EXPECT_EQ(dlg.timed, (std::vector<std::string>{"A", "C"}));
    ActivateAt(1, 500);
    EXPECT_EQ(dlg.timed, (std::vector<std::string>{"A", "C", "B"}));
    // Positions 0 and 2 are A and B, so the commit logs one stop event naming ids 1 and 2, while
    // C, at position 1, keeps running.
    dlg.selectedTimed = {0, 2};
    DosFaultSetTime(900);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), log + StartEventBytes(500, 2) + StopEventBytes(900, {1, 2}));
    EXPECT_EQ(Pro(), ProjectBytes("A", 0, 1) + ProjectBytes("B", 0, 2) + ProjectBytes("C", 1, 3));
}

// Entries that were running at the open get no second start event, and without a selection there
// is no stop either, so the log stays empty.
TEST_F(TimerBatchTest, RunningProjectsStayRunningWhenNothingIsSelected) {
    Bytes pro = ProjectBytes("A", 1, 1) + ProjectBytes("B", 1, 2);
    Open(pro);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_TRUE(Prd().empty());
    EXPECT_EQ(Pro(), pro);
}

TEST_F(TimerBatchTest, MarkToggleRedrawsEntryAndLaterStartIsTheOnlyTimedEntry) {
    Open(ProjectBytes("A", 0, 1) + ProjectBytes("B", 0, 2) + ProjectBytes("C", 0, 3) +
         ProjectBytes("Audit", 0, 4, 1));
    EXPECT_EQ(dlg.projects, (std::vector<std::string>{"A", "B", "C", "~Audit"}));
    // With the box set, the next activation toggles the mark instead of starting the project. The
    // times 100 and 110 therefore appear in no event.
    dlg.ClickMarkBox();
    ActivateAt(1, 100);
    EXPECT_FALSE(dlg.markBox) << "a toggle clears the check box";
    EXPECT_EQ(dlg.projects[1], "~B");
    dlg.ClickMarkBox();
    ActivateAt(3, 110);
    EXPECT_EQ(dlg.projects[3], "Audit");
    ActivateAt(2, 200);  // check box clear again: a start
    EXPECT_EQ(dlg.timed, (std::vector<std::string>{"C"}));

    // C is project 2 but the only timed entry, so its position here is 0.
    dlg.selectedTimed = {0};
    DosFaultSetTime(300);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), StartEventBytes(200, 3) + StopEventBytes(300, {3}));
    EXPECT_EQ(Pro(), ProjectBytes("A", 0, 1) + ProjectBytes("B", 0, 2, 1) + ProjectBytes("C", 0, 3) +
                         ProjectBytes("Audit", 0, 4));
}

TEST_F(TimerBatchTest, FiftyCharacterDescriptionRedrawsWholeThroughAMarkToggle) {
    std::string fifty(50, 'x');
    // The last character differs from the rest, so a redraw or a save that lost it could not pass.
    fifty[49] = 'Z';
    Open(ProjectBytes(fifty, 0, 7, 1) + ProjectBytes(fifty, 0, 8));
    EXPECT_EQ(dlg.projects[0], "~" + fifty);
    dlg.ClickMarkBox();
    Activate(0);  // the entry reads "~" and 49 characters; the redraw comes from the record
    EXPECT_EQ(dlg.projects[0], fifty);
    dlg.ClickMarkBox();
    Activate(1);
    EXPECT_EQ(dlg.projects[1], "~" + fifty);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), ProjectBytes(fifty, 0, 7) + ProjectBytes(fifty, 0, 8, 1))
        << "descriptions are kept whole";
}

// The redraw follows the record's new mark, not the text's first character,
// so a description that itself begins with "~" shows right both ways.
TEST_F(TimerBatchTest, MarkToggleOfDescriptionBeginningWithTildeRedrawsFromTheMark) {
    Open(ProjectBytes("~draft", 0, 1) + ProjectBytes("~final", 0, 2, 1));
    // The list puts one "~" before a marked project's text, so the marked "~final" shows two and
    // the unmarked "~draft" only its own.
    EXPECT_EQ(dlg.projects, (std::vector<std::string>{"~draft", "~~final"}));
    dlg.ClickMarkBox();
    Activate(0);
    EXPECT_EQ(dlg.projects[0], "~~draft");
    dlg.ClickMarkBox();
    Activate(1);
    EXPECT_EQ(dlg.projects[1], "~final");
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), ProjectBytes("~draft", 0, 1, 1) + ProjectBytes("~final", 0, 2));
}

// The first activation, with the box clear, starts nothing but uses the entry up for this batch.
// The second therefore cannot remove the mark, and the box stays set because only a toggle that
// takes place clears it.
TEST_F(TimerBatchTest, MarkedProjectIsNeverStartedAndItsEntryIsUsedUp) {
    Bytes pro = ProjectBytes("A", 0, 1, 1);
    Open(pro);
    Activate(0);
    dlg.ClickMarkBox();
    Activate(0);
    EXPECT_TRUE(dlg.markBox) << "the second activation did nothing, not even a toggle";
    EXPECT_TRUE(dlg.timed.empty());
    EXPECT_EQ(dlg.projects[0], "~A");
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), pro);
    EXPECT_TRUE(Prd().empty());
}

// A running project's entry is used up from the open on: it can be neither started again nor
// marked, with the box clear or set.
TEST_F(TimerBatchTest, ProjectRunningAtOpenCannotBeActivated) {
    Bytes pro = ProjectBytes("A", 1, 1);
    Open(pro);
    Activate(0);
    dlg.ClickMarkBox();
    Activate(0);
    EXPECT_EQ(dlg.timed, (std::vector<std::string>{"A"}));
    EXPECT_EQ(dlg.projects[0], "A");
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), pro);
}

TEST_F(TimerBatchTest, ActivateOutsideTheListDoesNothing) {
    Bytes pro = ProjectBytes("A", 0, 1) + ProjectBytes("B", 0, 2);
    Open(pro);
    // With two entries, 2 is the first index past the end. At 64 bytes a record, 1 << 30 would lie
    // at offset 2^36, beyond 32 bits.
    for (int index : {-1, 2, 3, 1 << 30}) Activate(index);
    EXPECT_TRUE(dlg.timed.empty());
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), pro);
    EXPECT_TRUE(Prd().empty());
}

// Two starts and one mark toggle are pending, and the selection covers D, A and B, the whole timed
// list. Cancelling must drop all of it, the stop of the already running D included.
TEST_F(TimerBatchTest, CancelAfterThreeStartsLeavesBothFilesUnchanged) {
    Bytes pro =
        ProjectBytes("A", 0, 1) + ProjectBytes("B", 0, 2) + ProjectBytes("C", 0, 3) + ProjectBytes("D", 1, 4);
    Bytes log = StartEventBytes(5, 4);
    Open(pro, log);
    ActivateAt(0, 10);
    ActivateAt(1, 11);
    dlg.ClickMarkBox();
    ActivateAt(2, 12);
    dlg.selectedTimed = {0, 1, 2};
    CancelBatch();
    EXPECT_FALSE(timerBatch.batchOpen);
    EXPECT_EQ(Pro(), pro);
    EXPECT_EQ(Prd(), log);
    EXPECT_EQ(quitRequests, 0);
}

TEST_F(TimerBatchTest, DoneWithNothingChangedRewritesAndQuits) {
    Bytes pro = ProjectBytes("A", 0, 1) + ProjectBytes("B", 1, 2);
    Open(pro);
    // The argument true asks for the program's end after the commit; the other tests pass false
    // and expect no request.
    EXPECT_EQ(CommitBatch(true), 0);
    EXPECT_EQ(Pro(), pro);
    EXPECT_TRUE(Prd().empty());
    EXPECT_EQ(quitRequests, 1);
}

// Each start must keep its own time and id: project i has id 100 + i and starts at 1000 + i, which
// gives 40 events of 16 bytes in start order.
TEST_F(TimerBatchTest, StartsAnyNumberOfProjectsInOneBatch) {
    Bytes pro, expectedPro, expectedLog;
    for (uint32_t i = 0; i < 40; i++) {
        pro = pro + ProjectBytes("P" + std::to_string(i), 0, 100 + i);
        expectedPro = expectedPro + ProjectBytes("P" + std::to_string(i), 1, 100 + i);
        expectedLog = expectedLog + StartEventBytes(int32_t(1000 + i), 100 + i);
    }
    Open(pro);
    for (int i = 0; i < 40; i++) ActivateAt(i, 1000 + i);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), expectedLog);
    EXPECT_EQ(Pro(), expectedPro);
}

// The file has 2 * 64 + 3 = 131 bytes, so two records are listed. The commit leaves the 3 bytes
// after them in place, whereas a deletion of marked projects cuts such a tail off.
TEST_F(TimerBatchTest, PartialTailIsNeitherListedNorChangedByTheRewrite) {
    Bytes tail = {9, 8, 7};
    Open(ProjectBytes("A", 0, 1) + ProjectBytes("B", 0, 2) + tail);
    EXPECT_EQ(dlg.projects.size(), 2u);
    ActivateAt(1, 50);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), ProjectBytes("A", 0, 1) + ProjectBytes("B", 1, 2) + tail);
}

// Only Second is running, so it is timed entry 0. The stop looks its record up by id from the
// start of the file and meets First, whose active is 0 already; Second keeps its 1.
TEST_F(TimerBatchTest, StopOfASharedIdClearsTheFirstRecordWithThatId) {
    Open(ProjectBytes("First", 0, 5) + ProjectBytes("Second", 1, 5));
    dlg.selectedTimed = {0};
    DosFaultSetTime(70);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), StopEventBytes(70, {5}));
    EXPECT_EQ(Pro(), ProjectBytes("First", 0, 5) + ProjectBytes("Second", 1, 5));
}

TEST_F(TimerBatchTest, StartOnRecordWithStrayScratchByteJoinsTheTimedList) {
    Bytes stray = ProjectBytes("A", 0, 1);
    stray[61] = 1;  // previousMark left set in the file
    Open(stray + ProjectBytes("B", 0, 2));
    // Byte 61 comes from the file and must not count as a sign that A was handled before: A has to
    // join the timed list, so that position 0 in the selection means id 1.
    ActivateAt(0, 40);
    EXPECT_EQ(dlg.timed, (std::vector<std::string>{"A"}));
    EXPECT_EQ(dlg.projects[0], "A");
    dlg.selectedTimed = {0};
    DosFaultSetTime(45);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), StartEventBytes(40, 1) + StopEventBytes(45, {1}))
        << "the selected entry stops A, not another";
}

TEST_F(TimerBatchTest, UnreadableProjectFileGivesAnEmptyBatchThatWritesNothing) {
    Bytes pro = ProjectBytes("A", 1, 1);
    OpenFiles(pro, {});
    // Installed after OpenFiles, so the first read to fail is the one OpenBatch makes for the
    // records.
    DosFaultInstall();
    DosFaultArm(DOS_READ, 1, EIO, DOS_FAULT_ONCE);
    OpenBatch(dlg.Bind());
    DosFaultUninstall();
    EXPECT_TRUE(dlg.projects.empty());
    Activate(0);
    // The file holds a record that could not be read, so the commit reports failure and leaves the
    // file alone. The quit is requested all the same.
    EXPECT_EQ(CommitBatch(true), 1);
    EXPECT_EQ(quitRequests, 1);
    EXPECT_EQ(Pro(), pro);
    EXPECT_TRUE(Prd().empty());
}

// The first use's "Ok" with no text opens the dialog on an empty project
// file: its commit has nothing to save and is no failure.
TEST_F(TimerBatchTest, EmptyProjectFileCommitsNothingAndSucceeds) {
    OpenFiles({}, {});
    OpenBatch(dlg.Bind());
    EXPECT_TRUE(dlg.projects.empty());
    Activate(0);
    // Here the empty list matches an empty file, so the result is 0, unlike the 1 that follows a
    // failed read.
    EXPECT_EQ(CommitBatch(true), 0);
    EXPECT_EQ(quitRequests, 1);
    EXPECT_TRUE(Pro().empty());
    EXPECT_TRUE(Prd().empty());
}

// A failed save: the log append fails (write 1) or the project rewrite fails
// (write 2). "Done" ends the program either way.
struct CommitFault {
    // nth counts from the arming, after the batch is opened and the start is made, so it covers
    // the commit's calls alone.
    const char* name;
    DosCall call;
    int nth;
    DosFaultMode mode;
    bool logKept;  // the appended events stay in the log
};
void PrintTo(const CommitFault& c, std::ostream* os) { *os << c.name; }

class CommitFailureTest : public TimerBatchTest, public ::testing::WithParamInterface<CommitFault> {};

// The log is written before the project file. If the second step fails, the log may hold events
// that the records do not show yet, but no record is marked running without its start event.
TEST_P(CommitFailureTest, ReportsFailureAndNeverLeavesAStartWithoutItsEvent) {
    const CommitFault& f = GetParam();
    Bytes pro = ProjectBytes("A", 0, 1) + ProjectBytes("B", 1, 2);
    Bytes log = StartEventBytes(5, 2);
    Open(pro, log);
    ActivateAt(0, 10);
    // B was running at the open and is entry 0; A, just started, is entry 1. The commit thus has a
    // start of id 1 at 10 and a stop of id 2 at 20 to save.
    dlg.selectedTimed = {0};
    DosFaultSetTime(20);
    DosFaultInstall();
    // Set once more after the install, so that the stop's time is 20 whatever the install does to
    // the clock.
    DosFaultSetTime(20);
    DosFaultArm(f.call, f.nth, ENOSPC, f.mode);
    EXPECT_EQ(CommitBatch(true), 1);
    EXPECT_EQ(quitRequests, 1);
    EXPECT_FALSE(timerBatch.batchOpen);
    DosFaultUninstall();
    // If the append itself fails, the log must be back at its first 16 bytes, with no part of the
    // new events left.
    EXPECT_EQ(Prd(), f.logKept ? log + StartEventBytes(10, 1) + StopEventBytes(20, {2}) : log);
    EXPECT_EQ(Pro(), pro);
}

// Both new events go out in the commit's first write, so failing or shortening it loses them
// together; the second write is the project file's, and by then the log is complete and stays.
INSTANTIATE_TEST_SUITE_P(
    Faults, CommitFailureTest,
    ::testing::Values(CommitFault{"LogWriteFails", DOS_WRITE, 1, DOS_FAULT_ONCE, false},
                      CommitFault{"LogWriteShort", DOS_WRITE, 1, DOS_FAULT_SHORT, false},
                      CommitFault{"LogSyncFails", DOS_FDATASYNC, 1, DOS_FAULT_ONCE, false},
                      CommitFault{"ProjectWriteFails", DOS_WRITE, 2, DOS_FAULT_ONCE, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
