// The tray icon as a panel sees it, over a private session bus with a
// StatusNotifierWatcher of the test's own: the item registers; its tooltip,
// look and menu follow every change of the data files, whoever makes it; its
// stops write what the session bus's Stop writes; and the items that change
// files are off while a dialog is up.
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <algorithm>
#include "core/project_file.h"
#include "pm_qt.h"
#include "pm_test.h"
#include "res/client.h"
#include "res/tray_icons.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/fifo_guard.h"
#include "tray_flow.h"
#include "ui/app_state.h"
#include "ui/bus_commands.h"
#include "ui/tray_icon.h"

namespace {

constexpr uint32_t kAudit = 7, kBilling = 9;
constexpr int32_t kStarted = int32_t(TrayFlow::kNow) - 3725; // 1:02 before now

const Bytes kIdlePro = ProjectBytes("Audit", 0, kAudit) + ProjectBytes("R&D \x80 Billing", 0, kBilling);
const Bytes kIdleLog = StartEventBytes(1000, kAudit) + StopEventBytes(2000, {kAudit});
// Both running: Audit since kStarted, R&D Billing since a minute before now.
const Bytes kBothPro = ProjectBytes("Audit", 1, kAudit) + ProjectBytes("R&D \x80 Billing", 1, kBilling);
const Bytes kBothLog =
    StartEventBytes(kStarted, kAudit) + StartEventBytes(int32_t(TrayFlow::kNow) - 60, kBilling);

std::vector<uint32_t> Pixels(const TRAYLOOK& look)
{
    const ICONDEF* d = look.sizes[0];
    EXPECT_EQ(d->width, 16);
    return std::vector<uint32_t>(d->pixels, d->pixels + d->width * d->height);
}

// The picture of a look at 16 pixels, as near as a panel gets it: each
// channel within 3 of the look's own (Qt passes it through premultiplied alpha).
bool Looks(const std::vector<uint32_t>& shown, const TRAYLOOK& look)
{
    std::vector<uint32_t> want = Pixels(look);
    if (shown.size() != want.size())
        return false;
    for (size_t i = 0; i < want.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            int a = int((shown[i] >> shift) & 0xFF), b = int((want[i] >> shift) & 0xFF);
            if (a - b > 3 || b - a > 3)
                return false;
        }
    return true;
}

std::vector<std::string> Labels(const SniItem& item)
{
    std::vector<std::string> labels;
    for (const SniMenuItem& m : item.menu)
        labels.push_back(m.separator ? "--" : m.label);
    return labels;
}

// Whether a window of the program asks for attention by the ICCCM urgency
// hint (bit 8 of WM_HINTS' flags), read from the X server.
bool UrgencyHint(QWidget* w)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !w)
        return false;
    xcb_connection_t* c = x11->connection();
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->winId()), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9),
        nullptr);
    bool urgent = r && xcb_get_property_value_length(r) >= 4 &&
                  (*static_cast<const uint32_t*>(xcb_get_property_value(r)) & (1u << 8)) != 0;
    free(r);
    return urgent;
}

const SniMenuItem* Entry(const SniItem& item, const std::string& label)
{
    for (const SniMenuItem& m : item.menu)
        if (m.label == label)
            return &m;
    return nullptr;
}

class Tray : public TrayFlow {
protected:
    void SetUp() override
    {
        if (CurrentTestDesktop().display.empty() || CurrentTestDesktop().busAddress.empty())
            GTEST_SKIP() << "needs Xvfb and dbus-daemon (Qt's offscreen platform has no tray)";
        TrayFlow::SetUp();
    }
    // Clicks the menu entry of that label (it must be there).
    void Click(const SniItem& item, const std::string& label)
    {
        const SniMenuItem* m = Entry(item, label);
        ASSERT_NE(m, nullptr) << "no menu entry " << label;
        ASSERT_TRUE(PeersClickMenu(m->id));
    }
};

