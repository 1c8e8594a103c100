// The summary and view commands on real data files: the period buttons and
// what "Cancel" keeps, the selection in list order, every timer stopped,
// PRINTFL.DAT byte for byte (TZ fixed), the failure boxes with faults from the
// file layer's system-call table, and the viewer started and ended (a stand-in
// epm.exe records its argv, process group and the SIGTERM it gets).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include "core/data_files.h"
#include "core/project_file.h"
#include "dos_syscalls.h"
#include "report/intervals.h"
#include "report/viewer.h"
#include "res/client.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/viewer_standin.h"
#include "tests/support/ui_flow.h"
#include "ui/app_state.h"
#include "ui/summary_dialog.h"

namespace {

constexpr LONG kStart = 1700000000;  // the program's start: Tue Nov 14 17:13:20 2023 in EST5

const ExpectedBox kNoProject{" --Empty Project File", "A Project Must Exist", 0, MB_OK};
const ExpectedBox kStopFailed{"  Timers Stopped Unsuccessfully ", " ERROR", ID_STOPALLFAILED, MB_OK};
const ExpectedBox kNotWritten{" Project Summary ", "The report file PRINTFL.DAT could not be written", 0,
                              MB_OK | MB_ERROR};
const ExpectedBox kNotRead{" Project Summary ", "The report could not read the data files", 0,
                           MB_OK | MB_ERROR};
ExpectedBox ViewQuestion(ULONG answer) { return {" View Summary Output ", "", 0, MB_YESNO, answer}; }

// PRINTFL.DAT lines: an interval and a total.
Bytes Interval(const std::string& when, const std::string& hours) {
    return ReportLineBytes("\n" + when + "\n" + hours + " Hours \n");
}
Bytes Total(const std::string& hours) { return ReportLineBytes("\n" + hours + " Total Hours\n"); }

// Dialog steps as a user's clicks: period buttons in order, list entries
// (each click toggles one), `before` (e.g. arm a fault for what follows), then
// a push button.
std::function<void(HWND)> Steps(std::vector<ULONG> buttons, std::vector<int> entries, ULONG press,
                                std::function<void()> before = {}) {
    return [=](HWND dlg) {
        for (ULONG b : buttons) ClickButton(dlg, b);
        for (int e : entries) ClickListItem(dlg, IDC_SUMMARYLIST, e);
        ASSERT_TRUE(Settle(dlg));
        if (before) before();
        ClickButton(dlg, press);
    };
}

// A started program on the given data files, at the clock kStart, TZ EST5.
class Summary : public UiFlow {
protected:
    void SetUp() override {
        if (const char* tz = getenv("TZ")) oldTz = tz, hadTz = true;
        setenv("TZ", "EST5", 1);
        tzset();
        setenv("EPM_STANDIN_LOG", sandbox.here("viewer.log").c_str(), 1);
        periodStart = 0;
        DosFaultInstall();
        DosFaultSetTime(kStart);
    }
    void TearDown() override {
        UiFlow::TearDown();  // ends the window, and with it any viewer
        DosFaultReset();
        DosFaultUninstall();
        periodStart = 0;
        unsetenv("EPM_STANDIN_LOG");
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void StartOn(const Bytes& projects, const Bytes& log) {
        WriteFileBytes(sandbox.here("client.pro"), projects);
        WriteFileBytes(sandbox.here("client.prd"), log);
        ASSERT_FALSE(Start().quit);
        ASSERT_EQ(programStartTime, kStart);
    }
    // The summary command with one dialog and the boxes that follow it.
    Pumped RunSummary(std::function<void(HWND)> steps, std::vector<ExpectedBox> boxes = {}) {
        script.ExpectDialog(IDD_SUMMARY, std::move(steps));
        for (const ExpectedBox& b : boxes) script.ExpectBox(b);
        return Command(IDM_SUMMARY);
    }
    Bytes Projects() const { return ReadFileBytes(sandbox.here("client.pro")); }
    Bytes Log() const { return ReadFileBytes(sandbox.here("client.prd")); }
    Bytes Report() const { return ReadFileBytes(sandbox.here("PRINTFL.DAT")); }
    void PutViewerOnPath() { std::filesystem::create_symlink(VM_VIEWER_STANDIN, sandbox.bin("epm.exe")); }
    std::vector<ViewerLine> ViewerLog() const { return ReadViewerLog(sandbox.here("viewer.log")); }
    std::vector<ViewerLine> WaitForViewerLines(size_t n) const {
        return WaitForViewerLog(sandbox.here("viewer.log"), n);
    }

    std::string oldTz;
    bool hadTz = false;
};

// ---- The period buttons ----

struct PeriodCase {
    const char* name;
    ULONG button;
    LONG periodStart;
    friend void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }
};

class PeriodButton : public Summary, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodButton, SetsPeriodStartFromTheProgramStartAndCancelKeepsIt) {
    const PeriodCase& c = GetParam();
    const Bytes running = ProjectBytes("Audit", 1, 7);
    StartOn(running, StartEventBytes(kStart - 50, 7));
    periodStart = 12345;                   // a period chosen before
    DosFaultSetTime(kStart + 14 * 86400);  // two weeks later: the period still counts from the start
    RunSummary(Steps({c.button}, {0}, DID_CANCEL));
    EXPECT_EQ(periodStart, c.periodStart);
    // "Cancel" ends the command: nothing stopped, no report.
    EXPECT_EQ(Projects(), running);
    EXPECT_EQ(Log(), StartEventBytes(kStart - 50, 7));
    EXPECT_FALSE(FileExists(sandbox.here("PRINTFL.DAT")));
}

