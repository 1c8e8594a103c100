// The timer control dialog driven with real input: starting by double-click
// and by Enter (a single click does nothing), stopping through the timed
// list, "Ok", "Done" and "Cancel", marks and their redraw, and the box of a
// commit that could not be saved. Checked on both files byte for byte.
#include <functional>
#include "core/project_file.h"
#include "res/client.h"
#include "tests/ui/dialog_flow.h"

namespace {

const ExpectedBox kNotSaved{" Case Time Managment ", "The timer changes could not be saved", 0,
                            MB_OK | MB_ERROR};
// Every test starts from this one-record log, so an expected log is these bytes followed by
// whatever the commit appended. Old bytes are compared too, which shows that a commit leaves
// earlier events alone.
const Bytes kOldLog = StartEventBytes(500, 1);

class TimerControl : public DialogFlow {
protected:
    // Opens the dialog through the menu command and runs steps in it.
    Pumped Run(const std::function<void(HWND)>& steps) {
        // The steps have to be registered before the command is sent, because they run while the
        // dialog is up, inside Command. By the time Run returns the dialog has ended, so callers
        // check the files and the quit flag afterwards.
        script.ExpectDialog(IDD_TIMERCONTROL, steps);
        return Command(IDM_TIMERCONTROL);
    }
};

struct StartCase {
    const char* name;
    std::function<void(HWND)> act;
    // The value is a list index, not a project id: the test gives index 0 the id 1 and index 1 the
    // id 2.
    int started;  // the entry started (0 "Alpha", 1 "Beta"), or -1

    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

const StartCase kStartCases[] = {
    {"DoubleClick", [](HWND dlg) { DoubleClickListItem(dlg, IDC_PROJECTLIST, 1); }, 1},
    {"Enter",
     [](HWND dlg) {
         // The click only puts the list on "Beta"; the SingleClick case below shows that it starts
         // nothing by itself. The start expected here therefore comes from Enter.
         ClickListItem(dlg, IDC_PROJECTLIST, 1);
         PressKey(dlg, IDC_PROJECTLIST, PMKEY_RETURN);
     },
     1},
    // Tab from "Ok" over "Cancel" into the list: the entry the keyboard
    // stands on is the one Enter starts, with or without a move first.
    {"TabThenEnter",
     [](HWND dlg) {
         PressKeyOnFocus(PMKEY_TAB);
         PressKeyOnFocus(PMKEY_TAB);
         EXPECT_TRUE(HasFocus(dlg, IDC_PROJECTLIST));
         PressKeyOnFocus(PMKEY_RETURN);
     },
     0},
    {"TabDownEnter",
     [](HWND) {
         // Two Tabs reach the list on entry 0, and Down moves to entry 1, so "Beta" is expected
         // here where the case above expects "Alpha".
         PressKeyOnFocus(PMKEY_TAB);
         PressKeyOnFocus(PMKEY_TAB);
         PressKeyOnFocus(PMKEY_DOWN);
         PressKeyOnFocus(PMKEY_RETURN);
     },
     1},
    {"SingleClick", [](HWND dlg) { ClickListItem(dlg, IDC_PROJECTLIST, 1); }, -1},
};

class StartByInput : public TimerControl, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartByInput, StartsTheTimerOnlyOnDoubleClickOrEnter) {
    const StartCase& c = GetParam();
    // The arguments after the name are the running flag, the id that log events refer to, and an
    // optional mark flag, which is left out here.
    const Bytes projects = Concat({ProjectBytes("Alpha", 0, 1), ProjectBytes("Beta", 0, 2)});
    StartOn(projects, kOldLog);
    // Declared outside the steps because the list can only be read while the dialog exists, while
    // the comparison is made after it has closed.
    std::vector<std::string> timed;
    Pumped p = Run([&](HWND dlg) {
        EXPECT_EQ(ListItems(dlg, IDC_PROJECTLIST), (std::vector<std::string>{"Alpha", "Beta"}));
        c.act(dlg);
        Settle(dlg);
        timed = ListItems(dlg, IDC_TIMEDLIST);
        // Every case leaves through "Ok", so the unchanged files of the SingleClick case mean that
        // there was nothing to commit, not that a change was thrown away.
        ClickButton(dlg, DID_OK);
    });
    EXPECT_FALSE(p.quit);
    if (c.started >= 0) {
        const char* names[] = {"Alpha", "Beta"};
        EXPECT_EQ(timed, std::vector<std::string>{names[c.started]});
        // For started = 1 the log gains one start event for id 2, and below only "Beta" has its
        // running flag set, since c.started == 0 gives 0 and c.started == 1 gives 1.
        EXPECT_EQ(Log(), Concat({kOldLog, StartEventBytes(kNow, uint32_t(c.started + 1))}));
        EXPECT_EQ(Projects(), Concat({ProjectBytes("Alpha", c.started == 0, 1),
                                      ProjectBytes("Beta", c.started == 1, 2)}));
    } else {
        EXPECT_TRUE(timed.empty());
        EXPECT_EQ(Log(), kOldLog);
        EXPECT_EQ(Projects(), projects);
    }
}

// The case name becomes part of the test name, so it must be unique within the table and made of
// letters, digits or underscores; googletest rejects blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Inputs, StartByInput, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "Beta" is not running, so the timed list has fewer entries than the project list and the two
// indexes differ. Entry 1 of the timed list is "Gamma" with id 3; an index taken over from the
// project list would hit "Beta" instead.
TEST_F(TimerControl, OkStopsTheProjectsSelectedInTheTimedList) {
    StartOn(Concat({ProjectBytes("Alpha", 1, 1), ProjectBytes("Beta", 0, 2), ProjectBytes("Gamma", 1, 3)}),
            kOldLog);
    Pumped p = Run([](HWND dlg) {
        EXPECT_EQ(ListItems(dlg, IDC_TIMEDLIST), (std::vector<std::string>{"Alpha", "Gamma"}));
        ClickListItem(dlg, IDC_TIMEDLIST, 1);
        Settle(dlg);
        EXPECT_EQ(ListSelection(dlg, IDC_TIMEDLIST), std::vector<int>{1});
        ClickButton(dlg, DID_OK);
    });
    EXPECT_FALSE(p.quit);
    EXPECT_EQ(Log(), Concat({kOldLog, StopEventBytes(kNow, {3})}));
    EXPECT_EQ(Projects(),
              Concat({ProjectBytes("Alpha", 1, 1), ProjectBytes("Beta", 0, 2), ProjectBytes("Gamma", 0, 3)}));
}

// Space toggles entries of the multiple-selection list: both selected, then
// the first taken back out.
TEST_F(TimerControl, SpaceTogglesEntriesOfTheTimedList) {
    StartOn(Concat({ProjectBytes("Alpha", 1, 1), ProjectBytes("Beta", 1, 2)}), kOldLog);
    Run([](HWND dlg) {
        PressKey(dlg, IDC_TIMEDLIST, PMKEY_SPACE);
        // The cursor moves without changing the selection: Space selects entry 0, Down and Space
        // add entry 1, giving {0, 1}, then Up and Space drop entry 0, leaving {1}. Only "Beta", id
        // 2, is stopped.
        PressKeyOnFocus(PMKEY_DOWN);
        PressKeyOnFocus(PMKEY_SPACE);
        EXPECT_EQ(ListSelection(dlg, IDC_TIMEDLIST), (std::vector<int>{0, 1}));
        PressKeyOnFocus(PMKEY_UP);
        PressKeyOnFocus(PMKEY_SPACE);
        EXPECT_EQ(ListSelection(dlg, IDC_TIMEDLIST), std::vector<int>{1});
        ClickButton(dlg, DID_OK);
    });
    EXPECT_EQ(Log(), Concat({kOldLog, StopEventBytes(kNow, {2})}));
}

// One commit carries a start and a stop. "Beta" is started in the dialog and "Alpha", entry 0 of
// the timed list, is selected for stopping. The log must hold the start before the stop, both
// stamped kNow, and the quit flag sets this apart from "Ok".
TEST_F(TimerControl, DoneCommitsThenEndsTheProgram) {
    StartOn(Concat({ProjectBytes("Alpha", 1, 1), ProjectBytes("Beta", 0, 2)}), kOldLog);
    Pumped p = Run([](HWND dlg) {
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 1);
        Settle(dlg);
        ClickListItem(dlg, IDC_TIMEDLIST, 0);
        ClickButton(dlg, IDC_DONE);
    });
    EXPECT_TRUE(p.quit);
    EXPECT_EQ(Log(), Concat({kOldLog, StartEventBytes(kNow, 2), StopEventBytes(kNow, {1})}));
    EXPECT_EQ(Projects(), Concat({ProjectBytes("Alpha", 0, 1), ProjectBytes("Beta", 1, 2)}));
}

