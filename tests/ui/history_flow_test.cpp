// The History dialog on real data files: the list and the chart's totals of
// the week it opens on (client.prc laid over the log), Previous and Next, the
// running line's minute, Tab and Escape, and a change made before it opened;
// then its corrections: each button's record appended to client.prc (the log
// and the project file unchanged), each refusal's box with nothing written,
// Undo. TZ UTC0, the clock fixed on a Wednesday.
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>
#include "res/client.h"
#include "tests/support/correction_bytes.h"
#include "tests/ui/dialog_flow.h"
#include "ui/files_changed.h"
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
        for (ULONG id : {IDC_HISTORYLIST, IDC_HISTORYADD, IDC_HISTORYUNDO, ULONG(DID_CANCEL),
                         IDC_HISTORYCHART, IDC_HISTORYPREV}) {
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

// ---- Corrections. The intervals in all: Beta Wed 30 Dec (@5), Alpha Mon
// (@4, line 0), Beta Tue 08:00 (@3, line 1), Beta Tue 14:00 added (@2, line
// 2), Alpha running since Wed 09:00 (@1, line 3).

constexpr int32_t kTue = kMonday + 24 * H;
constexpr int32_t M = 60;

uint32_t TuesdayOffset(const Fixture& f) {
    return uint32_t(f.before.size() + f.monday.size() + StopEventBytes(0, {kAlpha}).size());
}
uint32_t RunningOffset(const Fixture& f) {
    return TuesdayOffset(f) + uint32_t(StartEventBytes(0, kBeta).size() + StopEventBytes(0, {kBeta}).size());
}

// Replaces the text of an entry field as a hand does: to its end, back over it, type.
void ReplaceText(HWND dlg, ULONG id, const std::string& text) {
    size_t had = ItemText(dlg, id).size();
    PressKey(dlg, id, PMKEY_END);
    for (size_t k = 0; k < had; k++) PressKey(dlg, id, PMKEY_BACKSPACE);
    TypeText(dlg, id, text);
}

// How a step opens the edit dialog on a line (-1: none selected).
enum Opener { BY_ADD, BY_CHANGE, BY_DOUBLE_CLICK, BY_ENTER, BY_NOTE };

class HistoryCorrects : public History {
public:
    void SetUp() override {
        History::SetUp();
        listener = AddFilesChangedListener([this] { changes++; });
    }
    void TearDown() override {
        RemoveFilesChangedListener(listener);
        History::TearDown();
    }
    // Selects line (unless -1), opens the edit dialog the way opener says and
    // runs edit in it.
    void Edit(HWND dlg, int line, Opener opener, const std::function<void(HWND)>& edit) {
        if (line >= 0) ClickListItem(dlg, IDC_HISTORYLIST, line);
        ASSERT_TRUE(Settle(dlg));
        script.ExpectDialog(IDD_HISTORYEDIT, [edit](HWND e) {
            editShown = e;
            edit(e);
        });
        switch (opener) {
        case BY_ADD:
            ClickButton(dlg, IDC_HISTORYADD);
            break;
        case BY_CHANGE:
            ClickButton(dlg, IDC_HISTORYCHANGE);
            break;
        case BY_DOUBLE_CLICK:
            DoubleClickListItem(dlg, IDC_HISTORYLIST, line);
            break;
        case BY_ENTER:
            PressKey(dlg, IDC_HISTORYLIST, PMKEY_RETURN);
            break;
        case BY_NOTE:
            ClickButton(dlg, IDC_HISTORYNOTE);
            break;
        }
        ASSERT_TRUE(Settle(dlg));
    }
    void ExpectRefusal(const std::string& text) { script.ExpectBox({"History", text, 0, MB_OK | MB_ERROR}); }

    int listener = 0;
    int changes = 0;
    static inline HWND editShown = 0;
};

struct WriteCase {
    const char* name;
    std::function<void(HistoryCorrects*, HWND)> steps;
    std::function<Bytes(const Fixture&)> record;  // what client.prc gains
    int line;                                     // a line of the list after it
    const char* shows;                            // that line's text ("" for none)
};

const WriteCase kWrites[] = {
    {"AddAfterTheSelectedLine",
     [](HistoryCorrects* t, HWND dlg) {
         t->Edit(dlg, 1, BY_ADD, [](HWND e) {
             EXPECT_EQ(ItemText(e, IDC_EDITDATE), "2027-01-05");  // the selected line's day and project
             EXPECT_EQ(ListSelection(e, IDC_EDITPROJECT), std::vector<int>{1});
             TypeText(e, IDC_EDITFROM, "10:00");
             TypeText(e, IDC_EDITTO, "11:15");
             TypeText(e, IDC_EDITNOTE, "call");
             PressKey(e, IDC_EDITNOTE, PMKEY_RETURN);  // Enter in a field is Ok
             Settle(e);
         });
     },
     [](const Fixture&) { return AddBytes(kBeta, kTue + 10 * H, kTue + 11 * H + 15 * M, "call", kWed10); }, 2,
     "Tue 05 Jan  10:00-11:15  1:15  Beta  call"},
    {"ChangeTheEndByTheButton",
     [](HistoryCorrects* t, HWND dlg) {
         t->Edit(dlg, 1, BY_CHANGE, [](HWND e) {
             EXPECT_EQ(ItemText(e, IDC_EDITFROM), "08:00");
             EXPECT_EQ(ItemText(e, IDC_EDITTO), "09:00");
             ReplaceText(e, IDC_EDITTO, "09:30");
             ClickButton(e, DID_OK);
             Settle(e);
         });
     },
     [](const Fixture& f) {
         return ChangeBytes(LogTarget(TuesdayOffset(f), kBeta, kTue + 8 * H), 2, 0, kTue + 9 * H + 30 * M, 0,
                            kWed10);
     },
     1, "Tue 05 Jan  08:00-09:30  1:30  Beta"},
    {"ADoubleClickOnALineIsChange",
     [](HistoryCorrects* t, HWND dlg) {
         t->Edit(dlg, 1, BY_DOUBLE_CLICK, [](HWND e) {
             ReplaceText(e, IDC_EDITFROM, "7:45");
             ClickButton(e, DID_OK);
             Settle(e);
         });
     },
     [](const Fixture& f) {
         return ChangeBytes(LogTarget(TuesdayOffset(f), kBeta, kTue + 8 * H), 1, kTue + 7 * H + 45 * M, 0, 0,
                            kWed10);
     },
     1, "Tue 05 Jan  07:45-09:00  1:15  Beta"},
    {"EnterOnALineIsChangeAndGivesTheAddedOneToAnotherProject",
     [](HistoryCorrects* t, HWND dlg) {
         t->Edit(dlg, 2, BY_ENTER, [](HWND e) {
             ClickListItem(e, IDC_EDITPROJECT, 0);
             ClickButton(e, DID_OK);
             Settle(e);
         });
     },
     [](const Fixture&) { return ChangeBytes(AddedTarget(2), 4, 0, 0, kAlpha, kWed10); }, 2,
     "Tue 05 Jan  14:00-15:00  1:00  Alpha  forgot"},
    {"ChangeTheRunningOnesStart",
     [](HistoryCorrects* t, HWND dlg) {
         t->Edit(dlg, 3, BY_CHANGE, [](HWND e) {
             EXPECT_EQ(ItemText(e, IDC_EDITTO), "");
             EXPECT_FALSE(WinIsWindowEnabled(DialogItem(e, IDC_EDITTO)));
             ReplaceText(e, IDC_EDITFROM, "08:30");
             ClickButton(e, DID_OK);
             Settle(e);
         });
     },
     [](const Fixture& f) {
         return ChangeBytes(LogTarget(RunningOffset(f), kAlpha, kMonday + 57 * H), 1,
                            kMonday + 56 * H + 30 * M, 0, 0, kWed10);
     },
     3, "Wed 06 Jan  08:30-running  1:30  Alpha"},
    {"NoteOnTheRunningOne",
     [](HistoryCorrects* t, HWND dlg) {
         t->Edit(dlg, 3, BY_NOTE, [](HWND e) {
             EXPECT_FALSE(WinIsWindowEnabled(DialogItem(e, IDC_EDITFROM)));
             EXPECT_TRUE(HasFocus(e, IDC_EDITNOTE));
             TypeText(e, IDC_EDITNOTE, "design review");
             ClickButton(e, DID_OK);
             Settle(e);
         });
     },
     [](const Fixture& f) {
         return NoteBytes(LogTarget(RunningOffset(f), kAlpha, kMonday + 57 * H), "design review", kWed10);
     },
     3, "Wed 06 Jan  09:00-running  1:00  Alpha  design review"},
    {"RemoveTheSelectedLine",
     [](HistoryCorrects*, HWND dlg) {
         ClickListItem(dlg, IDC_HISTORYLIST, 1);
         ASSERT_TRUE(Settle(dlg));
         ClickButton(dlg, IDC_HISTORYREMOVE);
         ASSERT_TRUE(Settle(dlg));
     },
     [](const Fixture& f) { return RemoveBytes(LogTarget(TuesdayOffset(f), kBeta, kTue + 8 * H), kWed10); },
     1, "Tue 05 Jan  14:00-15:00  1:00  Beta  forgot"},
    {"UndoRevertsTheLatest",
     [](HistoryCorrects*, HWND dlg) {
         ClickButton(dlg, IDC_HISTORYUNDO);
         ASSERT_TRUE(Settle(dlg));
     },
     [](const Fixture&) { return UndoBytes(2, kWed10); }, 2, "Wed 06 Jan  09:00-running  1:00  Alpha"},
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class HistoryWrites : public HistoryCorrects, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(HistoryWrites, AppendsItsOneRecordAndShowsTheWeekAgain) {
    const WriteCase& c = GetParam();
    StartOnFixture();
    Run([&](HWND dlg) {
        c.steps(this, dlg);
        std::vector<std::string> lines = ListItems(dlg, IDC_HISTORYLIST);
        ASSERT_GT(lines.size(), size_t(c.line));
        EXPECT_EQ(lines[size_t(c.line)], c.shows);
    });
    script.CheckAllSeen();
    EXPECT_EQ(Prc(), Concat({f.prc, c.record(f)}));
    EXPECT_EQ(Log(), f.log);
    EXPECT_EQ(Projects(), f.projects);
    EXPECT_EQ(changes, 1);  // the bus's Changed and the tray follow
}

INSTANTIATE_TEST_SUITE_P(EachButton, HistoryWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    int line;  // selected first (-1: none)
    Opener opener;
    const char* from;
    const char* to;
    const char* text;  // the box's
};

// Each refused in a box over the edit dialog, which stays with what was
// typed; Escape then closes it with nothing written.
const RefusalCase kRefusals[] = {
    {"AnOverlap", 1, BY_ADD, "08:30", "09:30",
     "2027-01-05 08:30:00 to 2027-01-05 09:30:00 overlaps @3 of Beta (id 20), 2027-01-05 08:00:00 to "
     "2027-01-05 "
     "09:00:00"},
    {"TheFuture", 3, BY_ADD, "09:30", "10:30",
     "2027-01-06 09:30:00 to 2027-01-06 10:30:00 lies in the future (now is 2027-01-06 10:00:00)"},
    {"PastTheRunningStart", 3, BY_ADD, "08:00", "09:30",
     "Alpha (id 10) runs since 2027-01-06 09:00:00 (@1): an interval of it must end by then"},
    {"AnEndBeforeTheStart", 1, BY_ADD, "11:00", "10:00",
     "the end 2027-01-05 10:00:00 must lie after the start 2027-01-05 11:00:00"},
    {"AStartThatIsNoTime", 1, BY_ADD, "9h", "10:00", "the date is YYYY-MM-DD and the start HH:MM"},
    {"AChangeOntoTheNextOne", 1, BY_CHANGE, "", "14:30",
     "2027-01-05 08:00:00 to 2027-01-05 14:30:00 overlaps @2 of Beta (id 20), 2027-01-05 14:00:00 to "
     "2027-01-05 "
     "15:00:00"},
    {"AChangeOfNothing", 1, BY_CHANGE, "", "", "a change needs a new start, end or project"},
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class HistoryRefuses : public HistoryCorrects, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HistoryRefuses, InABoxWithVellmorasTextAndWritesNothing) {
    const RefusalCase& c = GetParam();
    StartOnFixture();
    Run([&](HWND dlg) {
        Edit(dlg, c.line, c.opener, [this, &c](HWND e) {
            if (*c.from) ReplaceText(e, IDC_EDITFROM, c.from);
            if (*c.to) ReplaceText(e, IDC_EDITTO, c.to);
            ExpectRefusal(c.text);
            ClickButton(e, DID_OK);
            ASSERT_TRUE(Settle(e));  // the dialog stays, with what was typed
            if (*c.to) {
                EXPECT_EQ(ItemText(e, IDC_EDITTO), c.to);
            }
            PressKeyOnFocus(PMKEY_ESCAPE);
            Settle(e);
        });
        EXPECT_FALSE(WinIsWindow(0, editShown));
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST), kThisWeek);
    });
    script.CheckAllSeen();
    ExpectFilesAsTheyWere();
    EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(EachRefusal, HistoryRefuses, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Remove of the running line is refused in a box over the History itself.
TEST_F(HistoryCorrects, RemoveOfTheRunningOneIsRefused) {
    StartOnFixture();
    Run([&](HWND dlg) {
        ClickListItem(dlg, IDC_HISTORYLIST, 3);
        ASSERT_TRUE(Settle(dlg));
        ExpectRefusal("@1 of Alpha (id 10) is running: only its start may change (stop it first)");
        ClickButton(dlg, IDC_HISTORYREMOVE);
        ASSERT_TRUE(Settle(dlg));
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST), kThisWeek);
    });
    script.CheckAllSeen();
    ExpectFilesAsTheyWere();
}

