// The History dialog procedure: one case per message, then per id. The
// dialog holds what it read at its opening (the project list and the
// corrected intervals) and the week shown; the chart's window paints the
// week from here (HistoryChartData). Each correction button goes through
// core/correction_ops.h (Add..., Change... and Note... by the edit dialog);
// after a correction is written the files are read again and the week shown
// anew, the corrected line selected.
#include "ui/history_dialog.h"
#include <algorithm>
#include <memory>
#include "core/correction_ops.h"
#include "core/local_week.h"
#include "dos.h"
#include "res/client.h"
#include "ui/app_state.h"
#include "ui/files_changed.h"
#include "ui/history_chart_window.h"
#include "ui/history_edit_dialog.h"
#include "ui/history_files.h"
#include "ui/history_week.h"

namespace {

// The chart's place in the dialog, in dialog units from its bottom left.
constexpr LONG CHART_X = 6, CHART_Y = 130, CHART_CX = 388, CHART_CY = 120;
constexpr int64_t MINUTE = 60;

// The open dialog's state (the dialog is modal: one at a time).
struct HdState {
    HistoryFiles files;
    int64_t weekStart = 0;
    int64_t now = 0;  // the moment the week was last gathered at
    HistoryWeek week;
    HistoryChartData chart;
    HWND chartWindow = 0;
};
std::unique_ptr<HdState> hd;

// Makes the chart window at its place, first in the Tab order.
HWND hdMakeChart(HWND hwnd) {
    RegisterHistoryChartClass(habMain);
    POINTL p[2] = {{CHART_X, CHART_Y}, {CHART_CX, CHART_CY}};
    WinMapDlgPoints(hwnd, p, 2, TRUE);
    return WinCreateWindow(hwnd, HISTORY_CHART_CLASS, "", WS_VISIBLE | WS_TABSTOP, p[0].x, p[0].y, p[1].x, p[1].y,
                           hwnd, HWND_TOP, IDC_HISTORYCHART, nullptr, nullptr);
}

// Until the next minute of a running line's hours; a minute when none runs.
ULONG hdNextMinuteMs() {
    int64_t wait = MINUTE;
    for (size_t k : hd->week.intervals) {
        const CorrectedInterval& i = hd->files.corrected.intervals[k];
        if (i.running && hd->now >= i.start) wait = std::min(wait, MINUTE - (hd->now - i.start) % MINUTE);
    }
    return ULONG(wait * 1000);
}

// The line selected in the list, or -1.
int hdSelectedLine(HWND hwnd) {
    SHORT sel = SHORT(SHORT1FROMMR(
        WinSendDlgItemMsg(hwnd, IDC_HISTORYLIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    return sel < 0 || size_t(sel) >= hd->week.intervals.size() ? -1 : sel;
}

// The interval of the selected line, or null.
const CorrectedInterval* hdSelected(HWND hwnd) {
    int line = hdSelectedLine(hwnd);
    return line < 0 ? nullptr : &hd->files.corrected.intervals[hd->week.intervals[size_t(line)]];
}

// Change..., Remove and Note... act on the selected line: greyed without one.
void hdEnableForSelection(HWND hwnd) {
    bool any = hdSelectedLine(hwnd) >= 0;
    for (ULONG id : {IDC_HISTORYCHANGE, IDC_HISTORYREMOVE, IDC_HISTORYNOTE})
        WinEnableWindow(WinWindowFromID(hwnd, id), any);
}

// Gathers the week at now and shows it: the title, the list (refilled, or
// only its texts when the same lines stay, so the selection stays), the
// chart, and Next only while the next week has begun.
void hdShowWeek(HWND hwnd, bool refill) {
    hd->now = DosTimeNow();
    hd->week = GatherWeek(hd->files.corrected, hd->weekStart, hd->now, hd->files.projects);
    WinSetWindowText(WinWindowFromID(hwnd, IDC_HISTORYWEEK), HistoryWeekTitle(hd->week).c_str());
    if (refill) WinSendDlgItemMsg(hwnd, IDC_HISTORYLIST, LM_DELETEALL, MPVOID, MPVOID);
    for (size_t line = 0; line < hd->week.intervals.size(); line++) {
        const CorrectedInterval& i = hd->files.corrected.intervals[hd->week.intervals[line]];
        std::string text = HistoryLineText(hd->files.corrected, i, hd->now, hd->files.projects);
        if (refill)
            WinSendDlgItemMsg(hwnd, IDC_HISTORYLIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
        else
            WinSendDlgItemMsg(hwnd, IDC_HISTORYLIST, LM_SETITEMTEXT, MPFROMSHORT(line), MPFROMP(text.c_str()));
    }
    hd->chart = HistoryChartData{&hd->week, &hd->files.projects};
    SetHistoryChart(hd->chartWindow, &hd->chart);
    WinEnableWindow(WinWindowFromID(hwnd, IDC_HISTORYNEXT), hd->week.days[WEEK_DAYS] <= hd->now);
    WinStartTimer(habMain, hwnd, TID_HISTORYMINUTE, hdNextMinuteMs());
    hdEnableForSelection(hwnd);
}

void hdInit(HWND hwnd) {
    hd = std::make_unique<HdState>();
    hd->files = ReadHistoryFiles();
    hd->weekStart = LocalWeekStart(DosTimeNow());
    hd->chartWindow = hdMakeChart(hwnd);
    hdShowWeek(hwnd, true);
}

void hdMoveWeek(HWND hwnd, int weeks) {
    if (weeks < 0)
        hd->weekStart = LocalWeekStart(hd->weekStart - 1);
    else
        hd->weekStart = hd->week.days[WEEK_DAYS];
    hdShowWeek(hwnd, true);
}

// Each minute: the same week again, with the running line's hours moved on.
void hdMinute(HWND hwnd) {
    size_t lines = hd->week.intervals.size();
    HistoryWeek next = GatherWeek(hd->files.corrected, hd->weekStart, DosTimeNow(), hd->files.projects);
    hdShowWeek(hwnd, next.intervals != hd->week.intervals || lines != next.intervals.size());
}

// After a correction: the files again, the week of the corrected interval
// (that of the line it was on when it has left the week) and its line selected.
void hdReload(HWND hwnd, const IntervalName& acted) {
    hd->files = ReadHistoryFiles();
    const int64_t at = FindNamed(hd->files.corrected, acted);
    hdShowWeek(hwnd, true);
    if (at >= 0 && std::find(hd->week.intervals.begin(), hd->week.intervals.end(), size_t(at)) ==
                       hd->week.intervals.end()) {
        hd->weekStart = LocalWeekStart(hd->files.corrected.intervals[size_t(at)].start);
        hdShowWeek(hwnd, true);
    }
    for (size_t line = 0; at >= 0 && line < hd->week.intervals.size(); line++)
        if (hd->week.intervals[line] == size_t(at))
            WinSendDlgItemMsg(hwnd, IDC_HISTORYLIST, LM_SELECTITEM, MPFROMSHORT(line), MPFROMSHORT(TRUE));
    hdEnableForSelection(hwnd);
}

// Shows a refusal, or reads the files again after a write; a write that
// failed may have touched client.prc, so the bus and the tray hear of it too.
void hdOutcome(HWND hwnd, const CorrectionOpResult& r) {
    if (r.error == COP_OK || r.error == COP_WRITE_FAILED) FilesChanged();
    if (r.error != COP_OK) {
        HistoryRefusalBox(hwnd, CorrectionOpErrorText(r, HistoryProjectUtf8(hd->files.projects, r.check.projectId)));
        return;
    }
    hdReload(hwnd, r.target);
}

// The edit dialog for use on interval i; the files again when it wrote.
void hdEdit(HWND hwnd, HistoryEditUse use, const CorrectedInterval& i) {
    HistoryEditRequest request;
    request.use = use;
    request.projects = &hd->files.projects;
    request.interval = i;
    request.note = std::string(NoteOf(hd->files.corrected, i));
    if (HistoryEditBox(hwnd, &request) == DID_OK) hdReload(hwnd, request.written);
}

// Add...: preset with the selected line's project and day, else the first
// project on today (or the shown week's Monday when today lies elsewhere).
void hdAdd(HWND hwnd) {
    CorrectedInterval preset;
    if (const CorrectedInterval* i = hdSelected(hwnd)) {
        preset.projectId = i->projectId;
        preset.start = i->start;
    } else {
        preset.projectId = hd->files.projects.empty() ? 0 : hd->files.projects[0].id;
        preset.start = int32_t(hd->week.today >= 0 ? hd->now : hd->week.days[0]);
    }
    HistoryEditRequest request;
    request.use = HE_ADD;
    request.projects = &hd->files.projects;
    request.interval = preset;
    if (HistoryEditBox(hwnd, &request) == DID_OK) hdReload(hwnd, request.written);
}

void hdChange(HWND hwnd) {
    if (const CorrectedInterval* i = hdSelected(hwnd)) hdEdit(hwnd, HE_CHANGE, *i);
}

void hdNote(HWND hwnd) {
    if (const CorrectedInterval* i = hdSelected(hwnd)) hdEdit(hwnd, HE_NOTE, *i);
}

void hdRemove(HWND hwnd) {
    if (const CorrectedInterval* i = hdSelected(hwnd)) hdOutcome(hwnd, RemoveInterval(i->name));
}

void hdUndo(HWND hwnd) { hdOutcome(hwnd, UndoCorrection()); }

void hdEnd(HWND hwnd) {
    WinStopTimer(habMain, hwnd, TID_HISTORYMINUTE);
    if (hd && hd->chartWindow) SetHistoryChart(hd->chartWindow, nullptr);
    hd.reset();
}

MRESULT hdCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (SHORT1FROMMP(mp1)) {
    case IDC_HISTORYPREV:
        hdMoveWeek(hwnd, -1);
        return 0;
    case IDC_HISTORYNEXT:
        hdMoveWeek(hwnd, 1);
        return 0;
    case IDC_HISTORYADD:
        hdAdd(hwnd);
        return 0;
    case IDC_HISTORYCHANGE:
        hdChange(hwnd);
        return 0;
    case IDC_HISTORYREMOVE:
        hdRemove(hwnd);
        return 0;
    case IDC_HISTORYNOTE:
        hdNote(hwnd);
        return 0;
    case IDC_HISTORYUNDO:
        hdUndo(hwnd);
        return 0;
    case DID_CANCEL:  // Close, Escape
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return 0;
    }
}

}  // namespace

MRESULT HistoryDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        hdInit(hwnd);
        return MRFROMLONG(FALSE);
    case WM_COMMAND:
        return hdCommand(hwnd, msg, mp1, mp2);
    case WM_CONTROL:  // a double-click or Enter on a line is Change
        if (SHORT1FROMMP(mp1) == IDC_HISTORYLIST && SHORT2FROMMP(mp1) == LN_ENTER) hdChange(hwnd);
        if (SHORT1FROMMP(mp1) == IDC_HISTORYLIST && SHORT2FROMMP(mp1) == LN_SELECT && hd)
            hdEnableForSelection(hwnd);
        return 0;
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == TID_HISTORYMINUTE && hd) hdMinute(hwnd);
        return 0;
    case WM_DESTROY:  // however the dialog ends, its copy goes with it
        hdEnd(hwnd);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
