// The tests' resources and recording procedures, the fixture, and main(),
// which runs every test headless unless a platform is asked for.
#include "pm_test_support.h"
#include <algorithm>
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Stands between the tests and the window layer: two window procedures append each message to the
// shared log pmSeen before acting on it, and the fixture filters that log into copies, text or
// rows for comparison. SetUp clears the log, starts the layer and registers the resource tables
// and the client class, so it has to succeed before a frame or dialog is made. MakeFrame fills
// client_, which RunDialog then uses as owner and SeenTrace uses to name receivers. Dialog steps
// run through a modal hook, while Pump drains the posted messages.
std::vector<PmSeen> pmSeen;
std::function<void(HWND)> pmFinish;
MRESULT pmCreateAnswer = 0;

namespace {

// WS_GROUP on B1 starts a second radio group, so A1/A2 and B1/B2 are chosen independently; the
// check box's WS_GROUP ends that second group.
const DLGITEMDEF layerItems[] = {
    {WC_LISTBOX, IDC_SINGLELIST, "", WS_VISIBLE | WS_TABSTOP, 8, 100, 120, 50, CLR_NONE, CLR_NONE},
    {WC_LISTBOX, IDC_MULTILIST, "", WS_VISIBLE | WS_TABSTOP | LS_MULTIPLESEL, 136, 100, 120, 50, CLR_NONE,
     CLR_NONE},
    {WC_BUTTON, DID_OK, "~Ok", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 8, 8, 50, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 64, 8, 50, 14, CLR_NONE,
     CLR_NONE},
    {WC_BUTTON, IDC_OTHER, "Other", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 120, 8, 50, 14, CLR_NONE,
     CLR_NONE},
    {WC_STATIC, IDC_GROUP, "Period", WS_VISIBLE | WS_GROUP | SS_GROUPBOX, 8, 40, 120, 54, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_RADIO_A1, "A1", WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 12, 74, 50, 10, CLR_NONE,
     CLR_NONE},
    {WC_BUTTON, IDC_RADIO_A2, "A2", WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 12, 62, 50, 10, CLR_NONE,
     CLR_NONE},
    {WC_BUTTON, IDC_RADIO_B1, "B1", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 136, 74, 50, 10,
     CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_RADIO_B2, "B2", WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 136, 62, 50, 10, CLR_NONE,
     CLR_NONE},
    {WC_BUTTON, IDC_CHECK, "Mark", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 136, 48, 80, 10,
     0xFF0000, CLR_NONE},
    {WC_ENTRYFIELD, IDC_ENTRY, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 180, 30, 80, 7,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_LABEL, "Label", WS_VISIBLE | SS_TEXT | DT_LEFT, 180, 160, 60, 8, 0x3232C8, CLR_NONE},
};
const DLGITEMDEF offItems[] = {
    {WC_BUTTON, DID_OK, "Ok", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 8, 8, 40, 14, CLR_NONE, CLR_NONE},
};
// The first dialog computes its item count from the array, but offItems has a literal 1 that must
// change if an item is added.
const DLGTEMPLATEDEF dialogs[] = {
    {IDD_LAYERTEST, "Layer Test", FCF_TITLEBAR | FCF_DLGBORDER, FS_SCREENALIGN, 20, 10, 270, 180, 437,
     CLR_NONE, CLR_NONE, layerItems, USHORT(sizeof layerItems / sizeof layerItems[0])},
    {IDD_OFFSCREEN, "Far Away", FCF_TITLEBAR | FCF_DLGBORDER, FS_SCREENALIGN, 30000, 30000, 100, 60, 437,
     CLR_NONE, 0xFFFF32, offItems, 1},
};

const MENUITEMDEF controlsItems[] = {
    {MIS_TEXT, IDM_NEW, "~NewProject", nullptr, 0},
    {MIS_SEPARATOR, 0, nullptr, nullptr, 0},
    {MIS_TEXT, IDM_EXIT, "E~xit", nullptr, 0},
};
const MENUITEMDEF helpItems[] = {{MIS_TEXT, IDM_HELPINDEX, "Help ~index...", nullptr, 0}};
// The last number of each row is the length of its submenu array, written by hand: controlsItems
// has 3 entries, with the separator counted.
const MENUITEMDEF barItems[] = {
    {MIS_SUBMENU, IDM_CONTROLS, "~Controls", controlsItems, 3},
    {MIS_SUBMENU, IDM_HELPMENU, "~Help", helpItems, 1},
};
const MENUDEF menus[] = {{IDR_FRAME, barItems, 2}};
const ACCELDEF accels[] = {{AF_CHAR | AF_ALT, 'C', IDM_CONTROLS},
                           {AF_CHAR | AF_ALT, 'N', IDM_NEW},
                           {AF_CHAR | AF_ALT, 'x', IDM_EXIT}};
const ACCELTABLEDEF accelTables[] = {{IDR_FRAME, 437, accels, 3}};
const uint32_t iconPixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
const ICONDEF icons[] = {{IDR_FRAME, 2, 2, iconPixels}};
// Each table is followed by its length, and the two absent tables are null with 0. Static storage
// keeps the address given to WinSetResources valid for the whole run.
const PMRESOURCES resources = {menus, 1, accelTables, 1, dialogs, 2, icons, 1, nullptr, 0, nullptr, 0};

MRESULT testClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Recorded before the switch, so a message whose handling destroys the window still leaves its
    // entry.
    pmSeen.push_back({hwnd, msg, mp1, mp2});
    switch (msg) {
    case WM_CREATE:
        return pmCreateAnswer;
    case WM_DESTROY:
        WinDestroyWindow(hwnd); // asking again from WM_DESTROY changes nothing
        return 0;
    case WM_TEST_DESTROY:
        WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
        // Still usable while its own message is handled: calls fail, nothing breaks.
        EXPECT_FALSE(WinIsWindow(0, hwnd));
        EXPECT_EQ(WinQueryWindowTextLength(hwnd), 0);
        return 0;
    case WM_PAINT: {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinFillRect(hps, &r, SYSCLR_WINDOW);
        WinEndPaint(hps);
        return 0;
    }
    case WM_ERASEBACKGROUND:
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

MRESULT PmTestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    pmSeen.push_back({hwnd, msg, mp1, mp2, true});
    switch (msg) {
    case WM_TEST_FINISH:
        // Calling an empty std::function would throw, and SetUp leaves pmFinish empty unless a
        // test sets it.
        if (pmFinish)
            pmFinish(hwnd);
        WinDismissDlg(hwnd, 77);
        return 0;
    case WM_TEST_DESTROY:
        WinDestroyWindow(hwnd);
        EXPECT_FALSE(WinIsWindow(0, hwnd));
        // A send to an item of the destroyed dialog has to come back with a null result while this
        // procedure is still running.
        EXPECT_EQ(WinSendDlgItemMsg(hwnd, IDC_SINGLELIST, LM_QUERYITEMCOUNT, 0, 0), nullptr);
        return 0;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

void PmLayerTest::SetUp()
{
    char tmpl[] = "/tmp/pm-layer-XXXXXX";
    // mkdtemp replaces the X's in place, so the template must be a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The directory starts empty, so a program looked up through PATH is found only if the test
    // puts one there.
    setenv("PATH", dir_.c_str(), 1);
    // These globals outlive a test, so they are reset before any window of the next one can read
    // or add to them.
    pmSeen.clear();
    pmFinish = nullptr;
    pmCreateAnswer = 0;
    hab_ = WinInitialize(0);
    ASSERT_NE(hab_, 0u);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
    WinSetResources(&resources);
    ASSERT_TRUE(WinRegisterClass(hab_, "LayerClient", testClientProc, CS_SIZEREDRAW, 0));
}

// Undoes SetUp in reverse: window before queue, queue before the layer itself. A test that
// destroys the frame itself can zero frame_ to skip that step.
void PmLayerTest::TearDown()
{
    PmSetModalHook(nullptr);
    if (frame_)
        WinDestroyWindow(frame_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    std::filesystem::remove_all(dir_);
}

HWND PmLayerTest::MakeFrame()
{
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
               FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
    // The one id IDR_FRAME selects the menu, the accelerator table and the icon, which are all
    // registered under 10.
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "LayerClient", "Layer Frame", WS_VISIBLE, 0, IDR_FRAME,
                                &client_);
    // EXPECT is used because an ASSERT cannot return from a function with a result.
    EXPECT_NE(frame_, 0u);
    WinShowWindow(frame_, TRUE);
    return frame_;
}

ULONG PmLayerTest::RunDialog(const std::function<void(HWND)>& steps, PVOID params, ULONG id)
{
    // WinDlgBox returns only after the dialog ends, so the steps must be handed over beforehand
    // through this hook.
    PmSetModalHook([steps, id](const PmModalStart& s) -> ULONG {
        // Message boxes and dialogs with another id, such as ones opened by the steps, pass
        // through without running the steps again.
        if (!s.messageBox && s.id == id && steps) {
            QWidget* w = PmWidget(s.hwnd);
            EXPECT_TRUE(w && QTest::qWaitForWindowExposed(w));
            steps(s.hwnd);
        }
        return 0;
    });
    ULONG r = WinDlgBox(HWND_DESKTOP, client_ ? client_ : HWND_DESKTOP, PmTestDlgProc, 0, id, params);
    // Steps often capture a test's locals by reference, so the hook must not outlive this call.
    PmSetModalHook(nullptr);
    return r;
}

// Posts a marker behind the queued messages and dispatches until it appears. Whatever the handlers
// post meanwhile lands behind the marker and waits for the next call. The marker itself is not
// dispatched, so it never enters pmSeen.
bool PmLayerTest::Pump()
{
    bool quit = false;
    WinPostQueueMsg(hmq_, WM_TEST_PUMPED, 0, 0);
    QMSG q;
    for (;;) {
        // A false result means WM_QUIT; the loop goes on so that the marker is still taken off the
        // queue.
        if (!WinGetMsg(hab_, &q, 0, 0, 0)) {
            quit = true;
            continue;
        }
        if (q.msg == WM_TEST_PUMPED)
            return quit;
        WinDispatchMsg(hab_, &q);
    }
}

// Returns a copy, so a caller can loop over it while further messages grow pmSeen.
std::vector<PmSeen> PmLayerTest::Seen(ULONG msg) const
{
    std::vector<PmSeen> out;
    for (const PmSeen& s : pmSeen)
        if (s.msg == msg)
            out.push_back(s);
    return out;
}

// A WM_CONTROL to a dialog with 901 in the low half of mp1 and 5 in the high half gives
// "WM_CONTROL dialog 901 5; ". A message without an entry in names appears as its decimal number.
std::string PmLayerTest::SeenTrace(std::initializer_list<ULONG> msgs) const
{
    struct Name {
        ULONG msg;
        const char* text;
    };
    static const Name names[] = {{WM_COMMAND, "WM_COMMAND"}, {WM_CONTROL, "WM_CONTROL"},
                                 {WM_CLOSE, "WM_CLOSE"},     {WM_CREATE, "WM_CREATE"},
                                 {WM_DESTROY, "WM_DESTROY"}, {WM_INITDLG, "WM_INITDLG"}};
    static const char* const sources[] = {"other", "button", "menu", "accel"};
    std::string out;
    for (const PmSeen& s : pmSeen) {
        if (std::find(msgs.begin(), msgs.end(), s.msg) == msgs.end())
            continue;
        std::string name = std::to_string(s.msg);
        for (const Name& n : names)
            if (n.msg == s.msg)
                name = n.text;
        // The test for a non-zero client_ keeps a message with window 0 from being called "client"
        // before a frame exists. Names are settled at call time: once client_ is zeroed, earlier
        // client messages read "window".
        out += name + (s.hwnd == client_ && client_ ? " client" : s.dialog ? " dialog" : " window");
        if (s.msg == WM_COMMAND) {
            USHORT src = SHORT1FROMMP(s.mp2);
            // Sources 0 to 3 index the name table; a larger one is printed as its number.
            out += " " + std::to_string(SHORT1FROMMP(s.mp1)) + " " +
                   (src < 4 ? sources[src] : std::to_string(src));
        } else if (s.msg == WM_CONTROL) {
            out += " " + std::to_string(SHORT1FROMMP(s.mp1)) + " " + std::to_string(SHORT2FROMMP(s.mp1));
        }
        out += "; ";
    }
    return out;
}

std::vector<PmMsg> PmLayerTest::SeenMessages(std::initializer_list<ULONG> msgs) const
{
    std::vector<PmMsg> out;
    for (const PmSeen& s : pmSeen) {
        if (std::find(msgs.begin(), msgs.end(), s.msg) == msgs.end())
            continue;
        // The second value comes from the high half of mp1 for WM_CONTROL but from the low half of
        // mp2 for WM_COMMAND. Other messages keep a and b at 0, so an expected row needs only the
        // message.
        if (s.msg == WM_CONTROL || s.msg == WM_COMMAND)
            out.push_back({s.msg, SHORT1FROMMP(s.mp1),
                           s.msg == WM_CONTROL ? SHORT2FROMMP(s.mp1) : SHORT1FROMMP(s.mp2)});
        else
            out.push_back({s.msg});
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of PmMsg.
void PrintTo(const PmMsg& m, std::ostream* os)
{
    const char* name = m.msg == WM_CONTROL ? "WM_CONTROL" : m.msg == WM_COMMAND ? "WM_COMMAND" : nullptr;
    if (name)
        *os << name << " " << m.a << " " << m.b;
    else
        *os << "message " << m.msg;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Headless unless a platform is asked for; Qt's own files go to a
    // temporary home, never the user's.
    setenv("QT_QPA_PLATFORM", getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    char home[] = "/tmp/pm-layer-home-XXXXXX";
    if (mkdtemp(home)) {
        setenv("HOME", home, 1);
        setenv("XDG_RUNTIME_DIR", home, 1);
        chmod(home, 0700);
    }
    // The result is held so that the temporary home can be removed before returning it.
    int rc = RUN_ALL_TESTS();
    std::filesystem::remove_all(home);
    return rc;
}