// Undo twice takes back the add, then the note; a third has nothing left.
TEST_F(HistoryCorrects, UndoAgainRevertsTheOneBeforeUntilNoneIsLeft) {
    StartOnFixture();
    Run([&](HWND dlg) {
        ClickButton(dlg, IDC_HISTORYUNDO);
        ASSERT_TRUE(Settle(dlg));
        ClickButton(dlg, IDC_HISTORYUNDO);
        ASSERT_TRUE(Settle(dlg));
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST),
                  (std::vector<std::string>{"Mon 04 Jan  09:00-12:30  3:30  Alpha",
                                            "Tue 05 Jan  08:00-09:00  1:00  Beta",
                                            "Wed 06 Jan  09:00-running  1:00  Alpha"}));
        ExpectRefusal("there is no correction left to undo");
        ClickButton(dlg, IDC_HISTORYUNDO);
        ASSERT_TRUE(Settle(dlg));
    });
    script.CheckAllSeen();
    EXPECT_EQ(Prc(), Concat({f.prc, UndoBytes(2, kWed10), UndoBytes(1, kWed10)}));
    EXPECT_EQ(Log(), f.log);
    EXPECT_EQ(changes, 2);
}

// Change, Remove and Note wait for a selected line; a correction in another
// week shows that week with its line selected.
TEST_F(HistoryCorrects, AnAddInAnotherWeekShowsThatWeek) {
    StartOnFixture();
    Run([&](HWND dlg) {
        EXPECT_FALSE(WinIsWindowEnabled(DialogItem(dlg, IDC_HISTORYCHANGE)));
        EXPECT_FALSE(WinIsWindowEnabled(DialogItem(dlg, IDC_HISTORYREMOVE)));
        EXPECT_FALSE(WinIsWindowEnabled(DialogItem(dlg, IDC_HISTORYNOTE)));
        Edit(dlg, -1, BY_ADD, [](HWND e) {
            EXPECT_EQ(ItemText(e, IDC_EDITDATE), "2027-01-06");  // today, the first project
            EXPECT_EQ(ListSelection(e, IDC_EDITPROJECT), std::vector<int>{0});
            ReplaceText(e, IDC_EDITDATE, "2026-12-31");
            TypeText(e, IDC_EDITFROM, "23:00");
            TypeText(e, IDC_EDITTO, "2027-01-01 01:00");
            ClickButton(e, DID_OK);
            Settle(e);
        });
        EXPECT_EQ(ItemText(dlg, IDC_HISTORYWEEK), "Week of Mon 28 Dec 2026");
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST)[1], "Thu 31 Dec  23:00-01:00  2:00  Alpha");
        EXPECT_EQ(ListSelection(dlg, IDC_HISTORYLIST), std::vector<int>{1});
        EXPECT_TRUE(WinIsWindowEnabled(DialogItem(dlg, IDC_HISTORYREMOVE)));
    });
    script.CheckAllSeen();
    EXPECT_EQ(Prc(), Concat({f.prc, AddBytes(kAlpha, kMonday - 4 * 24 * H + 23 * H, kMonday - 3 * 24 * H + H,
                                             "", kWed10)}));
}

