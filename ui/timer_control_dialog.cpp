// The timer control dialog procedure: a thin adapter that binds the timer
// batch to the project list (501), the timed list (502) and the mark check
// box (506). Each list operation of the batch is one list box message.
#include "ui/timer_control_dialog.h"
#include <string>
#include "core/project_file.h"
#include "core/timer_batch.h"
#include "res/client.h"
#include "ui/files_changed.h"

namespace {

MRESULT tcSend(HWND dlg, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinSendDlgItemMsg(dlg, id, msg, mp1, mp2);
}

void tcAppend(HWND dlg, ULONG list, const std::string& text) {
    tcSend(dlg, list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
}

std::string tcItemText(HWND dlg, int index) {
    char text[DESCRIPTION_SIZE] = {};
    tcSend(dlg, IDC_PROJECTLIST, LM_QUERYITEMTEXT, MPFROM2SHORT(index, DESCRIPTION_SIZE), MPFROMP(text));
    return text;
}

// The selected entry of list after the one given (-1: from the first), or -1.
int tcNextSelected(HWND dlg, ULONG list, int after) {
    SHORT from = after < 0 ? LIT_FIRST : SHORT(after);
    SHORT found = SHORT(SHORT1FROMMR(tcSend(dlg, list, LM_QUERYSELECTION, MPFROMSHORT(from), MPVOID)));
    return found == LIT_NONE ? -1 : found;
}

BatchLists tcLists(HWND dlg) {
    BatchLists l;
    l.appendProject = [dlg](const std::string& t) { tcAppend(dlg, IDC_PROJECTLIST, t); };
    l.projectText = [dlg](int i) { return tcItemText(dlg, i); };
    l.setProjectText = [dlg](int i, const std::string& t) {
        tcSend(dlg, IDC_PROJECTLIST, LM_SETITEMTEXT, MPFROMSHORT(i), MPFROMP(t.c_str()));
    };
    l.projectCount = [dlg] {
        return int(LONGFROMMR(tcSend(dlg, IDC_PROJECTLIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
    };
    l.appendTimed = [dlg](const std::string& t) { tcAppend(dlg, IDC_TIMEDLIST, t); };
    l.nextSelectedTimed = [dlg](int after) { return tcNextSelected(dlg, IDC_TIMEDLIST, after); };
    l.clearMarkBox = [dlg] { tcSend(dlg, IDC_MARKBOX, BM_SETCHECK, MPFROMSHORT(0), MPVOID); };
    return l;
}

void tcSetMarkMode(HWND dlg) {
    SetMarkMode(SHORT1FROMMR(tcSend(dlg, IDC_MARKBOX, BM_QUERYCHECK, MPVOID, MPVOID)));
}

void tcActivate(HWND dlg) { Activate(tcNextSelected(dlg, IDC_PROJECTLIST, -1)); }

// "Ok" or "Done": a commit that could not be saved is told; the dialog ends
// as it would have, and "Done" still ends the program.
void tcCommit(HWND dlg, bool quit) {
    int failed = CommitBatch(quit);
    FilesChanged();
    if (failed != 0)
        WinMessageBox(HWND_DESKTOP, dlg, "The timer changes could not be saved", " Case Time Managment ", 0,
                      MB_OK | MB_ERROR);
}

MRESULT tcControl(HWND dlg, MPARAM mp1) {
    switch (SHORT1FROMMP(mp1)) {
    case IDC_MARKBOX:
        tcSetMarkMode(dlg);
        return 0;
    case IDC_PROJECTLIST:
        if (SHORT2FROMMP(mp1) == LN_ENTER) tcActivate(dlg);
        return 0;
    case IDC_TIMEDLIST:  // its selection is read at commit
        return MRFROMLONG(TRUE);
    default:
        return 0;
    }
}

void tcCommand(HWND dlg, MPARAM mp1) {
    switch (SHORT1FROMMP(mp1)) {
    case IDC_DONE:
        tcCommit(dlg, true);
        break;
    case DID_OK:
        tcCommit(dlg, false);
        break;
    case DID_CANCEL:
        CancelBatch();
        break;
    }
}

}  // namespace

MRESULT TimerControlDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        OpenBatch(tcLists(hwnd));
        return MRFROMLONG(FALSE);
    case WM_CONTROL:
        return tcControl(hwnd, mp1);
    case WM_COMMAND:
        tcCommand(hwnd, mp1);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:  // a batch never outlives its dialog
        CancelBatch();
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
