// Shared pieces of the window layer's tests: a small dialog template and menu
// of the tests' own, procedures that record what they receive, and a fixture
// that starts the layer in a temporary directory of its own.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>
#include "pm.h"
#include "pm_qt.h"
#include "pm_test.h"

class QWidget;

// Ids of the tests' resources.
constexpr ULONG IDD_LAYERTEST = 900, IDC_SINGLELIST = 901, IDC_MULTILIST = 902, IDC_GROUP = 903,
                IDC_RADIO_A1 = 904, IDC_RADIO_A2 = 905, IDC_RADIO_B1 = 906, IDC_RADIO_B2 = 907,
                IDC_CHECK = 908, IDC_ENTRY = 909, IDC_LABEL = 910, IDC_OTHER = 911;
constexpr ULONG IDD_OFFSCREEN = 920; // a screen-aligned dialog placed beyond the screen
constexpr USHORT IDM_CONTROLS = 200, IDM_NEW = 201, IDM_EXIT = 203, IDM_HELPMENU = 920, IDM_HELPINDEX = 921;
constexpr ULONG IDR_FRAME = 10;
// Messages of the tests' procedures.
constexpr ULONG WM_TEST_FINISH = WM_USER + 7;  // dialog: run the finish step, dismiss with 77
constexpr ULONG WM_TEST_DESTROY = WM_USER + 8; // destroy the receiver inside its own handling
constexpr ULONG WM_TEST_PUMPED = WM_USER + 99;

struct PmSeen {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    bool dialog = false;
};

// One row of a table of expected messages: WM_CONTROL with its control id
// and notify code, WM_COMMAND with its command and source (CMDSRC_*), any
// other message alone. Printed as "WM_CONTROL 901 5" on a mismatch.
struct PmMsg {
    ULONG msg;
    USHORT a = 0;
    USHORT b = 0;
    bool operator==(const PmMsg&) const = default;
};
void PrintTo(const PmMsg& m, std::ostream* os);

class PmLayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A main frame with the tests' menu, accelerators and icon, shown.
    HWND MakeFrame();
    // Runs dialog 900 owned by the client (or the desktop); steps run once the
    // dialog is up, before its loop.
    ULONG RunDialog(const std::function<void(HWND)>& steps, PVOID params = nullptr, ULONG id = IDD_LAYERTEST);
    // Dispatches everything queued so far; true when a WM_QUIT was among it.
    bool Pump();
    // The messages msg seen by the tests' procedures, in order.
    std::vector<PmSeen> Seen(ULONG msg) const;
    // The messages of msgs seen by the tests' procedures, in order, as text to
    // compare with a table: "WM_COMMAND client 203 menu; WM_CLOSE client; ".
    // The receiver is "client" (client_), "dialog" or "window"; WM_COMMAND
    // adds the command and its source, WM_CONTROL the id and the code.
    std::string SeenTrace(std::initializer_list<ULONG> msgs) const;
    // The messages of msgs seen by the tests' procedures, in order, as rows
    // to compare whole with a table of PmMsg.
    std::vector<PmMsg> SeenMessages(std::initializer_list<ULONG> msgs) const;
    QWidget* Item(HWND dlg, ULONG id) const { return PmWidget(WinWindowFromID(dlg, id)); }

    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND frame_ = 0;
    HWND client_ = 0;
    std::string dir_;
};

extern std::vector<PmSeen> pmSeen;
// Called by the dialog procedure on WM_TEST_FINISH before it dismisses.
extern std::function<void(HWND)> pmFinish;
// Value the client returns for WM_CREATE (non-zero refuses the window).
extern MRESULT pmCreateAnswer;
MRESULT PmTestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
