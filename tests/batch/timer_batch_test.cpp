// The timer batch driven through a stand-in for the dialog's lists and check
// box, checked byte for byte on both data files.
#include <set>
#include "core/project_file.h"
#include "core/timer_batch.h"
#include "tests/batch/data_dir.h"

namespace {

// The two lists and the check box of the timer control dialog.
struct FakeDialog {
    std::vector<std::string> projectList, timedList;
    std::set<int> selectedTimed;
    bool markBox = false;

    BatchLists Bind() {
        BatchLists l;
        l.appendProject = [this](const std::string& t) { projectList.push_back(t); };
        l.projectText = [this](int i) { return projectList.at(i).substr(0, 50); };
        l.setProjectText = [this](int i, const std::string& t) { projectList.at(i) = t; };
        l.projectCount = [this]() { return int(projectList.size()); };
        l.appendTimed = [this](const std::string& t) { timedList.push_back(t); };
        l.nextSelectedTimed = [this](int after) {
            auto it = selectedTimed.upper_bound(after);
            return it == selectedTimed.end() ? -1 : *it;
        };
        l.clearMarkBox = [this]() { markBox = false; };
        return l;
    }
    void ClickMarkBox() {
        markBox = !markBox;
        SetMarkMode(markBox);
    }
};

class TimerBatchTest : public DataDirTest {
protected:
    FakeDialog dlg;
    void TearDown() override {
        CancelBatch();
        DataDirTest::TearDown();
    }
    void Open(const Bytes& pro, const Bytes& prd = {}) {
        OpenFiles(pro, prd);
        OpenBatch(dlg.Bind());
    }
    void ActivateAt(int index, time_t when) {
        DosFaultSetTime(when);
        Activate(index);
    }
};

TEST_F(TimerBatchTest, StartsTwoProjectsAsTwoStartEventsInStartOrder) {
    Bytes pro = Rec("Alpha", 17) + Rec("Beta", 904);
    Open(pro);
    ActivateAt(1, 1000);
    ActivateAt(0, 1005);
    EXPECT_EQ(dlg.timedList, (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_TRUE(Prd().empty()) << "nothing reaches the files before the commit";

    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), Start(1000, 904) + Start(1005, 17));
    EXPECT_EQ(Prd().size(), 32u);
    EXPECT_EQ(Pro(), Rec("Alpha", 17, 1) + Rec("Beta", 904, 1));
    EXPECT_EQ(quitRequests, 0);
    EXPECT_FALSE(timerBatch.batchOpen);
}

TEST_F(TimerBatchTest, StartAndStopInOneBatchLogsStartThenStop) {
    Bytes pro = Rec("Alpha", 17);
    Open(pro);
    ActivateAt(0, 1000);
    dlg.selectedTimed = {0};
    DosFaultSetTime(1060);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), Start(1000, 17) + Stop(1060, {17}));
    EXPECT_EQ(Pro(), pro) << "Alpha's active is back at 0";
}

TEST_F(TimerBatchTest, StopsSelectedProjectsInTimedListOrderBehindExistingLog) {
    Bytes log = Start(10, 1) + Start(20, 3);
    Open(Rec("A", 1, 1) + Rec("B", 2) + Rec("C", 3, 1), log);
    EXPECT_EQ(dlg.timedList, (std::vector<std::string>{"A", "C"}));
    ActivateAt(1, 500);
    EXPECT_EQ(dlg.timedList, (std::vector<std::string>{"A", "C", "B"}));
    dlg.selectedTimed = {0, 2};
    DosFaultSetTime(900);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), log + Start(500, 2) + Stop(900, {1, 2}));
    EXPECT_EQ(Pro(), Rec("A", 1) + Rec("B", 2) + Rec("C", 3, 1));
}

TEST_F(TimerBatchTest, RunningProjectsStayRunningWhenNothingIsSelected) {
    Bytes pro = Rec("A", 1, 1) + Rec("B", 2, 1);
    Open(pro);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_TRUE(Prd().empty());
    EXPECT_EQ(Pro(), pro);
}

