// Quitting: RequestQuit while a dialog is up ends the program only after the
// dialog has been closed, closing the frame ends it like "Exit", and the
// shut-down closes the time log before the project file.
#include <gtest/gtest.h>
#include "res/client.h"
#include "res/resources.h"
#include "tests/support/close_trace.h"
#include "tests/support/ui_flow.h"
#include "ui/app_state.h"
#include "ui/startup.h"

namespace {

// A dialog of the test's own, with one push button.
constexpr ULONG TEST_DIALOG = 990;
const DLGITEMDEF testItems[] = {
    {WC_BUTTON, DID_OK, "Ok", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 10, 40, 14, CLR_NONE, CLR_NONE},
};
// The closing 1 goes with the single entry in testItems and has to change with that array.
const DLGTEMPLATEDEF testDialog = {TEST_DIALOG,
                                   "Test",
                                   FCF_TITLEBAR | FCF_DLGBORDER,
                                   FS_SCREENALIGN,
                                   20,
                                   20,
                                   120,
                                   60,
                                   437,
                                   CLR_NONE,
                                   CLR_NONE,
                                   testItems,
                                   1};

using Quitting = UiFlow;

TEST_F(Quitting, QuitInsideADialogWaitsUntilTheDialogCloses) {
    WriteFileBytes(sandbox.here("client.pro"), ProjectBytes("A", 0, 1));
    WriteFileBytes(sandbox.here("client.prd"), {});
    Start();
    // A copy, so only the dialog table differs from the program's resources. It is a local passed
    // by address, which is why clientResources is put back before the test ends.
    PMRESOURCES withDialog = clientResources;
    withDialog.dialogs = &testDialog;
    withDialog.dialogCount = 1;
    WinSetResources(&withDialog);

    script.ExpectDialog(TEST_DIALOG, [](HWND dlg) {
        // The order matters: the quit is requested first, then the marker and the button's command
        // are posted, so both still have to be handled by the dialog after the quit.
        RequestQuit();
        // Runs inside the modal loop after the quit has been taken there.
        WinPostMsg(dlg, WM_USER + 5, MPVOID, MPVOID);
        WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    // Static because a lambda can become a plain PFNWP only if it captures nothing. The separate
    // assignment below clears it again when the test is repeated in one process.
    static bool sawLateMessage;
    sawLateMessage = false;
    PFNWP proc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_USER + 5) {
            sawLateMessage = WinIsWindow(0, hwnd);
            return 0;
        }
        // The default procedure turns the posted WM_COMMAND into the dialog's end, with DID_OK as
        // the result of WinDlgBox.
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    };
    ULONG result = WinDlgBox(HWND_DESKTOP, hwndClient, proc, 0, TEST_DIALOG, nullptr);
    WinSetResources(&clientResources);
    EXPECT_EQ(result, DID_OK);
    EXPECT_TRUE(sawLateMessage) << "the dialog was ended by the quit instead of by its button";
    // The modal loop took the quit message off the queue, so the main loop sees it only if it was
    // passed on when the dialog ended.
    EXPECT_TRUE(PumpUntilIdle().quit) << "the quit taken inside the dialog was lost";
}

TEST_F(Quitting, ClosingTheFrameEndsTheProgramLikeExit) {
    WriteFileBytes(sandbox.here("client.pro"), ProjectBytes("A", 0, 1));
    WriteFileBytes(sandbox.here("client.prd"), {});
    Start();
    WinPostMsg(hwndFrame, WM_CLOSE, MPVOID, MPVOID);
    EXPECT_TRUE(PumpUntilIdle().quit);
    ShutDownNow();
    // The test wrote no CLIENT.INI itself, so its presence shows that the shut-down saved the
    // placement on this path as well.
    EXPECT_TRUE(FileExists(sandbox.here("CLIENT.INI")));
}

TEST_F(Quitting, ShutDownClosesTheTimeLogThenTheProjectFile) {
    WriteFileBytes(sandbox.here("client.pro"), ProjectBytes("A", 0, 1));
    WriteFileBytes(sandbox.here("client.prd"), {});
    Start();
    EXPECT_TRUE(Command(IDM_EXIT).quit);
    // Created after the command has been pumped, so the trace covers just the closes made by
    // ShutDownNow. Comparing the whole list checks the order and that each file is recorded once.
    CloseTrace trace;
    ShutDownNow();
    EXPECT_EQ(trace.closed(), (std::vector<std::string>{"client.prd", "client.pro"}));
}

}  // namespace