INSTANTIATE_TEST_SUITE_P(Cases, PeriodButton,
                         ::testing::Values(PeriodCase{"Week", IDC_WEEK, kStart - 605800},
                                           PeriodCase{"Month", IDC_MONTH, kStart - 2423200},
                                           PeriodCase{"Quarter", IDC_QUARTER, kStart - 7862400},
                                           PeriodCase{"Earliest", IDC_EARLIEST, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Summary, EveryClickSetsThePeriodAndTheLastOneHolds) {
    StartOn(ProjectBytes("Audit", 0, 7), {});
    RunSummary(Steps({IDC_QUARTER, IDC_WEEK, IDC_EARLIEST, IDC_MONTH}, {}, DID_CANCEL));
    EXPECT_EQ(periodStart, kStart - 2423200);
}

TEST_F(Summary, DialogListsEveryProjectInFileOrderWithNoButtonChecked) {
    StartOn(
        Concat({ProjectBytes("Audit", 0, 7), ProjectBytes("Bills", 1, 8, 1), ProjectBytes("~Tilde", 0, 9)}),
        {});
    script.ExpectDialog(IDD_SUMMARY, [](HWND dlg) {
        EXPECT_EQ(ListItems(dlg, IDC_SUMMARYLIST), (std::vector<std::string>{"Audit", "Bills", "~Tilde"}));
        for (ULONG b : {IDC_WEEK, IDC_MONTH, IDC_QUARTER, IDC_EARLIEST}) EXPECT_FALSE(IsChecked(dlg, b)) << b;
        ClickButton(dlg, DID_CANCEL);
    });
    Command(IDM_SUMMARY);
}

// ---- How a user finds it ----

const ULONG kTabOrder[] = {IDC_WEEK,        IDC_MONTH, IDC_QUARTER, IDC_EARLIEST,
                           IDC_SUMMARYLIST, DID_OK,    DID_CANCEL};

// Keys alone: the focus starts on the first button and Tab walks the controls
// in template order, round to the start; Space checks a period button and
// toggles list entries; Space on "Ok" makes the report.
TEST_F(Summary, WorksFromTheKeyboardAlone) {
    const Bytes a = ProjectBytes("Alpha", 0, 11), b = ProjectBytes("Beta", 0, 12),
                c = ProjectBytes("Gamma", 0, 13);
    StartOn(Concat({a, b, c}),
            Concat({StartEventBytes(kStart - 7200, 11), StopEventBytes(kStart - 3600, {11}),
                    StartEventBytes(kStart - 7200, 12), StopEventBytes(kStart - 3600, {12}),
                    StartEventBytes(kStart - 7200, 13), StopEventBytes(kStart - 3600, {13})}));
    script.ExpectDialog(IDD_SUMMARY, [](HWND dlg) {
        ASSERT_TRUE(PmInputWaitShown(dlg));
        for (size_t k = 0; k <= std::size(kTabOrder); k++) {
            EXPECT_TRUE(HasFocus(dlg, kTabOrder[k % std::size(kTabOrder)])) << "after " << k << " Tabs";
            if (k < std::size(kTabOrder)) PressKeyOnFocus(PMKEY_TAB);
        }
        PressKeyOnFocus(PMKEY_TAB);  // Month
        PressKeyOnFocus(PMKEY_SPACE);
        ASSERT_TRUE(Settle(dlg));
        EXPECT_TRUE(IsChecked(dlg, IDC_MONTH));
        EXPECT_EQ(periodStart, kStart - 2423200);
        for (int k = 0; k < 3; k++) PressKeyOnFocus(PMKEY_TAB);  // the list
        ASSERT_TRUE(HasFocus(dlg, IDC_SUMMARYLIST));
        PressKeyOnFocus(PMKEY_HOME);
        PressKeyOnFocus(PMKEY_SPACE);  // Alpha on
        PressKeyOnFocus(PMKEY_DOWN);
        PressKeyOnFocus(PMKEY_SPACE);  // Beta on
        PressKeyOnFocus(PMKEY_SPACE);  // Beta off again
        PressKeyOnFocus(PMKEY_DOWN);
        PressKeyOnFocus(PMKEY_SPACE);  // Gamma on
        EXPECT_EQ(ListSelection(dlg, IDC_SUMMARYLIST), (std::vector<int>{0, 2}));
        PressKeyOnFocus(PMKEY_TAB);
        ASSERT_TRUE(HasFocus(dlg, DID_OK));
        PressKeyOnFocus(PMKEY_SPACE);
    });
    script.ExpectBox(ViewQuestion(MBID_NO));
    Command(IDM_SUMMARY);
    EXPECT_EQ(Report(), Concat({ReportHeadBytes(a), Interval("Tue Nov 14 15:13:20 2023", "   1.00"),
                                Total("   1.00"), ReportHeadBytes(c),
                                Interval("Tue Nov 14 15:13:20 2023", "   1.00"), Total("   1.00")}));
}

TEST_F(Summary, EscapeCancelsAndKeepsThePeriodChosen) {
    const Bytes running = ProjectBytes("Alpha", 1, 11);
    StartOn(running, StartEventBytes(kStart - 60, 11));
    script.ExpectDialog(IDD_SUMMARY, [](HWND dlg) {
        EXPECT_TRUE(PmInputWaitShown(dlg));
        EXPECT_TRUE(HasFocus(dlg, IDC_WEEK));
        PressKeyOnFocus(PMKEY_SPACE);  // Week, where the focus starts
        Settle(dlg);
        PressKeyOnFocus(PMKEY_ESCAPE);
    });
    Command(IDM_SUMMARY);
    EXPECT_EQ(periodStart, kStart - 605800);
    EXPECT_EQ(Projects(), running) << "nothing stopped";
    EXPECT_FALSE(FileExists(sandbox.here("PRINTFL.DAT")));
}

// Every text of the dialog is shown whole in its control, and the dialog has
// a title bar but no system menu, minimise or maximise button.
TEST_F(Summary, TextsFitTheirControlsAndTheFrameHasNoSystemMenu) {
    StartOn(ProjectBytes("Alpha", 0, 11), {});
    script.ExpectDialog(IDD_SUMMARY, [](HWND dlg) {
        for (ULONG id :
             {IDC_SUMMARIZEFROM, IDC_WEEK, IDC_MONTH, IDC_QUARTER, IDC_EARLIEST, DID_OK, DID_CANCEL}) {
            PmControlView view;
            ASSERT_TRUE(PmInputView(DialogItem(dlg, id), &view)) << id;
            EXPECT_TRUE(view.textFits) << "control " << id;
        }
        PmDecorations d;
        ASSERT_TRUE(PmInputDecorations(dlg, &d));
        EXPECT_TRUE(d.titleBar);
        EXPECT_FALSE(d.systemMenu || d.minButton || d.maxButton);
        ClickButton(dlg, DID_CANCEL);
    });
    Command(IDM_SUMMARY);
}

// The week chosen in a cancelled dialog is used by the next summary, and it
// reaches back from the program's start: 7 days and 1000 s before it.
TEST_F(Summary, WeekChosenThenCancelledCountsBackFromTheProgramStart) {
    const LONG week = kStart - 605800;  // Tue Nov  7 16:56:40 2023
    const Bytes audit = ProjectBytes("Audit", 0, 7);
    StartOn(audit, Concat({StartEventBytes(week - 3600, 7), StopEventBytes(week, {7}),
                           StartEventBytes(week, 7), StopEventBytes(week + 1800, {7})}));
    DosFaultSetTime(kStart + 14 * 86400);
    RunSummary(Steps({IDC_WEEK}, {}, DID_CANCEL));
    RunSummary(Steps({}, {0}, DID_OK), {ViewQuestion(MBID_NO)});
    // The interval that stopped at the week's start is out; the next one is in.
    EXPECT_EQ(Report(), Concat({ReportHeadBytes(audit), Interval("Tue Nov  7 16:56:40 2023", "   0.50"),
                                Total("   0.50")}));
}

TEST_F(Summary, WithoutAnyPeriodChosenEverythingCounts) {
    const Bytes audit = ProjectBytes("Audit", 0, 7);
    StartOn(audit, Concat({StartEventBytes(1000000000, 7), StopEventBytes(1000003600, {7})}));
    RunSummary(Steps({}, {0}, DID_OK), {ViewQuestion(MBID_NO)});
    EXPECT_EQ(Report(), Concat({ReportHeadBytes(audit), Interval("Sat Sep  8 20:46:40 2001", "   1.00"),
                                Total("   1.00")}));
}

// ---- The selection and the report ----

TEST_F(Summary, NothingSelectedWritesAnEmptyReport) {
    StartOn(ProjectBytes("Audit", 0, 7),
            Concat({StartEventBytes(kStart - 100, 7), StopEventBytes(kStart, {7})}));
    WriteFileBytes(sandbox.here("PRINTFL.DAT"), Bytes{'o', 'l', 'd'});
    RunSummary(Steps({IDC_EARLIEST}, {}, DID_OK), {ViewQuestion(MBID_NO)});
    EXPECT_TRUE(FileExists(sandbox.here("PRINTFL.DAT")));
    EXPECT_EQ(Report(), Bytes{});
}

TEST_F(Summary, ThreeOfFiveSelectedAreReportedInListOrder) {
    const Bytes p[5] = {ProjectBytes("Alpha", 0, 11), ProjectBytes("Beta", 0, 12),
                        ProjectBytes("Gamma", 0, 13), ProjectBytes("Delta", 0, 14),
                        ProjectBytes("Eps", 0, 15)};
    Bytes log;
    for (uint32_t k = 0; k < 5; k++)
        log = Concat({log, StartEventBytes(kStart - 86400 + 3600 * k, 11 + k),
                      StopEventBytes(kStart - 86400 + 3600 * k + 360 * (k + 1), {11 + k})});
    StartOn(Concat({p[0], p[1], p[2], p[3], p[4]}), log);
    // Picked in the order 4, 0, 2: reported in list order 0, 2, 4.
    RunSummary(Steps({IDC_WEEK}, {4, 0, 2}, DID_OK), {ViewQuestion(MBID_NO)});
    EXPECT_EQ(
        Report(),
        Concat({ReportHeadBytes(p[0]), Interval("Mon Nov 13 17:13:20 2023", "   0.10"), Total("   0.10"),
                ReportHeadBytes(p[2]), Interval("Mon Nov 13 19:13:20 2023", "   0.30"), Total("   0.30"),
                ReportHeadBytes(p[4]), Interval("Mon Nov 13 21:13:20 2023", "   0.50"), Total("   0.50")}));
}

TEST_F(Summary, OkStoresTheSelectedIdsInListOrder) {
    StartOn(Concat({ProjectBytes("A", 0, 11), ProjectBytes("B", 0, 12), ProjectBytes("C", 0, 13),
                    ProjectBytes("D", 0, 14), ProjectBytes("E", 0, 15)}),
            {});
    ULONG ids[5] = {};
    SummaryRequest request;
    request.selectedIds = ids;
    script.ExpectDialog(IDD_SUMMARY, Steps({}, {3, 1, 4}, DID_OK));
    RefreshProjectFileSize();
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndClient, SummaryDlgProc, 0, IDD_SUMMARY, &request), 1u);
    EXPECT_EQ(request.count, 3u);
    EXPECT_EQ((std::vector<ULONG>(ids, ids + 3)), (std::vector<ULONG>{12, 14, 15}));
}