TEST_F(Tray, RegistersIdleWithItsMenuWhenNothingRuns)
{
    size_t before = PeersRegisteredItems().size();
    StartOn(kIdlePro, kIdleLog);
    ASSERT_TRUE(PeersWaitPumping([&] { return PeersRegisteredItems().size() == before + 1; }));
    SniItem item = ItemWhen([](const SniItem& i) { return i.found && !i.menu.empty(); });
    EXPECT_EQ(item.toolTip, "No timer running");
    EXPECT_TRUE(Looks(item.icon16, trayIdleLook));
    EXPECT_EQ(Labels(item), (std::vector<std::string>{"Stop all timers", "Timer control...", "History...", "--", "Exit"}));
    for (const SniMenuItem& m : item.menu)
        EXPECT_TRUE(m.enabled) << m.label;
}

TEST_F(Tray, ListsEachRunningProjectWithItsElapsedTimeAndAStopEntry)
{
    StartOn(kBothPro, kBothLog);
    SniItem item = ItemWhen([](const SniItem& i) { return i.menu.size() == 8; });
    EXPECT_EQ(item.toolTip, "2 timers running\nAudit: 1:02\nR&D \xe2\x82\xac Billing: 0:01");
    EXPECT_TRUE(Looks(item.icon16, trayRunningLook));
    EXPECT_FALSE(Looks(Pixels(trayRunningLook), trayIdleLook));
    EXPECT_EQ(Labels(item), (std::vector<std::string>{"Stop Audit", "Stop R&D \xe2\x82\xac Billing", "--",
                                                      "Stop all timers", "Timer control...", "History...", "--", "Exit"}));
}

// The minute runs out where the next shown time moves on: Audit's 63rd minute
// begins 55 s after kNow, Billing's 2nd 60 s after. Each update reads nothing.
TEST_F(Tray, TheRunningTimesMoveOnAtEachIntervalsOwnMinute)
{
    StartOn(kBothPro, kBothLog);
    ItemWhen([](const SniItem& i) { return i.menu.size() == 8; });
    EXPECT_EQ(PmTimerTimeout(hwndClient, TID_TRAYMINUTE), 55000u);
    struct Step {
        int after;          // seconds after kNow that the minute runs out
        const char* tip;    // the tooltip then
        ULONG nextTimeout;  // the minute's next run, in milliseconds
    } steps[] = {
        {55, "2 timers running\nAudit: 1:03\nR&D \xe2\x82\xac Billing: 0:01", 5000},
        {60, "2 timers running\nAudit: 1:03\nR&D \xe2\x82\xac Billing: 0:02", 55000},
        {115, "2 timers running\nAudit: 1:04\nR&D \xe2\x82\xac Billing: 0:02", 5000},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.after);
        DosFaultInstall();
        dosSyscalls.sysinfo = fixedUptime;
        SetNow(kNow + st.after);
        WinPostMsg(hwndClient, WM_TIMER, MPFROMSHORT(TID_TRAYMINUTE), MPVOID);
        PumpUntilIdle();
        EXPECT_EQ(DosFaultCount(DOS_READ), 0);
        EXPECT_EQ(DosFaultCount(DOS_LSEEK), 0);
        EXPECT_EQ(DosFaultCount(DOS_FSTAT), 0);
        DosFaultUninstall();
        dosSyscalls.sysinfo = fixedUptime;
        SetNow(kNow + st.after);
        EXPECT_EQ(ItemWhen([&](const SniItem& i) { return i.toolTip == st.tip; }).toolTip, st.tip);
        EXPECT_EQ(PmTimerTimeout(hwndClient, TID_TRAYMINUTE), st.nextTimeout);
    }
}

// Each way the files change moves the icon: the timer control dialog's
// commit, a Stop over the session bus, and Stop all Timers from the menu.
TEST_F(Tray, FollowsADialogsCommitABusStopAndStopAllTimers)
{
    StartOn(kIdlePro, kIdleLog);
    ItemWhen([](const SniItem& i) { return i.toolTip == "No timer running"; });

    script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) {
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 0);
        ClickButton(dlg, DID_OK);
    });
    Command(IDM_TIMERCONTROL);
    SniItem item = ItemWhen([](const SniItem& i) { return i.toolTip == "1 timer running\nAudit: 0:00"; });
    EXPECT_TRUE(Looks(item.icon16, trayRunningLook));
    EXPECT_EQ(Labels(item).front(), "Stop Audit");

    SetNow(kNow + 120);
    EXPECT_EQ(PeersCallWindowStop({kAudit}, 0), "");
    item = ItemWhen([](const SniItem& i) { return i.toolTip == "No timer running"; });
    EXPECT_TRUE(Looks(item.icon16, trayIdleLook));
    EXPECT_EQ(Labels(item).front(), "Stop all timers");

    script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) {
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 1);
        ClickButton(dlg, DID_OK);
    });
    Command(IDM_TIMERCONTROL);
    ItemWhen([](const SniItem& i) { return i.toolTip == "1 timer running\nR&D \xe2\x82\xac Billing: 0:00"; });
    script.ExpectBox({" All Timers Stopped Successfully ", "", 0, MB_OK});
    Command(IDM_STOPALL);
    item = ItemWhen([](const SniItem& i) { return i.toolTip == "No timer running"; });
    EXPECT_TRUE(Looks(item.icon16, trayIdleLook));
}