TEST_F(TimerBatchTest, MarkToggleRedrawsEntryAndLaterStartIsTheOnlyTimedEntry) {
    Open(Rec("A", 1) + Rec("B", 2) + Rec("C", 3) + Rec("Audit", 4, 0, 1));
    EXPECT_EQ(dlg.projectList, (std::vector<std::string>{"A", "B", "C", "~Audit"}));
    dlg.ClickMarkBox();
    ActivateAt(1, 100);
    EXPECT_FALSE(dlg.markBox) << "a toggle clears the check box";
    EXPECT_EQ(dlg.projectList[1], "~B");
    dlg.ClickMarkBox();
    ActivateAt(3, 110);
    EXPECT_EQ(dlg.projectList[3], "Audit");
    ActivateAt(2, 200);  // check box clear again: a start
    EXPECT_EQ(dlg.timedList, (std::vector<std::string>{"C"}));

    dlg.selectedTimed = {0};
    DosFaultSetTime(300);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), Start(200, 3) + Stop(300, {3}));
    EXPECT_EQ(Pro(), Rec("A", 1) + Rec("B", 2, 0, 1) + Rec("C", 3) + Rec("Audit", 4));
}

TEST_F(TimerBatchTest, FiftyCharacterDescriptionLosesLastCharacterThroughTheMarkPrefix) {
    std::string fifty(50, 'x');
    fifty[49] = 'Z';
    Open(Rec(fifty, 7, 0, 1) + Rec(fifty, 8));
    EXPECT_EQ(dlg.projectList[0], "~" + fifty);
    dlg.ClickMarkBox();
    Activate(0);  // reads "~" and the first 49 characters
    EXPECT_EQ(dlg.projectList[0], fifty.substr(0, 49));
    dlg.ClickMarkBox();
    Activate(1);
    EXPECT_EQ(dlg.projectList[1], "~" + fifty);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), Rec(fifty, 7) + Rec(fifty, 8, 0, 1)) << "descriptions are kept whole";
}

TEST_F(TimerBatchTest, MarkedProjectIsNeverStartedAndItsEntryIsUsedUp) {
    Bytes pro = Rec("A", 1, 0, 1);
    Open(pro);
    Activate(0);
    dlg.ClickMarkBox();
    Activate(0);
    EXPECT_TRUE(dlg.markBox) << "the second activation did nothing, not even a toggle";
    EXPECT_TRUE(dlg.timedList.empty());
    EXPECT_EQ(dlg.projectList[0], "~A");
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), pro);
    EXPECT_TRUE(Prd().empty());
}

TEST_F(TimerBatchTest, ProjectRunningAtOpenCannotBeActivated) {
    Bytes pro = Rec("A", 1, 1);
    Open(pro);
    Activate(0);
    dlg.ClickMarkBox();
    Activate(0);
    EXPECT_EQ(dlg.timedList, (std::vector<std::string>{"A"}));
    EXPECT_EQ(dlg.projectList[0], "A");
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), pro);
}

TEST_F(TimerBatchTest, ActivateOutsideTheListDoesNothing) {
    Bytes pro = Rec("A", 1) + Rec("B", 2);
    Open(pro);
    for (int index : {-1, 2, 3, 1 << 30}) Activate(index);
    EXPECT_TRUE(dlg.timedList.empty());
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), pro);
    EXPECT_TRUE(Prd().empty());
}

TEST_F(TimerBatchTest, CancelAfterThreeStartsLeavesBothFilesUnchanged) {
    Bytes pro = Rec("A", 1) + Rec("B", 2) + Rec("C", 3) + Rec("D", 4, 1);
    Bytes log = Start(5, 4);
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
    Bytes pro = Rec("A", 1) + Rec("B", 2, 1);
    Open(pro);
    EXPECT_EQ(CommitBatch(true), 0);
    EXPECT_EQ(Pro(), pro);
    EXPECT_TRUE(Prd().empty());
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(TimerBatchTest, StartsAnyNumberOfProjectsInOneBatch) {
    Bytes pro, expectedPro, expectedLog;
    for (uint32_t i = 0; i < 40; i++) {
        pro = pro + Rec("P" + std::to_string(i), 100 + i);
        expectedPro = expectedPro + Rec("P" + std::to_string(i), 100 + i, 1);
        expectedLog = expectedLog + Start(int32_t(1000 + i), 100 + i);
    }
    Open(pro);
    for (int i = 0; i < 40; i++) ActivateAt(i, 1000 + i);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), expectedLog);
    EXPECT_EQ(Pro(), expectedPro);
}