TEST_F(Summary, StopsEveryTimerAndReportsTheIntervalsItClosed) {
    const Bytes a = ProjectBytes("Alpha", 1, 11), b = ProjectBytes("Beta", 0, 12),
                c = ProjectBytes("Gamma", 1, 13);
    const Bytes log = Concat({StartEventBytes(kStart - 900, 11), StartEventBytes(kStart - 1800, 13)});
    StartOn(Concat({a, b, c}), log);
    DosFaultSetTime(kStart + 900);
    RunSummary(Steps({}, {0}, DID_OK), {ViewQuestion(MBID_NO)});
    // Gamma was not picked and is stopped too: one stop event naming both, in file order.
    EXPECT_EQ(Projects(), Concat({ProjectBytes("Alpha", 0, 11), b, ProjectBytes("Gamma", 0, 13)}));
    EXPECT_EQ(Log(), Concat({log, StopEventBytes(kStart + 900, {11, 13})}));
    EXPECT_EQ(Report(), Concat({ReportHeadBytes(a), Interval("Tue Nov 14 16:58:20 2023", "   0.50"),
                                Total("   0.50")}));
}

// ---- Failures ----

class TinyProjectFile : public Summary, public ::testing::WithParamInterface<size_t> {};

// Under 16 bytes there is no room for an id: the box. From 16 bytes on the
// dialog opens, with no whole record to list.
TEST_P(TinyProjectFile, UnderSixteenBytesSaysAProjectMustExist) {
    StartOn(Bytes(GetParam(), 'x'), {});
    if (GetParam() < 16) {
        script.ExpectBox(kNoProject);
    } else {
        script.ExpectDialog(IDD_SUMMARY, [](HWND dlg) {
            EXPECT_TRUE(ListItems(dlg, IDC_SUMMARYLIST).empty());
            ClickButton(dlg, DID_CANCEL);
        });
    }
    Command(IDM_SUMMARY);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyProjectFile,
                         ::testing::Values(size_t(0), size_t(15), size_t(16), size_t(63)));

