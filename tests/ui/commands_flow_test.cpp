// The main window's commands and requests on real data files: what each one
// writes, the box it shows (caption, text, id and style exact), and the
// quit or the next command it leads to. Faults come from the file layer's
// system-call table.
#include <cerrno>
#include <gtest/gtest.h>
#include "core/data_files.h"
#include "core/project_file.h"
#include "dos_syscalls.h"
#include "res/client.h"
#include "tests/support/ui_flow.h"
#include "ui/app_state.h"
#include "ui/startup.h"

namespace {

// Drives the main window with commands and requests, then compares the boxes shown and the bytes
// of client.pro and client.prd with the expected ones. A test first starts the program through
// StartOn, then queues in script the boxes and dialogs it expects, and only then sends the
// command, because they are answered while it runs. A failing write is armed after the start, so
// that nothing written during startup can use it up. After a quit, ShutDownNow comes before the
// checks on the files.
const ExpectedBox kStopped{" All Timers Stopped Successfully ", "", 0, MB_OK};
const ExpectedBox kStopFailed{"  Timers Stopped Unsuccessfully ", " ERROR", ID_STOPALLFAILED, MB_OK};
const ExpectedBox kDeleted{" Records Deleted Successfully ", "", 0, MB_OK};
const ExpectedBox kNoneMarked{" None Marked", "", 0, MB_OK};
const ExpectedBox kDeleteFailed{" Delete Marked ", "The marked projects could not be deleted", 0,
                                MB_OK | MB_ERROR};
const ExpectedBox kNeedProject{" You Must Have A Least One Project ", "", PANEL_TIMERCONTROL,
                               MB_OK | MB_ERROR | MB_HELP};
const ExpectedBox kNoEntry{" Possible You Have Made Not Made An Entry ", "", PANEL_NEWPROJECT,
                           MB_OK | MB_ERROR | MB_HELP};
const ExpectedBox kAppendFailed{" Vellmora", "The new project could not be saved", 0, MB_OK | MB_ERROR};

// One start event: project 1 at time 500.
Bytes kLogStart() { return StartEventBytes(500, 1); }

// A started program on the given data files (in the working directory).
class Commands : public UiFlow {
protected:
    void StartOn(const Bytes& projects, const Bytes& log) {
        WriteFileBytes(sandbox.here("client.pro"), projects);
        WriteFileBytes(sandbox.here("client.prd"), log);
        Pumped started = Start();
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_FALSE(started.quit);
    }
    Bytes Projects() const { return ReadFileBytes(sandbox.here("client.pro")); }
    Bytes Log() const { return ReadFileBytes(sandbox.here("client.prd")); }
    // Arms one failing write (ENOSPC) for the next command only.
    void FailNextWrite() {
        DosFaultInstall();
        // The count begins here, so 1 is the next write; as the fault fires once, writes after it
        // go through again.
        DosFaultArm(DOS_WRITE, 1, ENOSPC, DOS_FAULT_ONCE);
    }
    void TearDown() override {
        // The fault layer is not part of the fixture and would outlast it, so it is cleared before
        // the base class tears down and before the next test starts.
        DosFaultReset();
        DosFaultUninstall();
        UiFlow::TearDown();
    }
};

struct StopAllCase {
    const char* name;
    Bytes projects;
    bool fail;
    ExpectedBox box;
    size_t logGrowth;  // bytes appended to the time log
    // Makes a failure report show the case's name instead of the bytes of its fields.
    friend void PrintTo(const StopAllCase& c, std::ostream* os) { *os << c.name; }
};

class StopAllCommand : public Commands, public ::testing::WithParamInterface<StopAllCase> {};

TEST_P(StopAllCommand, ShowsTheOutcomeOfTheStop) {
    const StopAllCase& c = GetParam();
    StartOn(c.projects, kLogStart());
    if (c.fail) FailNextWrite();
    script.ExpectBox(c.box);
    Pumped p = Command(IDM_STOPALL);
    EXPECT_FALSE(p.quit);
    EXPECT_EQ(Log().size(), kLogStart().size() + c.logGrowth);
    // When the log did not grow, whether nothing ran or the stop failed, the project file must be
    // unchanged to the byte.
    bool stopped = c.logGrowth != 0;
    Bytes expected = c.projects;
    // Clears the active flag record by record; a record that was not running, such as B in
    // TwoRunning, stays as it was.
    if (stopped)
        for (size_t at = 0; at + RECORD_SIZE <= expected.size(); at += RECORD_SIZE)
            SetRecordActive(expected.data() + at, 0);
    EXPECT_EQ(Projects(), expected);
}

// The 20 bytes of TwoRunning are one stop event for two projects: 12 bytes of head and 4 for each
// id. With none running the stop succeeds and logs nothing, while an empty project file counts as
// a failure. In LogWriteFails the log is written before the project file, so the failed write
// leaves A still running.
INSTANTIATE_TEST_SUITE_P(
    Cases, StopAllCommand,
    ::testing::Values(StopAllCase{"TwoRunning",
                                  Concat({ProjectBytes("A", 1, 1), ProjectBytes("B", 0, 2),
                                          ProjectBytes("C", 1, 3)}),
                                  false, kStopped, 20},
                      StopAllCase{"NoneRunning", ProjectBytes("A", 0, 1), false, kStopped, 0},
                      StopAllCase{"EmptyProjectFile", Bytes{}, false, kStopFailed, 0},
                      StopAllCase{"LogWriteFails", ProjectBytes("A", 1, 1), true, kStopFailed, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, DeleteMarkedCompactsTheFileAndSaysSo) {
    // B alone is marked. C is running and must move up into B's place with its flag and id intact.
    const Bytes a = ProjectBytes("A", 0, 1), b = ProjectBytes("B", 0, 2, 1), c = ProjectBytes("C", 1, 3);
    StartOn(Concat({a, b, c}), {});
    script.ExpectBox(kDeleted);
    EXPECT_FALSE(Command(IDM_DELETEMARKED).quit);
    EXPECT_EQ(Projects(), Concat({a, c}));
}

TEST_F(Commands, DeleteMarkedOnAnEmptyFileSaysNoneMarked) {
    StartOn({}, {});
    script.ExpectBox(kNoneMarked);
    EXPECT_FALSE(Command(IDM_DELETEMARKED).quit);
    EXPECT_EQ(Projects(), Bytes{});
}

TEST_F(Commands, DeletingTheLastProjectEndsTheProgram) {
    StartOn(Concat({ProjectBytes("A", 0, 1, 1), ProjectBytes("B", 0, 2, 1)}), {});
    // The success box is still shown before the quit, though no project is left.
    script.ExpectBox(kDeleted);
    EXPECT_TRUE(Command(IDM_DELETEMARKED).quit);
    ShutDownNow();
    EXPECT_EQ(Projects(), Bytes{});
}

TEST_F(Commands, FailedDeletionKeepsTheFileAndTheProgram) {
    // A is marked and B is not, so a half-done compaction would show as B in the first place or as
    // a shorter file.
    const Bytes all = Concat({ProjectBytes("A", 0, 1, 1), ProjectBytes("B", 0, 2)});
    StartOn(all, {});
    FailNextWrite();
    script.ExpectBox(kDeleteFailed);
    EXPECT_FALSE(Command(IDM_DELETEMARKED).quit);
    EXPECT_EQ(Projects(), all);
}

TEST_F(Commands, TimerControlOnAnEmptyFileWarnsThenAsksForAProject) {
    StartOn({}, {});
    script.ExpectBox(kNeedProject);
    // The warning leads on to the new project command, whose dialog opens within the same pump;
    // cancelling it adds no project.
    script.ExpectDialog(IDD_NEWPROJECT, [](HWND dlg) { WinDismissDlg(dlg, DID_CANCEL); });
    Pumped p = Command(IDM_TIMERCONTROL);
    EXPECT_TRUE(p.TookCommand(IDM_NEWPROJECT));
    EXPECT_FALSE(p.TookProjectRequest(1, 1));
}

TEST_F(Commands, TimerControlWithProjectsRequestsTheDialog) {
    StartOn(ProjectBytes("A", 0, 1), {});
    script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) { WinDismissDlg(dlg, DID_CANCEL); });
    Pumped p = Command(IDM_TIMERCONTROL);
    // The command does not open the dialog itself: it posts a request, which the same pump takes
    // and answers with the dialog.
    EXPECT_TRUE(p.TookProjectRequest(1, 1));
    EXPECT_FALSE(p.TookCommand(IDM_NEWPROJECT));
    EXPECT_EQ(dataFiles.projectFileSize, RECORD_SIZE);
}

TEST_F(Commands, ExitEndsTheProgramAndClosesTheFiles) {
    StartOn(ProjectBytes("A", 0, 1), {});
    EXPECT_TRUE(Command(IDM_EXIT).quit);
    ShutDownNow();
    EXPECT_EQ(dataFiles.projectFile, 0u);
    // Closed and unlocked: another opener gets the file now.
    HFILE again = OpenDataFile(sandbox.here("client.pro"), OPEN_ACTION_OPEN_IF_EXISTS);
    // OpenDataFile returns 0 when it cannot get the file, as it would if the program still held
    // its lock.
    EXPECT_NE(again, 0u);
    if (again) DosClose(again);
}

TEST_F(Commands, ProjectRequestWithoutEntryWarnsAndAnswersOk) {
    StartOn(ProjectBytes("A", 0, 1), {});
    script.ExpectBox(kNoEntry);
    // Sent rather than posted, because only a sent message hands its answer back to the caller.
    MRESULT r = WinSendMsg(hwndClient, WM_PROJECTREQUEST, MPFROMSHORT(0), MPFROMSHORT(2));
    EXPECT_EQ(LONGFROMMR(r), 1);
}

TEST_F(Commands, ProjectRequestAppendsThePendingRecord) {
    const Bytes a = ProjectBytes("A", 0, 1);
    StartOn(a, {});
    // pendingRecord belongs to the program, not to the fixture, so its old value is put back for
    // the tests that follow.
    ProjectRecord saved = pendingRecord;
    // Starts from an empty record, since the appended bytes are compared whole and a leftover
    // field would break the match.
    pendingRecord = ProjectRecord{};
    SetRecordDescription(pendingRecord, "Audit");
    pendingRecord.projectId = 904;
    // A successful append goes on to the timer control dialog, so it has to be expected here too.
    script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) { WinDismissDlg(dlg, DID_CANCEL); });
    PostProjectRequest(hwndClient, PR_APPENDPROJECT);
    PumpUntilIdle();
    pendingRecord = saved;
    EXPECT_EQ(Projects(), Concat({a, ProjectBytes("Audit", 0, 904)}));
    // The size the program keeps in memory must follow the append: one record before, two after.
    EXPECT_EQ(dataFiles.projectFileSize, 2 * RECORD_SIZE);
}

TEST_F(Commands, FailedAppendKeepsTheFileAndSaysSo) {
    const Bytes a = ProjectBytes("A", 0, 1);
    StartOn(a, {});
    ProjectRecord saved = pendingRecord;
    // The id is left as it is, because nothing of this record may reach the file.
    SetRecordDescription(pendingRecord, "Audit");
    FailNextWrite();
    // No dialog is queued behind the box: a failed append must not lead on to timer control.
    script.ExpectBox(kAppendFailed);
    PostProjectRequest(hwndClient, PR_APPENDPROJECT);
    PumpUntilIdle();
    pendingRecord = saved;
    EXPECT_EQ(Projects(), a);
}

}  // namespace
