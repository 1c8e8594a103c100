// The History dialog on real data files: the list and the chart's totals of
// the week it opens on (client.prc laid over the log), Previous and Next, the
// running line's minute, Tab and Escape, and a change made before it opened;
// nothing written to any file. TZ UTC0, the clock fixed on a Wednesday.
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>
#include "res/client.h"
#include "tests/support/correction_bytes.h"
#include "tests/ui/dialog_flow.h"
#include "ui/history_dialog.h"

namespace {

constexpr int32_t kMonday = 1799020800;  // Mon 04 Jan 2027 00:00 UTC
constexpr int32_t H = 3600;
constexpr int32_t kWed10 = kMonday + 2 * 24 * H + 10 * H;
constexpr uint32_t kAlpha = 10, kBeta = 20;

// The week before: Beta Wed 30 Dec 14:00-15:00. This week: Alpha Mon
// 09:00-12:30, Beta Tue 08:00-09:00, Alpha running since Wed 09:00.
struct Fixture {
    Bytes before = Concat({StartEventBytes(kMonday - 5 * 24 * H + 14 * H, kBeta),
                           StopEventBytes(kMonday - 5 * 24 * H + 15 * H, {kBeta})});
    Bytes monday = StartEventBytes(kMonday + 9 * H, kAlpha);
    Bytes log = Concat({before, monday, StopEventBytes(kMonday + 12 * H + 30 * 60, {kAlpha}),
                        StartEventBytes(kMonday + 32 * H, kBeta), StopEventBytes(kMonday + 33 * H, {kBeta}),
                        StartEventBytes(kMonday + 57 * H, kAlpha)});
    Bytes projects = Concat({ProjectBytes("Alpha", 1, kAlpha), ProjectBytes("Beta", 0, kBeta)});
    // A note on Monday's interval, and an added Beta Tue 14:00-15:00.
    Bytes prc = Concat({NoteBytes(LogTarget(uint32_t(before.size()), kAlpha, kMonday + 9 * H), "kick-off"),
                        AddBytes(kBeta, kMonday + 38 * H, kMonday + 39 * H, "forgot")});
};

const std::vector<std::string> kThisWeek = {
    "Mon 04 Jan  09:00-12:30  3:30  Alpha  kick-off",
    "Tue 05 Jan  08:00-09:00  1:00  Beta",
    "Tue 05 Jan  14:00-15:00  1:00  Beta  forgot",
    "Wed 06 Jan  09:00-running  1:00  Alpha",
};
const char* const kThisWeekTotals =
    "Week of Mon 04 Jan 2027: Mon 3:30, Tue 2:00, Wed 1:00, Thu 0:00, Fri 0:00, Sat 0:00, Sun 0:00; in all 6:30";

std::string TextOf(HWND hwnd) {
    char text[512];
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

class History : public DialogFlow {
protected:
    void SetUp() override {
        if (const char* tz = getenv("TZ")) oldTz = tz, hadTz = true;
        setenv("TZ", "UTC0", 1);
        tzset();
        DosFaultInstall();
    }
    void TearDown() override {
        DialogFlow::TearDown();
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void StartOnFixture() {
        WriteFileBytes(sandbox.here("client.prc"), f.prc);
        WriteFileBytes(sandbox.here("client.pro"), f.projects);
        WriteFileBytes(sandbox.here("client.prd"), f.log);
        DosFaultSetTime(kWed10);
        ASSERT_FALSE(Start().quit);
        DosFaultSetTime(kWed10);
    }
    // Opens the dialog through the menu command and runs steps in it; then
    // Escape closes it, unless the steps close it themselves.
    Pumped Run(const std::function<void(HWND)>& steps, bool stepsClose = false) {
        script.ExpectDialog(IDD_HISTORY, [this, steps, stepsClose](HWND dlg) {
            shown = dlg;
            steps(dlg);
            if (!stepsClose) PressKeyOnFocus(PMKEY_ESCAPE);
        });
        return Command(IDM_HISTORY);
    }
    Bytes Prc() const { return ReadFileBytes(sandbox.here("client.prc")); }
    void ExpectFilesAsTheyWere() {
        EXPECT_EQ(Log(), f.log);
        EXPECT_EQ(Projects(), f.projects);
        EXPECT_EQ(Prc(), f.prc);
    }

    Fixture f;
    HWND shown = 0;  // the dialog Run opened last
    std::string oldTz;
    bool hadTz = false;
};

TEST_F(History, OpensOnThisWeekWithItsCorrectedIntervalsAndTheirTotals) {
    StartOnFixture();
    bool ran = false;
    Run([&](HWND dlg) {
        ran = true;
        EXPECT_TRUE(WinQueryModalActive());  // what the bus and the tray ask: busy while it is up
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST), kThisWeek);
        EXPECT_EQ(TextOf(DialogItem(dlg, IDC_HISTORYWEEK)), "Week of Mon 04 Jan 2027");
        EXPECT_EQ(TextOf(DialogItem(dlg, IDC_HISTORYCHART)), kThisWeekTotals);
    });
    EXPECT_TRUE(ran);
    ExpectFilesAsTheyWere();
}

TEST_F(History, PreviousAndNextMoveAWeekAndNextWaitsForTheNextWeek) {
    StartOnFixture();
    Run([&](HWND dlg) {
        ClickButton(dlg, IDC_HISTORYNEXT);  // greyed: next week has not begun
        ASSERT_TRUE(Settle(dlg));
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST), kThisWeek);
        ClickButton(dlg, IDC_HISTORYPREV);
        ASSERT_TRUE(Settle(dlg));
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST), (std::vector<std::string>{"Wed 30 Dec  14:00-15:00  1:00  Beta"}));
        EXPECT_EQ(TextOf(DialogItem(dlg, IDC_HISTORYCHART)),
                  "Week of Mon 28 Dec 2026: Mon 0:00, Tue 0:00, Wed 1:00, Thu 0:00, Fri 0:00, Sat 0:00, Sun 0:00; "
                  "in all 1:00");
        ClickButton(dlg, IDC_HISTORYPREV);
        ASSERT_TRUE(Settle(dlg));
        EXPECT_TRUE(ListItems(dlg, IDC_HISTORYLIST).empty());
        EXPECT_EQ(TextOf(DialogItem(dlg, IDC_HISTORYWEEK)), "Week of Mon 21 Dec 2026");
        ClickButton(dlg, IDC_HISTORYNEXT);
        ClickButton(dlg, IDC_HISTORYNEXT);
        ASSERT_TRUE(Settle(dlg));
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST), kThisWeek);
        EXPECT_EQ(TextOf(DialogItem(dlg, IDC_HISTORYCHART)), kThisWeekTotals);
    });
    ExpectFilesAsTheyWere();
}