// The edit dialog from the keyboard: Tab walks its open controls in order,
// the labels' mnemonics lead to their fields, Escape and Alt+C (Cancel)
// close it; Note... leaves only the note and the buttons open.
TEST_F(HistoryCorrects, TheEditDialogIsWalkedByTabAndMnemonicsAndClosedByEscape) {
    StartOnFixture();
    Run([&](HWND dlg) {
        Edit(dlg, 1, BY_ADD, [](HWND e) {
            EXPECT_TRUE(HasFocus(e, IDC_EDITFROM));
            for (ULONG id : {IDC_EDITTO, IDC_EDITNOTE, ULONG(DID_OK), ULONG(DID_CANCEL), IDC_EDITPROJECT,
                             IDC_EDITDATE, IDC_EDITFROM}) {
                PressKeyOnFocus(PMKEY_TAB);
                EXPECT_TRUE(HasFocus(e, id)) << "after Tab, expected the focus on " << id;
            }
            const std::pair<char, ULONG> mnemonics[] = {{'P', IDC_EDITPROJECT},
                                                        {'D', IDC_EDITDATE},
                                                        {'T', IDC_EDITTO},
                                                        {'N', IDC_EDITNOTE},
                                                        {'F', IDC_EDITFROM}};
            for (const auto& [letter, id] : mnemonics) {
                PmInputAltKey(letter);
                EXPECT_TRUE(HasFocus(e, id)) << "after Alt+" << letter << ", expected the focus on " << id;
            }
            PressKeyOnFocus(PMKEY_ESCAPE);
            Settle(e);
        });
        EXPECT_FALSE(WinIsWindow(0, editShown));
        Edit(dlg, 3, BY_NOTE, [](HWND e) {
            EXPECT_TRUE(HasFocus(e, IDC_EDITNOTE));
            for (ULONG id : {ULONG(DID_OK), ULONG(DID_CANCEL), IDC_EDITNOTE}) {
                PressKeyOnFocus(PMKEY_TAB);
                EXPECT_TRUE(HasFocus(e, id)) << "after Tab, expected the focus on " << id;
            }
            PmInputAltKey('C');
            Settle(e);
        });
        EXPECT_FALSE(WinIsWindow(0, editShown));
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST), kThisWeek);
    });
    script.CheckAllSeen();
    ExpectFilesAsTheyWere();
}

// A write of client.prc that fails leaves it as it was and says so; the bus
// and the tray still hear of it (the file was touched).
TEST_F(HistoryCorrects, ARemoveWhoseWriteFailsSaysSoAndLeavesTheFiles) {
    StartOnFixture();
    Run([&](HWND dlg) {
        ClickListItem(dlg, IDC_HISTORYLIST, 1);
        ASSERT_TRUE(Settle(dlg));
        FailWrite();
        ExpectRefusal("the correction could not be saved: a write or sync of client.prc failed");
        ClickButton(dlg, IDC_HISTORYREMOVE);
        ASSERT_TRUE(Settle(dlg));
        EXPECT_EQ(ListItems(dlg, IDC_HISTORYLIST), kThisWeek);
    });
    script.CheckAllSeen();
    ExpectFilesAsTheyWere();
    EXPECT_EQ(changes, 1);
}

}  // namespace