struct CancelCase {
    const char* name;
    std::function<void(HWND)> cancel;
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

const CancelCase kCancelCases[] = {
    {"CancelButton", [](HWND dlg) { ClickButton(dlg, DID_CANCEL); }},
    {"EscapeInTheProjectList", [](HWND dlg) { PressKey(dlg, IDC_PROJECTLIST, PMKEY_ESCAPE); }},
    {"EscapeOnTheCheckBox", [](HWND dlg) { PressKey(dlg, IDC_MARKBOX, PMKEY_ESCAPE); }},
};

class CancelByInput : public TimerControl, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelByInput, LeavesBothFilesByteForByte) {
    // "Gamma" is already running and "Delta" is there to be marked, so the dialog holds pending
    // starts, a pending mark and a selection in the timed list when it is cancelled.
    const Bytes projects = Concat({ProjectBytes("Alpha", 0, 1), ProjectBytes("Beta", 0, 2),
                                   ProjectBytes("Gamma", 1, 3), ProjectBytes("Delta", 0, 4)});
    StartOn(projects, kOldLog);
    Pumped p = Run([&](HWND dlg) {
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 0);
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 1);
        Settle(dlg);
        ClickButton(dlg, IDC_MARKBOX);
        Settle(dlg);
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 3);
        ClickListItem(dlg, IDC_TIMEDLIST, 0);
        Settle(dlg);
        // Proves that the mark change really took hold in the dialog. Without such a check the
        // test would also pass if the input had been ignored and there was nothing to discard.
        EXPECT_EQ(ListItems(dlg, IDC_PROJECTLIST)[3], "~Delta");
        GetParam().cancel(dlg);
    });
    EXPECT_FALSE(p.quit);
    EXPECT_EQ(Projects(), projects);
    EXPECT_EQ(Log(), kOldLog);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CancelByInput, ::testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerControl, MarkedProjectCannotBeStarted) {
    // The fourth argument sets the mark on "Alpha", which the list shows as a leading "~".
    // Double-clicking that entry must leave the timed list empty, and "Ok" must then write nothing
    // new.
    const Bytes projects = Concat({ProjectBytes("Alpha", 0, 1, 1), ProjectBytes("Beta", 0, 2)});
    StartOn(projects, kOldLog);
    Run([](HWND dlg) {
        EXPECT_EQ(ListItems(dlg, IDC_PROJECTLIST), (std::vector<std::string>{"~Alpha", "Beta"}));
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 0);
        Settle(dlg);
        EXPECT_TRUE(ListItems(dlg, IDC_TIMEDLIST).empty());
        ClickButton(dlg, DID_OK);
    });
    EXPECT_EQ(Projects(), projects);
    EXPECT_EQ(Log(), kOldLog);
}