TEST_F(History, TheRunningLinesHoursMoveOnEachMinute) {
    StartOnFixture();
    Run([&](HWND dlg) {
        ClickListItem(dlg, IDC_HISTORYLIST, 1);
        ASSERT_TRUE(Settle(dlg));
        // Alpha has run exactly an hour: its next minute is a minute away.
        EXPECT_EQ(PmTimerTimeout(dlg, TID_HISTORYMINUTE), 60000u);
        DosFaultSetTime(kWed10 + 60 + 25);
        WinPostMsg(dlg, WM_TIMER, MPFROMSHORT(TID_HISTORYMINUTE), MPVOID);
        ASSERT_TRUE(Settle(dlg));
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST)[3], "Wed 06 Jan  09:00-running  1:01  Alpha");
        EXPECT_EQ(ListSelection(dlg, IDC_HISTORYLIST), std::vector<int>{1});  // the selection stays
        EXPECT_NE(TextOf(DialogItem(dlg, IDC_HISTORYCHART)).find("Wed 1:01"), std::string::npos);
        EXPECT_EQ(PmTimerTimeout(dlg, TID_HISTORYMINUTE), 35000u);
    });
    ExpectFilesAsTheyWere();
}

// Focus starts on Previous; Tab walks Previous, the list, Add, Undo, Close
// and the chart (Next is greyed, and Change, Remove and Note wait for a
// selected line), and Escape closes from any.
TEST_F(History, TabReachesEveryEnabledControlAndEscapeCloses) {
    StartOnFixture();
    Run([&](HWND dlg) {
        EXPECT_TRUE(HasFocus(dlg, IDC_HISTORYPREV));
        for (ULONG id : {IDC_HISTORYLIST, IDC_HISTORYADD, IDC_HISTORYUNDO, ULONG(DID_CANCEL), IDC_HISTORYCHART,
                         IDC_HISTORYPREV}) {
            PressKeyOnFocus(PMKEY_TAB);
            EXPECT_TRUE(HasFocus(dlg, id)) << "after Tab, expected the focus on " << id;
        }
        PressKeyOnFocus(PMKEY_BACKTAB);
        EXPECT_TRUE(HasFocus(dlg, IDC_HISTORYCHART));
        PressKeyOnFocus(PMKEY_ESCAPE);
    }, true);
    EXPECT_FALSE(WinIsWindow(0, shown));
    EXPECT_FALSE(WinQueryModalActive());
    // Close does the same.
    Run([&](HWND dlg) { ClickButton(dlg, DID_CANCEL); }, true);
    EXPECT_FALSE(WinIsWindow(0, shown));
    ExpectFilesAsTheyWere();
}

// The dialog reads the files as it opens: a note written meanwhile (as the
// bus or vellmora write one while no dialog is up) shows the next time.
TEST_F(History, FollowsAChangeMadeBeforeItOpened) {
    StartOnFixture();
    Run([](HWND) {});
    uint32_t tuesday = uint32_t(f.before.size() + f.monday.size() + StopEventBytes(0, {kAlpha}).size());
    Bytes note = NoteBytes(LogTarget(tuesday, kBeta, kMonday + 32 * H), "review");
    WriteFileBytes(sandbox.here("client.prc"), Concat({f.prc, note}));
    Run([&](HWND dlg) {
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST)[1], "Tue 05 Jan  08:00-09:00  1:00  Beta  review");
    });
}

// Without client.prc the log's own intervals show.
TEST_F(History, WithoutCorrectionsShowsTheLogAsItIs) {
    WriteFileBytes(sandbox.here("client.pro"), f.projects);
    WriteFileBytes(sandbox.here("client.prd"), f.log);
    DosFaultSetTime(kWed10);
    ASSERT_FALSE(Start().quit);
    DosFaultSetTime(kWed10);
    Run([&](HWND dlg) {
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST),
                  (std::vector<std::string>{"Mon 04 Jan  09:00-12:30  3:30  Alpha", "Tue 05 Jan  08:00-09:00  1:00  Beta",
                                            "Wed 06 Jan  09:00-running  1:00  Alpha"}));
    });
}

}  // namespace