struct FailureCase {
    const char* name;
    bool running;  // Audit's timer runs, so the stop-all writes
    DosCall call;
    int nth;  // counted from the press of "Ok"
    int err;
    ExpectedBox box;
    bool reportKept;  // PRINTFL.DAT still holds what it held
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class SummaryFailure : public Summary, public ::testing::WithParamInterface<FailureCase> {};

// The failure box and nothing after it: no question whether to view.
TEST_P(SummaryFailure, ShowsItsBoxAndDoesNotAskToView) {
    const FailureCase& c = GetParam();
    StartOn(ProjectBytes("Audit", c.running, 7),
            Concat({StartEventBytes(kStart - 100, 7), StopEventBytes(kStart - 50, {7})}));
    WriteFileBytes(sandbox.here("PRINTFL.DAT"), Bytes{'o', 'l', 'd'});
    RunSummary(Steps({}, {0}, DID_OK, [&c] { DosFaultArm(c.call, c.nth, c.err, DOS_FAULT_ONCE); }), {c.box});
    if (c.reportKept) { EXPECT_EQ(Report(), (Bytes{'o', 'l', 'd'})); }
}

// Reads after "Ok": the stop-all's of the project file, then the report's of
// the project file and of the time log. Writes: with a timer running the
// stop-all's come first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryFailure,
    ::testing::Values(FailureCase{"StopAllCannotRead", false, DOS_READ, 1, EIO, kStopFailed, true},
                      FailureCase{"StopAllCannotWrite", true, DOS_WRITE, 1, ENOSPC, kStopFailed, true},
                      FailureCase{"ReportCannotReadProjects", false, DOS_READ, 2, EIO, kNotRead, true},
                      FailureCase{"ReportCannotReadLog", false, DOS_READ, 3, EIO, kNotRead, true},
                      FailureCase{"ReportCannotBeCreated", false, DOS_OPEN, 1, EACCES, kNotWritten, true},
                      FailureCase{"ReportCannotBeWritten", false, DOS_WRITE, 1, ENOSPC, kNotWritten, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The viewer ----

TEST_F(Summary, ViewerStartsInItsOwnGroupAndTheNextViewAndTheWindowsEndEndIt) {
    PutViewerOnPath();
    StartOn(ProjectBytes("Audit", 0, 7), {});
    RunSummary(Steps({}, {0}, DID_OK), {ViewQuestion(MBID_YES)});
    std::vector<ViewerLine> lines = WaitForViewerLines(1);
    ASSERT_EQ(lines.size(), 1u);
    const ViewerLine first = lines[0];
    EXPECT_EQ(first.what, "start");
    EXPECT_EQ(first.argv, (std::vector<std::string>{"epm", "PRINTFL.DAT"}));
    EXPECT_EQ(first.pgid, first.pid) << "a process group of its own";
    EXPECT_NE(first.pgid, long(getpgrp()));
    EXPECT_EQ(std::filesystem::canonical(first.cwd), std::filesystem::canonical(sandbox.path()));
    EXPECT_EQ(long(viewerProcess), first.pid);

    // The next view ends the first viewer (and reaps it) before it starts another.
    Command(IDM_VIEWSUMMARY);
    lines = WaitForViewerLines(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].what, "term");
    EXPECT_EQ(lines[1].pid, first.pid);
    EXPECT_EQ(lines[2].what, "start");
    EXPECT_EQ(lines[2].argv, (std::vector<std::string>{"epm", "PRINTFL.DAT"}));
    EXPECT_EQ(long(viewerProcess), lines[2].pid);
    EXPECT_EQ(waitpid(pid_t(first.pid), nullptr, WNOHANG), -1) << "the first viewer is reaped";

    // The main window's end ends the second.
    const long second = lines[2].pid;
    ShutDownNow();
    lines = ViewerLog();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].what, "term");
    EXPECT_EQ(lines[3].pid, second);
    EXPECT_EQ(viewerProcess, 0u);
    EXPECT_EQ(waitpid(pid_t(second), nullptr, WNOHANG), -1);
}