// The check box (clicked, or toggled with Space) turns the next activation
// into a mark toggle and is cleared by it; the entry redraws from the new
// mark, also for a description that itself begins with "~".
TEST_F(TimerControl, MarkModeTogglesTheMarkAndRedrawsTheEntry) {
    StartOn(
        Concat({ProjectBytes("Alpha", 0, 1), ProjectBytes("~draft", 0, 2, 1), ProjectBytes("~memo", 0, 3)}),
        kOldLog);
    Run([](HWND dlg) {
        // The list puts one "~" before a marked description and nothing before an unmarked one.
        // Marked "~draft" therefore reads "~~draft", while unmarked "~memo" looks marked but is
        // not, so the mark can't be told from the first character.
        EXPECT_EQ(ListItems(dlg, IDC_PROJECTLIST), (std::vector<std::string>{"Alpha", "~~draft", "~memo"}));
        EXPECT_FALSE(IsChecked(dlg, IDC_MARKBOX));
        ClickButton(dlg, IDC_MARKBOX);
        Settle(dlg);
        EXPECT_TRUE(IsChecked(dlg, IDC_MARKBOX));
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 0);
        Settle(dlg);
        EXPECT_FALSE(IsChecked(dlg, IDC_MARKBOX)) << "a toggle clears the check box";
        PressKey(dlg, IDC_MARKBOX, PMKEY_SPACE);
        Settle(dlg);
        EXPECT_TRUE(IsChecked(dlg, IDC_MARKBOX));
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 1);
        Settle(dlg);
        // The previous toggle cleared the box, so it has to be set again for each entry; otherwise
        // the next double-click would start "~memo" instead of marking it.
        ClickButton(dlg, IDC_MARKBOX);
        Settle(dlg);
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 2);
        Settle(dlg);
        EXPECT_EQ(ListItems(dlg, IDC_PROJECTLIST), (std::vector<std::string>{"~Alpha", "~draft", "~~memo"}));
        EXPECT_TRUE(ListItems(dlg, IDC_TIMEDLIST).empty());
        ClickButton(dlg, DID_OK);
    });
    // The marks end up as on, off, on, and the descriptions keep their own "~". Marking adds no
    // event, so the log stays as it was.
    EXPECT_EQ(Projects(), Concat({ProjectBytes("Alpha", 0, 1, 1), ProjectBytes("~draft", 0, 2),
                                  ProjectBytes("~memo", 0, 3, 1)}));
    EXPECT_EQ(Log(), kOldLog);
}

