// Start-up and shut-down of the window mode. The client's WM_CREATE opens
// the data files inside WinCreateStdWindow, and may end the process there
// (exit codes 1 and 2); RequestQuit is handed to core before that can happen.
#include "core/data_files.h"
#include "core/quit.h"
#include "dos.h"
#include "help.h"
#include "res/client.h"
#include "res/resources.h"
#include "ui/app_state.h"
#include "ui/bus_commands.h"
#include "ui/help_hook.h"
#include "ui/main_window.h"
#include "ui/placement.h"
#include "ui/startup.h"
#include "ui/startup_check.h"
#include "ui/tray_icon.h"

namespace {

constexpr const char* CLIENT_CLASS = "MyClass";
constexpr ULONG FRAME_FLAGS = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                              FCF_MAXBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON |
                              FCF_ACCELTABLE;  // 0xCC3F
static_assert(FRAME_FLAGS == 0xCC3F);
constexpr ULONG HELPINIT_SIZE = 44;

void suEndQueue() {
    WinDestroyMsgQueue(hmqMain);
    WinTerminate(habMain);
    hmqMain = 0;
    habMain = 0;
}

// Makes the help instance; without a help library the user is told once.
void suCreateHelp() {
    HELPINIT init{};
    init.cb = HELPINIT_SIZE;
    init.ulReturnCode = 0;
    init.pszTutorialName = nullptr;
    init.phtHelpTable = HelpTableFromResource(ID_HELPTABLE);
    init.hmodHelpTableModule = 0;
    init.hmodAccelActionBarModule = 0;
    init.idAccelTable = 0;
    init.idActionBar = 0;
    init.pszHelpWindowTitle = "Vellmora Help";
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = "client.hlp";
    hwndHelpInstance = WinCreateHelpInstance(habMain, &init);
    if (!hwndHelpInstance) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "HELP is not AVAILABLE see READ.ME!", "", 0,
                      MB_OK | MB_INFORMATION | MB_MOVEABLE);
    } else if (init.ulReturnCode != 0) {
        WinDestroyHelpInstance(hwndHelpInstance);
        hwndHelpInstance = 0;
    } else {
        WinAssociateHelpInstance(hwndHelpInstance, hwndFrame);
    }
}

}  // namespace

int StartUp() {
    programStartTime = DosTimeNow();
    // The window mode is client.exe's, though vellmora-window's file runs it.
    PmSetProgramName("client.exe");
    habMain = WinInitialize(0);
    hmqMain = WinCreateMsgQueue(habMain, 0);
    SetQuitFunction(RequestQuit);
    WinSetResources(&clientResources);
    if (!WinRegisterClass(habMain, CLIENT_CLASS, MainWindowProc, CS_SIZEREDRAW, 0)) {
        suEndQueue();
        return 1;
    }
    ULONG flags = FRAME_FLAGS;
    HWND client = 0;
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, CLIENT_CLASS, "Vellmora", WS_VISIBLE, 0,
                                   ID_WINDOW, &client);
    hwndClient = client;
    if (!hwndFrame) {
        // No frame: nothing could ever end the loop, so end here.
        CloseDataFiles();
        suEndQueue();
        return 1;
    }
    // Nothing serves a change before the files are fit to be written.
    if (!CheckDataFilesAtStartUp(hwndFrame)) {
        WinDestroyWindow(hwndFrame);
        hwndFrame = 0;
        hwndClient = 0;
        CloseDataFiles();
        suEndQueue();
        return 1;
    }
    OpenBusService();
    RestorePlacement(hwndFrame);
    suCreateHelp();
    WinSetHook(habMain, hmqMain, HK_HELP, HelpHook, 0);
    TrayStart(hwndClient);
    return 0;
}

void RunMessageLoop() {
    QMSG qmsg{};
    while (WinGetMsg(habMain, &qmsg, 0, 0, 0)) WinDispatchMsg(habMain, &qmsg);
}

int ShutDown() {
    CloseBusService();
    SavePlacement(hwndFrame);
    TrayEnd();
    WinReleaseHook(habMain, hmqMain, HK_HELP, HelpHook, 0);
    if (hwndHelpInstance) {
        WinAssociateHelpInstance(0, hwndFrame);
        WinDestroyHelpInstance(hwndHelpInstance);
        hwndHelpInstance = 0;
    }
    WinDestroyWindow(hwndFrame);
    hwndFrame = 0;
    hwndClient = 0;
    suEndQueue();
    return 0;
}

int RunWindowMode() {
    int rc = StartUp();
    if (rc != 0) return rc;
    RunMessageLoop();
    return ShutDown();
}