// A viewer that starts a helper in a session of its own (setsid): the next
// view and the window's end end the helper with the viewer.
TEST_F(Summary, AViewersHelperInANewSessionEndsWithIt) {
    PutViewerOnPath();
    setenv("EPM_STANDIN_SETSID", "1", 1);
    StartOn(ProjectBytes("Audit", 0, 7), {});
    Command(IDM_VIEWSUMMARY);
    std::vector<ViewerLine> lines = WaitForViewerLines(2);
    ASSERT_EQ(lines.size(), 2u);
    auto pidOf = [](const std::vector<ViewerLine>& ls, const std::string& what, size_t from = 0) {
        for (size_t i = from; i < ls.size(); i++)
            if (ls[i].what == what) return ls[i].pid;
        return 0L;
    };
    const long firstHelper = pidOf(lines, "child");
    ASSERT_NE(firstHelper, 0L);
    EXPECT_NE(getsid(pid_t(firstHelper)), getsid(pid_t(pidOf(lines, "start"))));

    Command(IDM_VIEWSUMMARY);
    lines = WaitForViewerLines(6);  // both "term" lines, then the next viewer and its helper
    ASSERT_EQ(lines.size(), 6u);
    std::vector<long> ended;
    for (size_t i = 2; i < 4; i++) ended.push_back(lines[i].what == "term" ? lines[i].pid : 0);
    EXPECT_NE(std::find(ended.begin(), ended.end(), firstHelper), ended.end())
        << "the first helper was ended";
    const long secondHelper = pidOf(lines, "child", 4);
    ASSERT_NE(secondHelper, 0L);

    ShutDownNow();
    unsetenv("EPM_STANDIN_SETSID");
    lines = WaitForViewerLines(8);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(lines[6].pid == secondHelper || lines[7].pid == secondHelper)
        << "the second helper was ended";
    for (long helper : {firstHelper, secondHelper}) {
        if (kill(pid_t(helper), 0) == 0) {
            std::string stat = ReadTextFile("/proc/" + std::to_string(helper) + "/stat");
            EXPECT_NE(stat.find(") Z"), std::string::npos) << "helper " << helper << " still runs";
            kill(pid_t(helper), SIGKILL);
        }
    }
}

