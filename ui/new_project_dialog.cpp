// The new project dialog procedure: one case per message, then per control.
// "Ok" decides from the field's text, textEntered and startTimer what to ask
// of the main window: a new project, the timer control dialog, or a warning.
#include "ui/new_project_dialog.h"
#include "core/project_file.h"
#include "core/project_id.h"
#include "res/client.h"
#include "ui/app_state.h"

int startTimer = 1;
int textEntered = 0;

namespace {

// The focus goes to the dialog window itself; Tab leads to its controls.
void npInit(HWND hwnd) {
    WinSendDlgItemMsg(hwnd, IDC_DESCRIPTION, EM_SETTEXTLIMIT, MPFROMSHORT(DESCRIPTION_MAX), MPVOID);
    WinSendDlgItemMsg(hwnd, IDC_STARTTIMER, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    WinSetFocus(HWND_DESKTOP, hwnd);
    startTimer = 1;
}

// The first change of the text checks "New Client" (and leaves "Start Timer" alone).
void npTextChanged(HWND hwnd) {
    WinSendDlgItemMsg(hwnd, IDC_NEWCLIENT, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    startTimer = 0;
    textEntered = 1;
}

MRESULT npControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (SHORT1FROMMP(mp1)) {
    case IDC_STARTTIMER:
        startTimer = 1;
        return 0;
    case IDC_NEWCLIENT:
        startTimer = 0;
        return 0;
    case IDC_DESCRIPTION:
        if (SHORT2FROMMP(mp1) != EN_CHANGE) break;
        npTextChanged(hwnd);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// pendingRecord becomes a new, stopped, unmarked project with a fresh id.
void npPrepareRecord(const char* text) {
    pendingRecord = ProjectRecord();
    SetRecordDescription(pendingRecord, text);
    pendingRecord.projectId = NewProjectId();
}

// The decision of "Ok": a new project, the timer control dialog, or the
// warning of an entry that made no sense.
void npOk(HWND hwnd) {
    HWND field = WinWindowFromID(hwnd, IDC_DESCRIPTION);
    LONG length = WinQueryWindowTextLength(field);
    if (length > 0 && textEntered == 1 && startTimer == 0) {
        char text[DESCRIPTION_SIZE] = {};
        WinQueryWindowText(field, sizeof text, text);
        npPrepareRecord(text);
        PostProjectRequest(hwndClient, PR_APPENDPROJECT);
    } else if (length == 0 && startTimer == 1) {
        PostProjectRequest(hwndClient, PR_TIMERCONTROL);
    } else {
        PostProjectRequest(hwndClient, PR_NOENTRY);
    }
    WinDismissDlg(hwnd, DID_OK);
}

void npCommand(HWND hwnd, MPARAM mp1) {
    switch (SHORT1FROMMP(mp1)) {
    case DID_OK:
        npOk(hwnd);
        break;
    case DID_CANCEL:
        WinDismissDlg(hwnd, DID_CANCEL);
        break;
    }
}

}  // namespace

MRESULT NewProjectDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        npInit(hwnd);
        return MRFROMLONG(TRUE);
    case WM_CONTROL:
        return npControl(hwnd, msg, mp1, mp2);
    case WM_COMMAND:
        npCommand(hwnd, mp1);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
