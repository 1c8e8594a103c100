// The reminder of a forgotten timer, with a notification server of the test's
// own on a private session bus: one notification per open interval that ran
// past the threshold or began before the machine's last boot (boot time set
// through the file layer's system-call table), "Stop now" writes the stop at
// the moment of the click, "Keep running" and no server write nothing.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include "core/project_file.h"
#include "res/client.h"
#include "tests/support/dialog_controls.h"
#include "tray.h"
#include "tray_flow.h"
#include "ui/app_state.h"
#include "ui/bus_commands.h"
#include "ui/files_changed.h"
#include "ui/reminder.h"
#include "ui/tray_icon.h"

namespace {

constexpr uint32_t kAudit = 7, kBilling = 9;
constexpr int32_t kNow32 = int32_t(TrayFlow::kNow);

Bytes RunningPro() { return ProjectBytes("Audit", 1, kAudit) + ProjectBytes("Billing", 0, kBilling); }
Bytes LogStartedAt(int32_t start) { return StartEventBytes(start, kAudit); }

class Reminder : public TrayFlow {
protected:
    void SetUp() override
    {
        if (CurrentTestDesktop().busAddress.empty())
            GTEST_SKIP() << "needs dbus-daemon";
        TrayFlow::SetUp();
        ASSERT_TRUE(PeersSetNotificationServer(true));
        seenBefore = PeersNotifications().size();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            PeersSetNotificationServer(false);
        TrayFlow::TearDown();
    }
    std::vector<SeenNotification> Seen()
    {
        std::vector<SeenNotification> all = PeersNotifications();
        return std::vector<SeenNotification>(all.begin() + long(seenBefore), all.end());
    }
    // Audit, running 11 hours, is reminded; "Stop now" is picked at kNow + 40
    // while the timer control dialog is up, and nothing is written under it;
    // then close(dlg) ends the dialog at kNow + 100. The log as it was before.
    Bytes StopNowUnderTheTimerDialog(const std::function<void(HWND)>& close, Pumped* ended)
    {
        const Bytes log = LogStartedAt(kNow32 - 11 * 3600);
        StartOn(RunningPro(), log);
        EXPECT_TRUE(PeersWaitPumping([&] { return Seen().size() == 1; }));
        script.ExpectDialog(IDD_TIMERCONTROL, [&](HWND dlg) {
            PumpUntilIdle();
            SetNow(kNow + 40);
            PeersInvokeAction(Seen()[0].id, "0");
            PeersWaitPumping([] { return false; }, 1);
            EXPECT_EQ(Log(), log) << "written under the dialog";
            SetNow(kNow + 100);
            close(dlg);
        });
        *ended = Command(IDM_TIMERCONTROL);
        return log;
    }
    // Minutes pass, the files change: what might notify again.
    void TimePasses(int minutes)
    {
        for (int i = 1; i <= minutes; ++i) {
            SetNow(kNow + 60 * i);
            WinPostMsg(hwndClient, WM_TIMER, MPFROMSHORT(TID_TRAYMINUTE), MPVOID);
            PumpUntilIdle();
        }
        FilesChanged();
        PeersWaitPumping([] { return false; }, 1);
    }
    size_t seenBefore = 0;
};

struct ForgottenCase {
    const char* name;
    int32_t start;    // Audit's open start
    long bootAgo;     // the machine's uptime at kNow
    const char* ini;  // CLIENT.INI, "" for none
    const char* text; // the notification's summary, "" for none
    friend void PrintTo(const ForgottenCase& c, std::ostream* os) { *os << c.name; }
};

class Forgotten : public Reminder, public ::testing::WithParamInterface<ForgottenCase> {};

TEST_P(Forgotten, NotifiesOncePerOpenInterval)
{
    const ForgottenCase& c = GetParam();
    bootAgo = c.bootAgo;
    StartOn(RunningPro(), LogStartedAt(c.start), c.ini);
    if (*c.text) {
        ASSERT_TRUE(PeersWaitPumping([&] { return !Seen().empty(); })) << "no notification";
        std::vector<SeenNotification> seen = Seen();
        EXPECT_EQ(seen[0].summary, c.text);
        EXPECT_EQ(seen[0].appName, "Vellmora");
        EXPECT_EQ(seen[0].body, ""); // most servers read the body as markup
        EXPECT_EQ(seen[0].actions, (std::vector<std::string>{"0", "Stop now", "1", "Keep running"}));
    }
    TimePasses(3);
    EXPECT_EQ(Seen().size(), *c.text ? 1u : 0u);
    EXPECT_EQ(Log(), LogStartedAt(c.start));
}

INSTANTIATE_TEST_SUITE_P(
    Timers, Forgotten,
    ::testing::Values(ForgottenCase{"PastTheThreshold", kNow32 - (10 * 3600 + 4 * 60), 30 * 86400, "",
                                    "Audit has been running since 09:29 (10:04 h)"},
                      ForgottenCase{"JustUnderTheThreshold", kNow32 - 10 * 3600 + 600, 30 * 86400, "", ""},
                      ForgottenCase{"BeforeTheLastBoot", kNow32 - 2 * 3600, 3600, "",
                                    "Audit has been running since 17:33 (2:00 h)"},
                      ForgottenCase{"OnAnotherDay", kNow32 - 2 * 86400, 86400, "",
                                    "Audit has been running since 2025-12-15 19:33 (48:00 h)"},
                      ForgottenCase{"AfterTheLastBootAndRecent", kNow32 - 2 * 3600, 3 * 3600, "", ""},
                      ForgottenCase{"ThresholdFromTheProfile", kNow32 - 2 * 3600, 30 * 86400,
                                    "[Reminder]\nHours=1\n", "Audit has been running since 17:33 (2:00 h)"},
                      ForgottenCase{"NegativeInTheProfileKeepsTenHours", kNow32 - 11 * 3600, 30 * 86400,
                                    "[Reminder]\nHours=-3\n", "Audit has been running since 08:33 (11:00 h)"},
                      ForgottenCase{"TurnedOffInTheProfile", kNow32 - 20 * 3600, 3600,
                                    "[Reminder]\nHours=0\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A start moved back past the threshold (a correction over the session bus)
// is reminded of at once, with the corrected start.
TEST_F(Reminder, AnOpenStartMovedBackPastTheThresholdIsRemindedOf)
{
    const int32_t start = kNow32 - 2 * 3600;
    StartOn(RunningPro(), LogStartedAt(start));
    TimePasses(1);
    EXPECT_TRUE(Seen().empty());
    BusRequest change;
    change.method = BUSM_CHANGE;
    change.target = {1, 0, kAudit, start};
    change.fields = 1;
    change.from = kNow32 - 11 * 3600;
    ServeBusRequest(&change);
    EXPECT_EQ(change.error, "") << change.message;
    ASSERT_TRUE(PeersWaitPumping([&] { return !Seen().empty(); })) << "no notification";
    // A minute passed above.
    EXPECT_EQ(Seen()[0].summary, "Audit has been running since 08:33 (11:01 h)");
    EXPECT_EQ(Log(), LogStartedAt(start));
}

TEST_F(Reminder, StopNowStopsTheTimerAtTheMomentOfTheClick)
{
    const Bytes log = LogStartedAt(kNow32 - 11 * 3600);
    StartOn(RunningPro(), log);
    ASSERT_TRUE(PeersWaitPumping([&] { return Seen().size() == 1; }));
    SetNow(kNow + 95); // the user clicks a while later
    PeersInvokeAction(Seen()[0].id, "0");
    ASSERT_TRUE(PeersWaitPumping([&] { return Log().size() > log.size(); }));
    EXPECT_EQ(Log(), log + StopEventBytes(kNow32 + 95, {kAudit}));
    EXPECT_EQ(Projects(), ProjectBytes("Audit", 0, kAudit) + ProjectBytes("Billing", 0, kBilling));
    // The same action again (a server that repeats itself) writes nothing more.
    PeersInvokeAction(Seen()[0].id, "0");
    PeersWaitPumping([] { return false; }, 1);
    EXPECT_EQ(Log(), log + StopEventBytes(kNow32 + 95, {kAudit}));
}

TEST_F(Reminder, KeepRunningWritesNothingAndNoReminderFollows)
{
    const Bytes log = LogStartedAt(kNow32 - 11 * 3600);
    StartOn(RunningPro(), log);
    ASSERT_TRUE(PeersWaitPumping([&] { return Seen().size() == 1; }));
    PeersInvokeAction(Seen()[0].id, "1");
    TimePasses(5);
    EXPECT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(Projects(), RunningPro());
}

// "Stop now" picked while the timer control dialog is up waits for it: the
// stop is written once the dialog has gone, at the moment of the click.
TEST_F(Reminder, StopNowDuringADialogIsWrittenAfterItAtTheClicksMoment)
{
    Pumped ended;
    const Bytes log = StopNowUnderTheTimerDialog([](HWND dlg) { WinDismissDlg(dlg, DID_CANCEL); }, &ended);
    ASSERT_TRUE(PeersWaitPumping([&] { return Log().size() > log.size(); }));
    EXPECT_EQ(Log(), log + StopEventBytes(kNow32 + 40, {kAudit}));
}

// The same under a dialog that "Done" ends: the program ends with the batch,
// and the stop picked under it is written before the files close.
TEST_F(Reminder, StopNowDuringTheTimerDialogIsWrittenWhenDoneEndsTheProgram)
{
    Pumped ended;
    const Bytes log = StopNowUnderTheTimerDialog(
        [](HWND dlg) {
            WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(IDC_DONE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        },
        &ended);
    quitTaken = ended.quit;
    EXPECT_TRUE(ended.quit) << "Done ends the program";
    ShutDownNow();
    EXPECT_EQ(Log(), log + StopEventBytes(kNow32 + 40, {kAudit})) << "the Stop now picked under the dialog";
}

TEST_F(Reminder, WithoutANotificationServerNothingHappens)
{
    ASSERT_TRUE(PeersSetNotificationServer(false));
    const Bytes log = LogStartedAt(kNow32 - 11 * 3600);
    StartOn(RunningPro(), log);
    TimePasses(3);
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(Projects(), RunningPro());
    // The window goes on as before: its commands still work.
    script.ExpectBox({" All Timers Stopped Successfully ", "", 0, MB_OK});
    Command(IDM_STOPALL);
    EXPECT_EQ(Log(), log + StopEventBytes(kNow32 + 180, {kAudit}));
}

// The notification stays only while its timer runs: whoever stops it (a
// terminal's vellmora over the bus, the tray, the timer dialog, Stop all
// Timers) or the window's end withdraws it; a change that leaves it running
// does not.
struct WithdrawCase {
    const char* name;
    std::function<void(Reminder*)> stop;
    friend void PrintTo(const WithdrawCase& c, std::ostream* os) { *os << c.name; }
};

class Withdrawn : public Reminder, public ::testing::WithParamInterface<WithdrawCase> {
public:
    using Reminder::Command;
    using Reminder::script;
    using Reminder::ShutDownNow;
    bool Closed(uint32_t id)
    {
        std::vector<uint32_t> closed = PeersClosedNotifications();
        return std::find(closed.begin(), closed.end(), id) != closed.end();
    }
};

TEST_P(Withdrawn, WhenItsTimerStopsOrTheWindowEnds)
{
    const Bytes log = LogStartedAt(kNow32 - 11 * 3600);
    StartOn(RunningPro(), log);
    ASSERT_TRUE(PeersWaitPumping([&] { return Seen().size() == 1; }));
    uint32_t id = Seen()[0].id;
    // A refused stop and a read of the files that find Audit still running.
    EXPECT_EQ(PeersCallWindowStop({kBilling}, 0), "org.vellmora.Vellmora1.Error.NotRunning");
    FilesChanged();
    PeersWaitPumping([] { return false; }, 1);
    EXPECT_FALSE(Closed(id));
    GetParam().stop(this);
    EXPECT_TRUE(PeersWaitPumping([&] { return Closed(id); })) << "the notification stayed";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Withdrawn,
    ::testing::Values(
        WithdrawCase{"BusStop", [](Reminder*) { EXPECT_EQ(PeersCallWindowStop({kAudit}, 0), ""); }},
        WithdrawCase{"TrayMenu",
                     [](Reminder*) {
                         WinPostMsg(hwndClient, WM_TRAYCOMMAND, MPFROMSHORT(IDM_TRAYSTOP), MPFROMLONG(kAudit));
                     }},
        WithdrawCase{"TimerDialog",
                     [](Reminder* r) {
                         auto* w = static_cast<Withdrawn*>(r);
                         w->script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) {
                             ClickListItem(dlg, IDC_TIMEDLIST, 0);  // Audit, the one running
                             Settle(dlg);
                             ClickButton(dlg, DID_OK);
                         });
                         w->Command(IDM_TIMERCONTROL);
                     }},
        WithdrawCase{"StopAllTimers",
                     [](Reminder* r) {
                         auto* w = static_cast<Withdrawn*>(r);
                         w->script.ExpectBox({" All Timers Stopped Successfully ", "", 0, MB_OK});
                         w->Command(IDM_STOPALL);
                     }},
        WithdrawCase{"WindowEnds", [](Reminder* r) { static_cast<Withdrawn*>(r)->ShutDownNow(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The description goes, as it stands, into the summary, which the protocol
// keeps plain text; the body, which most servers read as markup, stays empty.
TEST_F(Reminder, AMarkupDescriptionIsPlainTextInTheSummary)
{
    StartOn(ProjectBytes("<b>Bold</b> &amp; <img src=fifo>", 1, kAudit), LogStartedAt(kNow32 - 11 * 3600));
    ASSERT_TRUE(PeersWaitPumping([&] { return Seen().size() == 1; }));
    EXPECT_EQ(Seen()[0].summary, "<b>Bold</b> &amp; <img src=fifo> has been running since 08:33 (11:00 h)");
    EXPECT_EQ(Seen()[0].body, "");
}

// A server that keeps the notification after "Keep running" (a resident one):
// it is still withdrawn once the timer stops.
TEST_F(Reminder, AKeptNotificationIsWithdrawnWhenItsTimerStopsLater)
{
    const Bytes log = LogStartedAt(kNow32 - 11 * 3600);
    StartOn(RunningPro(), log);
    ASSERT_TRUE(PeersWaitPumping([&] { return Seen().size() == 1; }));
    uint32_t id = Seen()[0].id;
    PeersInvokeAction(id, "1", false);
    TimePasses(1);
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(PeersCallWindowStop({kAudit}, 0), "");
    std::vector<uint32_t> closed;
    EXPECT_TRUE(PeersWaitPumping([&] {
        closed = PeersClosedNotifications();
        return std::find(closed.begin(), closed.end(), id) != closed.end();
    })) << "the notification stayed";
}

TEST(ReminderText, SaysSinceWhenAndHowLongInHoursAndMinutes)
{
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(ReminderText("Audit", 33120, 33120 + 36240), "Audit has been running since 09:12 (10:04 h)");
    EXPECT_EQ(ReminderText("Audit", 33120, 33120 + 59), "Audit has been running since 09:12 (0:00 h)");
    EXPECT_EQ(ReminderText("Audit", 86400 + 60, 3 * 86400),
              "Audit has been running since 1970-01-02 00:01 (47:59 h)");
}

} // namespace