TEST_F(Summary, ViewerThatEndedByItselfIsNotKilledAgain) {
    PutViewerOnPath();
    StartOn(ProjectBytes("Audit", 0, 7), {});
    Command(IDM_VIEWSUMMARY);
    std::vector<ViewerLine> lines = WaitForViewerLines(1);
    ASSERT_EQ(lines.size(), 1u);
    // The user closes the viewer: it ends on its own (seen here without reaping it).
    ASSERT_EQ(kill(pid_t(lines[0].pid), SIGTERM), 0);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, id_t(lines[0].pid), &info, WEXITED | WNOWAIT), 0);
    DosFaultReset();
    Command(IDM_VIEWSUMMARY);
    ASSERT_EQ(WaitForViewerLines(3).size(), 3u);  // its "term", then the new one's start
    EXPECT_EQ(DosFaultCount(DOS_KILL), 0) << "no signal for a viewer that had already ended";
}

TEST_F(Summary, MissingViewerShowsNothingAndLeavesNoProcess) {
    StartOn(ProjectBytes("Audit", 0, 7), {});
    RunSummary(Steps({}, {0}, DID_OK), {ViewQuestion(MBID_YES)});
    EXPECT_EQ(viewerProcess, 0u);
    EXPECT_TRUE(ViewerLog().empty());
}

