// The summary period dialog procedure: one case per message, then per id.
// While it is open the dialog keeps the request and its own copy of the
// project file; list entry i is record i of that copy, so "Ok" maps the
// selection back to ids in list order.
#include "ui/summary_dialog.h"
#include <cstdint>
#include "core/data_files.h"
#include "core/project_file.h"
#include "report/intervals.h"
#include "res/client.h"
#include "ui/app_state.h"

namespace {

// How far back each period button reaches, in seconds.
constexpr int64_t WEEK_BACK = 605800;      // 7 days and 1000 seconds, as the program has always counted
constexpr int64_t MONTH_BACK = 2423200;    // four such weeks
constexpr int64_t QUARTER_BACK = 7862400;  // 91 days

// The open dialog's state (the dialog is modal: one at a time).
struct SdState {
    SummaryRequest* request = nullptr;
    DosBuffer copy;     // the project file as the dialog opened
    ULONG records = 0;  // whole records in the copy, at most projectFileSize / 64
};
SdState sdState;

void sdInit(HWND hwnd, MPARAM mp2) {
    sdState = SdState{};
    sdState.request = static_cast<SummaryRequest*>(PVOIDFROMMP(mp2));
    sdState.copy = ReadWholeFile(dataFiles.projectFile);
    ULONG bytes =
        sdState.copy.size < dataFiles.projectFileSize ? sdState.copy.size : dataFiles.projectFileSize;
    sdState.records = bytes / RECORD_SIZE;
    for (ULONG i = 0; i < sdState.records; i++) {
        std::string text = RecordDescription(sdState.copy.get() + size_t(i) * RECORD_SIZE);
        WinSendDlgItemMsg(hwnd, IDC_SUMMARYLIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
    }
}

// Stores the ids of the selected entries, in list order, and dismisses with 1.
void sdOk(HWND hwnd) {
    ULONG count = 0;
    LONG entries = LONGFROMMR(WinSendDlgItemMsg(hwnd, IDC_SUMMARYLIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    SHORT found = LIT_FIRST;
    for (LONG k = 0; k < entries; k++) {
        found = SHORT(SHORT1FROMMR(
            WinSendDlgItemMsg(hwnd, IDC_SUMMARYLIST, LM_QUERYSELECTION, MPFROMSHORT(found), MPVOID)));
        if (found == LIT_NONE) break;
        if (found < 0 || ULONG(found) >= sdState.records) continue;
        if (sdState.request && sdState.request->selectedIds)
            sdState.request->selectedIds[count++] =
                RecordId(sdState.copy.get() + size_t(found) * RECORD_SIZE);
    }
    if (sdState.request) sdState.request->count = count;
    sdState = SdState{};
    WinDismissDlg(hwnd, 1);
}

void sdCancel(HWND hwnd) {
    sdState = SdState{};
    WinDismissDlg(hwnd, 0);
}

MRESULT sdCommand(HWND hwnd, MPARAM mp1) {
    switch (SHORT1FROMMP(mp1)) {
    case DID_OK:
        sdOk(hwnd);
        return 0;
    case DID_CANCEL:
        sdCancel(hwnd);
        return 0;
    default:
        return 0;
    }
}

}  // namespace

LONG PeriodStartFor(ULONG buttonId) {
    int64_t back = 0;
    switch (buttonId) {
    case IDC_WEEK:
        back = WEEK_BACK;
        break;
    case IDC_MONTH:
        back = MONTH_BACK;
        break;
    case IDC_QUARTER:
        back = QUARTER_BACK;
        break;
    default:
        return 0;  // IDC_EARLIEST: everything
    }
    // In 64 bits: a start time near the bottom of the 32-bit range must not wrap.
    int64_t start = int64_t(programStartTime) - back;
    return start < INT32_MIN ? INT32_MIN : LONG(start);
}

MRESULT SummaryDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        sdInit(hwnd, mp2);
        return MRFROMLONG(FALSE);
    case WM_CONTROL:
        switch (SHORT1FROMMP(mp1)) {
        case IDC_WEEK:
        case IDC_MONTH:
        case IDC_QUARTER:
        case IDC_EARLIEST:
            periodStart = PeriodStartFor(SHORT1FROMMP(mp1));
            break;
        }
        return 0;
    case WM_COMMAND:
        return sdCommand(hwnd, mp1);
    case WM_DESTROY:  // however the dialog ends, its copy goes with it
        sdState = SdState{};
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