struct CommitFailureCase {
    const char* name;
    ULONG button;
    bool quits;
    friend void PrintTo(const CommitFailureCase& c, std::ostream* os) { *os << c.name; }
};

class CommitFailure : public TimerControl, public ::testing::WithParamInterface<CommitFailureCase> {};

// The log append fails: the box says so, the dialog ends as it would have
// ("Done" still ends the program), and neither file holds half a change.
TEST_P(CommitFailure, ShowsTheBoxAndEndsTheDialogAsItWouldHave) {
    const CommitFailureCase& c = GetParam();
    const Bytes projects = Concat({ProjectBytes("Alpha", 0, 1), ProjectBytes("Beta", 0, 2)});
    StartOn(projects, kOldLog);
    // Run is not used here because it sends the command at once, and the message box has to be
    // scripted as well before the command goes out.
    script.ExpectDialog(IDD_TIMERCONTROL, [&](HWND dlg) {
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 0);
        Settle(dlg);
        // The fault is armed only after the start has been entered, right before the button, so
        // that it meets the writes of the commit.
        FailWrite();
        ClickButton(dlg, c.button);
    });
    script.ExpectBox(kNotSaved);
    Pumped p = Command(IDM_TIMERCONTROL);
    EXPECT_EQ(p.quit, c.quits);
    // The project file must not show "Alpha" as running when its start event never reached the
    // log.
    EXPECT_EQ(Projects(), projects);
    EXPECT_EQ(Log(), kOldLog);
    // After "Done" the program has ended, so only the "Ok" case can open the dialog again.
    if (!c.quits) {
        // The program goes on: the same start can be made again.
        DosFaultReset();
        script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) {
            DoubleClickListItem(dlg, IDC_PROJECTLIST, 0);
            ClickButton(dlg, DID_OK);
        });
        Command(IDM_TIMERCONTROL);
        // Exactly one start event follows the old log, so the failed attempt left no partial
        // record behind and the retry did not write the start twice.
        EXPECT_EQ(Log(), Concat({kOldLog, StartEventBytes(kNow, 1)}));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, CommitFailure,
                         ::testing::Values(CommitFailureCase{"Ok", DID_OK, false},
                                           CommitFailureCase{"Done", IDC_DONE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