TEST_F(Summary, ViewerThatCannotBeStartedLeavesNoProcess) {
    PutViewerOnPath();
    StartOn(ProjectBytes("Audit", 0, 7), {});
    DosFaultArm(DOS_POSIX_SPAWN, 1, EAGAIN, DOS_FAULT_ONCE);
    Command(IDM_VIEWSUMMARY);
    EXPECT_EQ(viewerProcess, 0u);
    EXPECT_TRUE(ViewerLog().empty());
}

// ---- Where the viewer is looked for ----

class ViewerLookup : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* p = getenv("PATH")) oldPath = p;
        for (const char* d : {"rel", "a", "b", "c", "prog"}) std::filesystem::create_directory(dir.file(d));
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        dosSyscalls = dosDefaultSyscalls;
    }
    // An executable file by that name; mode 0644 makes one that cannot be run.
    void Put(const std::string& name, mode_t mode = 0755) {
        WriteFileBytes(dir.file(name), {'#', '!'});
        chmod(dir.file(name).c_str(), mode);
    }
    std::string Found(const std::string& path) {
        setenv("PATH", path.c_str(), 1);
        return FindViewerProgram();
    }
    TempDir dir;  // also the current directory
    std::string oldPath;
};

TEST_F(ViewerLookup, TakesTheFirstAbsoluteEntryThatHoldsIt) {
    Put("rel/epm.exe");
    Put("b/epm.exe");
    Put("c/epm.exe");
    EXPECT_EQ(Found("rel:" + dir.file("a") + "::" + dir.file("b") + "/:" + dir.file("c")),
              dir.file("b/epm.exe"));
}

TEST_F(ViewerLookup, NeverLooksInTheCurrentDirectory) {
    Put("epm.exe");
    Put("rel/epm.exe");
    for (const std::string& path : {std::string(""), std::string(":"), std::string("."), std::string("rel"),
                                    std::string("./rel:" + dir.file("a"))})
        EXPECT_EQ(Found(path), "") << "PATH=" << path;
}

TEST_F(ViewerLookup, PassesOverAFolderNamedLikeIt) {
    std::filesystem::create_directory(dir.file("a/epm.exe"));
    Put("b/epm.exe");
    EXPECT_EQ(Found(dir.file("a") + ":" + dir.file("b")), dir.file("b/epm.exe"));
}

// As a shell's PATH search does: an epm.exe that cannot be run is passed over,
// on PATH and in the program's own folder alike.
TEST_F(ViewerLookup, PassesOverAnEpmThatIsNotExecutable) {
    Put("a/epm.exe", 0644);
    Put("b/epm.exe");
    EXPECT_EQ(Found(dir.file("a") + ":" + dir.file("b")), dir.file("b/epm.exe"));
    EXPECT_EQ(Found(dir.file("a")), "");
}

// Not on PATH: the running program's own folder (as /proc/self/exe names it).
std::string programLink;
ssize_t FakeReadlink(const char*, char* buf, size_t size) {
    size_t n = std::min(size, programLink.size());
    std::memcpy(buf, programLink.data(), n);
    return ssize_t(n);
}

TEST_F(ViewerLookup, FallsBackOnTheProgramsOwnFolder) {
    programLink = dir.file("prog/vellmora-window");
    dosSyscalls.readlink = FakeReadlink;
    EXPECT_EQ(Found(dir.file("a")), "");
    Put("prog/epm.exe", 0644);
    EXPECT_EQ(Found(dir.file("a")), "");
    Put("prog/epm.exe");
    EXPECT_EQ(Found(dir.file("a")), dir.file("prog/epm.exe"));
    Put("a/epm.exe");
    EXPECT_EQ(Found(dir.file("a")), dir.file("a/epm.exe"));
}

}  // namespace
