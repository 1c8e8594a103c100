// The main window procedure: one case per message, then per command. The
// client area shows nothing; the window exists for its menu. Every failure
// the user must learn of is a message box with the exact texts below.
#include <cstdlib>
#include <string>
#include "core/data_file_search.h"
#include "core/data_files.h"
#include "core/delete_marked.h"
#include "core/project_file.h"
#include "core/stop_all.h"
#include "help.h"
#include "report/viewer.h"
#include "res/client.h"
#include "ui/app_state.h"
#include "ui/bus_commands.h"
#include "ui/files_changed.h"
#include "ui/history_dialog.h"
#include "ui/main_window.h"
#include "ui/new_project_dialog.h"
#include "ui/product_info_dialog.h"
#include "ui/stop_failed_box.h"
#include "ui/summary_command.h"
#include "ui/timer_control_dialog.h"
#include "ui/tray_icon.h"
#include "tray.h"

namespace {

constexpr ULONG OPEN_EXISTING_ONLY = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW;
constexpr const char* PRODUCT_NOTICE =
    "Vellmora " VELLMORA_VERSION ": a time tracker for one user. Press F1 for help.";

ULONG mwBox(HWND owner, const char* text, const char* caption, ULONG id, ULONG style) {
    return WinMessageBox(HWND_DESKTOP, owner, text, caption, id, style);
}

void mwPostCommand(HWND hwnd, USHORT cmd) {
    WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

// A help menu command: the message to the help instance, if there is one.
void mwHelp(ULONG msg) {
    if (hwndHelpInstance) WinSendMsg(hwndHelpInstance, msg, MPVOID, MPVOID);
}

// A data file that cannot be made beside the executable: the box, then the
// process ends with exitCode whatever the box answered (running on without
// the data files would leave every command without its files).
[[noreturn]] void mwInvalidPath(HWND hwnd, int exitCode) {
    mwBox(hwnd, "", "Invalid Path/Filename !!!!", 0, MB_OK | MB_ERROR);
    CloseDataFiles();
    std::exit(exitCode);
}

// Finds and opens both data files: along PATH when client.pro is in the
// current directory, else beside the program's own file (first use here).
void mwOpenDataFiles(HWND hwnd) {
    if (DosQueryPathExists(PROJECT_FILE_NAME) == NO_ERROR) {
        DataFilePaths found = FindDataFiles();
        dataFiles.projectFile = OpenDataFile(found.projectFile, OPEN_EXISTING_ONLY);
        if (!dataFiles.projectFile) RequestQuit();
        dataFiles.timeLog = OpenDataFile(found.timeLog, OPEN_EXISTING_ONLY);
        dataFiles.projectFilePath = found.projectFile;
        dataFiles.timeLogPath = found.timeLog;
        if (!dataFiles.timeLog) {
            mwBox(HWND_DESKTOP, "Terminating Program... Missing Client.prd ", " Vellmora", 0, MB_OK);
            RequestQuit();
        }
        return;
    }
    // A program that is not found gives empty names, which fail to open:
    // exit code 1 for the project file, 2 for the log.
    if (int failed = OpenFirstUseDataFiles(DataFilesBesideProgram())) mwInvalidPath(hwnd, failed);
    mwPostCommand(hwnd, IDM_NEWPROJECT);
}

void mwTimerControl(HWND hwnd) {
    if (RefreshProjectFileSize() != 0) {
        PostProjectRequest(hwnd, PR_TIMERCONTROL);
        return;
    }
    if (mwBox(hwnd, "", " You Must Have A Least One Project ", PANEL_TIMERCONTROL,
              MB_OK | MB_ERROR | MB_HELP) == MBID_OK)
        mwPostCommand(hwnd, IDM_NEWPROJECT);
}

void mwStopAll(HWND hwnd) {
    int failed = StopAllTimers();
    FilesChanged();
    if (failed == 0)
        mwBox(hwnd, "", " All Timers Stopped Successfully ", 0, MB_OK);
    else
        ShowStopAllFailed(hwnd);
}

void mwDeleteMarked(HWND hwnd) {
    bool failed = false;
    int held = DeleteMarkedProjects(&failed);
    FilesChanged();
    if (failed)
        mwBox(hwnd, "The marked projects could not be deleted", " Delete Marked ", 0, MB_OK | MB_ERROR);
    else if (held != 0)
        mwBox(hwnd, "", " Records Deleted Successfully ", 0, MB_OK);
    else
        mwBox(hwnd, "", " None Marked", 0, MB_OK);
}

MRESULT mwCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (SHORT1FROMMP(mp1)) {
    case IDM_NEWPROJECT:
        WinDlgBox(HWND_DESKTOP, hwnd, NewProjectDlgProc, 0, IDD_NEWPROJECT, nullptr);
        return 0;
    case IDM_TIMERCONTROL:
        mwTimerControl(hwnd);
        return 0;
    case IDM_EXIT:
        RequestQuit();
        return 0;
    case IDM_STOPALL:
        mwStopAll(hwnd);
        return 0;
    case IDM_DELETEMARKED:
        mwDeleteMarked(hwnd);
        return 0;
    case IDM_SUMMARY:
        SummaryCommand(hwnd);
        return 0;
    case IDM_VIEWSUMMARY:
        ViewSummaryCommand();
        return 0;
    case IDM_PRODUCTINFO:
        WinDlgBox(HWND_DESKTOP, hwnd, ProductInfoDlgProc, 0, IDD_PRODUCTINFO, nullptr);
        return 0;
    case IDM_HISTORY:
        WinDlgBox(HWND_DESKTOP, hwnd, HistoryDlgProc, 0, IDD_HISTORY, nullptr);
        return 0;
    case IDM_HELPINDEX:
        mwHelp(HM_HELP_INDEX);
        return 0;
    case IDM_GENERALHELP:
        mwHelp(HM_EXT_HELP);
        return 0;
    case IDM_USINGHELP:
        mwHelp(HM_DISPLAY_HELP);  // mp1 0: the help on using help
        return 0;
    case IDM_KEYSHELP:
        mwHelp(HM_KEYS_HELP);
        return 0;
    case IDM_PRODUCTNOTICE:
        mwBox(hwnd, PRODUCT_NOTICE, " Vellmora", 0, MB_OK | MB_INFORMATION);
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// PR_NOENTRY: the dialog's input made no sense. PR_APPENDPROJECT: append
// pendingRecord first; it and PR_TIMERCONTROL then open the timer control dialog.
MRESULT mwProjectRequest(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    if (LONGFROMMP(mp1) == PR_NOENTRY.mp1) {
        ULONG answer = mwBox(hwnd, "", " Possible You Have Made Not Made An Entry ", PANEL_NEWPROJECT,
                             MB_OK | MB_ERROR | MB_HELP);
        return MRFROMLONG(answer == MBID_OK ? 1 : 0);
    }
    LONG code = LONGFROMMP(mp2);
    if (code == PR_APPENDPROJECT.mp2) {
        uint8_t record[RECORD_SIZE];
        EncodeProjectRecord(pendingRecord, record);
        int failed = AppendProjectRecord(record);
        FilesChanged();
        if (failed != 0) {
            mwBox(hwnd, "The new project could not be saved", " Vellmora", 0, MB_OK | MB_ERROR);
            return 0;
        }
    }
    if (code == PR_APPENDPROJECT.mp2 || code == PR_TIMERCONTROL.mp2) {
        RefreshProjectFileSize();
        WinDlgBox(HWND_DESKTOP, hwnd, TimerControlDlgProc, 0, IDD_TIMERCONTROL, nullptr);
    }
    return 0;
}

void mwPaint(HWND hwnd) {
    RECTL update{};
    HPS hps = WinBeginPaint(hwnd, 0, &update);
    WinFillRect(hps, &update, SYSCLR_WINDOW);
    WinEndPaint(hps);
}

}  // namespace

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        mwOpenDataFiles(hwnd);
        return 0;
    case WM_COMMAND:
        return mwCommand(hwnd, msg, mp1, mp2);
    case WM_PROJECTREQUEST:
        return mwProjectRequest(hwnd, mp1, mp2);
    case WM_BUSREQUEST:
        ServeBusRequest(static_cast<BusRequest*>(PVOIDFROMMP(mp1)));
        return 0;
    case WM_PAINT:
        mwPaint(hwnd);
        return 0;
    case WM_ERASEBACKGROUND:
        return MRFROMLONG(TRUE);
    case HM_QUERY_KEYS_HELP:
        return MRFROMLONG(PANEL_KEYS);
    case WM_TRAYACTIVATE:
    case WM_TRAYCOMMAND:
    case WM_NOTIFYACTION:
    case WM_MODALCHANGED:
    case WM_TRAYREFRESH:
    case WM_TIMER:
        return TrayMessage(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
        CloseDataFiles();
        EndViewer();
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