// A moved open start (the forgotten start, a correction served on the
// session bus) moves the running time shown at once; its undo moves it back.
TEST_F(Tray, AMovedOpenStartMovesTheRunningTimeAtOnce)
{
    StartOn(kBothPro, kBothLog);
    ItemWhen([](const SniItem& i) { return i.menu.size() == 8; });
    BusRequest change;
    change.method = BUSM_CHANGE;
    change.target = {1, 0, kAudit, kStarted};
    change.fields = 1;
    change.from = kStarted - 3600;
    ServeBusRequest(&change);
    EXPECT_EQ(change.error, "") << change.message;
    ItemWhen([](const SniItem& i) {
        return i.toolTip == "2 timers running\nAudit: 2:02\nR&D \xe2\x82\xac Billing: 0:01";
    });
    BusRequest undo;
    undo.method = BUSM_UNDO;
    ServeBusRequest(&undo);
    EXPECT_EQ(undo.error, "") << undo.message;
    ItemWhen([](const SniItem& i) {
        return i.toolTip == "2 timers running\nAudit: 1:02\nR&D \xe2\x82\xac Billing: 0:01";
    });
}

struct StopCase {
    const char* name;
    const char* label;
    Bytes stopEvent; // what the session bus's Stop (or StopAll) appends at kNow + 30
    Bytes projects;  // the project file after
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class TrayStops : public Tray, public ::testing::WithParamInterface<StopCase> {};

TEST_P(TrayStops, AppendExactlyTheStopEventOfTheBus)
{
    const StopCase& c = GetParam();
    StartOn(kBothPro, kBothLog);
    SniItem item = ItemWhen([](const SniItem& i) { return i.menu.size() == 8; });
    SetNow(kNow + 30);
    Click(item, c.label);
    ASSERT_TRUE(PeersWaitPumping([&] { return Log().size() > kBothLog.size(); }));
    EXPECT_EQ(Log(), kBothLog + c.stopEvent);
    EXPECT_EQ(Projects(), c.projects);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, TrayStops,
    ::testing::Values(
        StopCase{"StopOne", "Stop R&D \xe2\x82\xac Billing",
                 StopEventBytes(int32_t(TrayFlow::kNow) + 30, {kBilling}),
                 ProjectBytes("Audit", 1, kAudit) + ProjectBytes("R&D \x80 Billing", 0, kBilling)},
        StopCase{"StopAll", "Stop all timers",
                 StopEventBytes(int32_t(TrayFlow::kNow) + 30, {kAudit, kBilling}),
                 ProjectBytes("Audit", 0, kAudit) + ProjectBytes("R&D \x80 Billing", 0, kBilling)}),
    [](const auto& info) { return std::string(info.param.name); });

// While the timer control dialog is up, nothing in the menu may change the
// files (its batch would undo the change at its commit): the entries are
// off, the tooltip says why, and a click that gets through does nothing.
TEST_F(Tray, EntriesThatChangeFilesAreOffWhileADialogIsUp)
{
    StartOn(kBothPro, kBothLog);
    ItemWhen([](const SniItem& i) { return i.menu.size() == 8; });
    script.ExpectDialog(IDD_TIMERCONTROL, [this](HWND dlg) {
        // (A read takes three calls; the look may change between them.)
        SniItem item = ItemWhen([](const SniItem& i) {
            return !i.menu.empty() && !i.menu[0].enabled &&
                   i.toolTip.find("A dialog is open") != std::string::npos;
        });
        for (const char* label :
             {"Stop Audit", "Stop R&D \xe2\x82\xac Billing", "Stop all timers", "Timer control...", "History..."}) {
            const SniMenuItem* m = Entry(item, label);
            ASSERT_NE(m, nullptr) << label;
            EXPECT_FALSE(m->enabled) << label;
        }
        EXPECT_TRUE(Entry(item, "Exit")->enabled);
        EXPECT_NE(item.toolTip.find("A dialog is open in the window: finish it first"), std::string::npos)
            << item.toolTip;
        WinPostMsg(hwndClient, WM_TRAYCOMMAND, MPFROMSHORT(IDM_TRAYSTOP), MPFROMLONG(kAudit));
        WinPostMsg(hwndClient, WM_TRAYCOMMAND, MPFROMSHORT(IDM_TRAYSTOPALL), MPVOID);
        PumpUntilIdle();
        EXPECT_EQ(Log(), kBothLog);
        ClickButton(dlg, DID_CANCEL);
    });
    Command(IDM_TIMERCONTROL);
    SniItem item = ItemWhen([](const SniItem& i) {
        return !i.menu.empty() && i.menu[0].enabled &&
               i.toolTip.find("A dialog is open") == std::string::npos;
    });
    EXPECT_EQ(item.toolTip, "2 timers running\nAudit: 1:02\nR&D \xe2\x82\xac Billing: 0:01");
    EXPECT_EQ(Log(), kBothLog);
    EXPECT_EQ(Projects(), kBothPro);
}

// A message box of the window counts as a dialog: here the one that says
// Stop all Timers succeeded, shown for real until its OK is pressed.
TEST_F(Tray, EntriesThatChangeFilesAreOffWhileAMessageBoxIsUp)
{
    StartOn(kBothPro, kBothLog);
    ItemWhen([](const SniItem& i) { return i.menu.size() == 8; });
    bool pressed = false;
    PmInputSoon([&] {
        SniItem item = ItemWhen([](const SniItem& i) {
            return !i.menu.empty() && !i.menu[0].enabled &&
                   i.toolTip.find("A dialog is open") != std::string::npos;
        });
        EXPECT_EQ(Labels(item),
                  (std::vector<std::string>{"Stop all timers", "Timer control...", "History...", "--", "Exit"}));
        EXPECT_FALSE(Entry(item, "Timer control...")->enabled);
        EXPECT_FALSE(Entry(item, "History...")->enabled);
        EXPECT_TRUE(Entry(item, "Exit")->enabled);
        pressed = PmInputPressBoxButton(PmInputMessageBox(), "OK");
    });
    script.ExpectBox({" All Timers Stopped Successfully ", "", 0, MB_OK, 0}); // answer 0: shown for real
    Command(IDM_STOPALL);
    EXPECT_TRUE(pressed);
    SniItem item = ItemWhen([](const SniItem& i) { return !i.menu.empty() && i.menu[0].enabled; });
    EXPECT_EQ(item.toolTip, "No timer running");
}

// Descriptions are plain text in the tray: the tooltip and the menu carry
// them as they stand, the tooltip's first line keeps Qt (and any panel built
// on it) from taking the whole for rich text, and showing it the way Qt shows
// a tooltip opens no file. The FIFO, which the guard releases, would hang a
// reader; /dev/zero would be read until memory runs out.
struct MarkupCase {
    const char* name;
    const char* description;
    const char* shown;  // as the tray shows it, where not as it stands
    friend void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }
};