TEST_F(TimerBatchTest, PartialTailIsNeitherListedNorChangedByTheRewrite) {
    Bytes tail = {9, 8, 7};
    Open(Rec("A", 1) + Rec("B", 2) + tail);
    EXPECT_EQ(dlg.projectList.size(), 2u);
    ActivateAt(1, 50);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Pro(), Rec("A", 1) + Rec("B", 2, 1) + tail);
}

TEST_F(TimerBatchTest, StopOfASharedIdClearsTheFirstRecordWithThatId) {
    Open(Rec("First", 5) + Rec("Second", 5, 1));
    dlg.selectedTimed = {0};
    DosFaultSetTime(70);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), Stop(70, {5}));
    EXPECT_EQ(Pro(), Rec("First", 5) + Rec("Second", 5, 1));
}

TEST_F(TimerBatchTest, StartOnRecordWithStrayScratchByteJoinsTheTimedList) {
    Bytes stray = Rec("A", 1);
    stray[61] = 1;  // previousMark left set in the file
    Open(stray + Rec("B", 2));
    ActivateAt(0, 40);
    EXPECT_EQ(dlg.timedList, (std::vector<std::string>{"A"}));
    EXPECT_EQ(dlg.projectList[0], "A");
    dlg.selectedTimed = {0};
    DosFaultSetTime(45);
    EXPECT_EQ(CommitBatch(false), 0);
    EXPECT_EQ(Prd(), Start(40, 1) + Stop(45, {1})) << "the selected entry stops A, not another";
}

TEST_F(TimerBatchTest, UnreadableProjectFileGivesAnEmptyBatchThatWritesNothing) {
    Bytes pro = Rec("A", 1, 1);
    OpenFiles(pro, {});
    DosFaultInstall();
    DosFaultArm(DOS_READ, 1, EIO, DOS_FAULT_ONCE);
    OpenBatch(dlg.Bind());
    DosFaultUninstall();
    EXPECT_TRUE(dlg.projectList.empty());
    Activate(0);
    EXPECT_EQ(CommitBatch(true), 1);
    EXPECT_EQ(quitRequests, 1);
    EXPECT_EQ(Pro(), pro);
    EXPECT_TRUE(Prd().empty());
}

// A failed save: the log append fails (write 1) or the project rewrite fails
// (write 2). "Done" ends the program either way.
struct CommitFault {
    const char* name;
    DosCall call;
    int nth;
    DosFaultMode mode;
    bool logKept;  // the appended events stay in the log
};
void PrintTo(const CommitFault& c, std::ostream* os) { *os << c.name; }

class CommitFailureTest : public TimerBatchTest,
                          public ::testing::WithParamInterface<CommitFault> {};

TEST_P(CommitFailureTest, ReportsFailureAndNeverLeavesAStartWithoutItsEvent) {
    const CommitFault& f = GetParam();
    Bytes pro = Rec("A", 1) + Rec("B", 2, 1);
    Bytes log = Start(5, 2);
    Open(pro, log);
    ActivateAt(0, 10);
    dlg.selectedTimed = {0};
    DosFaultSetTime(20);
    DosFaultInstall();
    DosFaultSetTime(20);
    DosFaultArm(f.call, f.nth, ENOSPC, f.mode);
    EXPECT_EQ(CommitBatch(true), 1);
    EXPECT_EQ(quitRequests, 1);
    EXPECT_FALSE(timerBatch.batchOpen);
    DosFaultUninstall();
    EXPECT_EQ(Prd(), f.logKept ? log + Start(10, 1) + Stop(20, {2}) : log);
    EXPECT_EQ(Pro(), pro);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CommitFailureTest,
    ::testing::Values(CommitFault{"LogWriteFails", DOS_WRITE, 1, DOS_FAULT_ONCE, false},
                      CommitFault{"LogWriteShort", DOS_WRITE, 1, DOS_FAULT_SHORT, false},
                      CommitFault{"LogSyncFails", DOS_FDATASYNC, 1, DOS_FAULT_ONCE, false},
                      CommitFault{"ProjectWriteFails", DOS_WRITE, 2, DOS_FAULT_ONCE, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