class TrayPlainText : public Tray, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(TrayPlainText, DescriptionsAreShownAsTheyStandAndOpenNothing)
{
    const MarkupCase& c = GetParam();
    StartOn(ProjectBytes(c.description, 1, kAudit), StartEventBytes(int32_t(kNow), kAudit));
    SniItem item = ItemWhen([](const SniItem& i) { return i.menu.size() == 7; });
    std::string description = c.shown ? c.shown : c.description;
    EXPECT_EQ(item.toolTip, "1 timer running\n" + description + ": 0:00");
    EXPECT_EQ(Labels(item).front(), "Stop " + description);
    QString tip = QString::fromStdString(item.toolTip);
    EXPECT_FALSE(Qt::mightBeRichText(tip));
    // As QToolTip shows it: a label that guesses the format. (The guard notes
    // whatever is still under way when its time is up: it starts here.)
    FifoGuard fifo(sandbox.here("fifo"), 10);
    ASSERT_TRUE(fifo.made());
    QLabel shown;
    shown.setText(tip);
    shown.adjustSize();
    shown.grab();
    EXPECT_FALSE(fifo.blocked()) << "the tooltip opened the FIFO";
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, TrayPlainText,
    ::testing::Values(MarkupCase{"Bold", "<b>Bold</b>", nullptr}, MarkupCase{"Entity", "&amp;", nullptr},
                      MarkupCase{"ImageOfAFile", "<img src=file:///etc/passwd>", nullptr},
                      MarkupCase{"ImageOfDevZero", "<img src=/dev/zero>", nullptr},
                      MarkupCase{"ImageOfAFifo", "<img src=fifo>", nullptr},
                      // One line each: a line break or a tab (a menu's shortcut column) is a blank.
                      MarkupCase{"LineBreakAndTab", "Line\n<b>two</b>\tcolumn", "Line <b>two</b> column"}),
    [](const auto& info) { return std::string(info.param.name); });

// On X, a call refused as Busy (a key bound to vellmora while the timer
// dialog is up) sets the dialog's urgency hint, leaves the focus where it
// was, and the hint goes once the user turns to the dialog.
TEST_F(Tray, ABusyCallSetsTheDialogsUrgencyHintUntilItIsActive)
{
    StartOn(kBothPro, kBothLog);
    ItemWhen([](const SniItem& i) { return i.menu.size() == 8; });
    bool urgent = false, focusKept = false, cleared = false;
    script.ExpectDialog(IDD_TIMERCONTROL, [&](HWND dlg) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(PmWidget(dlg)));
        QWidget terminal;
        terminal.show();
        terminal.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&terminal));
        EXPECT_FALSE(UrgencyHint(PmWidget(dlg)));
        EXPECT_EQ(PeersCallWindowStop({kAudit}, 0), "org.vellmora.Vellmora1.Error.Busy");
        urgent = UrgencyHint(PmWidget(dlg));
        focusKept = QApplication::activeWindow() == &terminal;
        terminal.hide();
        WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
        cleared = PeersWaitPumping([&] { return !UrgencyHint(PmWidget(dlg)); });
        ClickButton(dlg, DID_CANCEL);
    });
    Command(IDM_TIMERCONTROL);
    EXPECT_TRUE(urgent);
    EXPECT_TRUE(focusKept);
    EXPECT_TRUE(cleared);
    EXPECT_EQ(Log(), kBothLog);
}

TEST_F(Tray, TimerControlEntryOpensTheDialogAndALeftClickShowsTheWindow)
{
    StartOn(kIdlePro, kIdleLog);
    SniItem item = ItemWhen([](const SniItem& i) { return !i.menu.empty(); });
    bool opened = false;
    script.ExpectDialog(IDD_TIMERCONTROL, [&](HWND dlg) {
        opened = true;
        ClickButton(dlg, DID_CANCEL);
    });
    Click(item, "Timer control...");
    ASSERT_TRUE(PeersWaitPumping([&] { return opened; }));

    WinShowWindow(hwndFrame, FALSE);
    ASSERT_TRUE(PeersActivate());
    EXPECT_TRUE(PeersWaitPumping([] { return PmWidget(hwndFrame)->isVisible(); }));
}

TEST_F(Tray, HistoryEntryOpensTheHistoryDialog)
{
    StartOn(kBothPro, kBothLog);
    SniItem item = ItemWhen([](const SniItem& i) { return !i.menu.empty(); });
    bool opened = false;
    script.ExpectDialog(IDD_HISTORY, [&](HWND dlg) {
        opened = true;
        ClickButton(dlg, DID_CANCEL);
    });
    Click(item, "History...");
    ASSERT_TRUE(PeersWaitPumping([&] { return opened; }));
    EXPECT_EQ(Log(), kBothLog);
}

TEST_F(Tray, ExitEntryEndsTheProgramAsTheMenusExitDoes)
{
    StartOn(kIdlePro, kIdleLog);
    SniItem item = ItemWhen([](const SniItem& i) { return !i.menu.empty(); });
    Click(item, "Exit");
    EXPECT_TRUE(PeersWaitPumping([this] { return quitTaken; }));
    if (quitTaken)
        ShutDownNow();
}

} // namespace
