// The tray icon's content: its look and tooltip from the running projects
// (elapsed time H:MM, counted from the open start read at the last change),
// its menu, and the work behind the menu. Every stop goes through the timer
// operations that the session bus uses, and the items that change files are
// off while a dialog or message box is up (the timer control dialog holds the
// project list in memory; a change under it would be lost at its commit).
#include "ui/tray_icon.h"
#include <cstdio>
#include <string>
#include <vector>
#include "core/data_files.h"
#include "core/timer_ops.h"
#include "dos.h"
#include "res/client.h"
#include "res/tray_icons.h"
#include "tray.h"
#include "ui/app_state.h"
#include "ui/files_changed.h"
#include "ui/main_window.h"
#include "ui/reminder.h"

namespace {

constexpr ULONG TRAY_MINUTE_MS = 60 * 1000;
constexpr const char* TRAY_BUSY_LINE = "A dialog is open in the window: finish it first to stop timers here";

struct TrayState {
    std::vector<TimerProject> projects;  // as read at the last change
    bool readFailed = false;
    int listener = 0;
    bool refreshPosted = false;  // a WM_TRAYREFRESH waits in the queue
    HWND client = 0;
};
TrayState tray;

bool trAnyRunning() {
    for (const TimerProject& p : tray.projects)
        if (p.running) return true;
    return false;
}

std::string trToolTip(int32_t now, bool busy) {
    std::string tip;
    if (tray.readFailed) tip = "The data files could not be read";
    for (const TimerProject& p : tray.projects) {
        if (!p.running) continue;
        if (!tip.empty()) tip += '\n';
        tip += p.description;
        if (p.openStart != 0) tip += ": " + ElapsedText(p.openStart, now);
    }
    if (tip.empty()) tip = "No timer running";
    if (busy) tip += std::string("\n") + TRAY_BUSY_LINE;
    return tip;
}

std::vector<TRAYITEM> trMenu(bool busy) {
    std::vector<TRAYITEM> items;
    for (const TimerProject& p : tray.projects)
        if (p.running) items.push_back({IDM_TRAYSTOP, p.id, "Stop " + p.description, !busy});
    if (!items.empty()) items.push_back({});
    items.push_back({IDM_TRAYSTOPALL, 0, "Stop all timers", !busy});
    items.push_back({IDM_TIMERCONTROL, 0, "Timer control...", !busy});
    items.push_back({});
    items.push_back({IDM_EXIT, 0, "Exit", true});
    return items;
}

// Shows what the window knows now: look, tooltip, menu; then the reminder.
void trShow() {
    int32_t now = DosTimeNow();
    bool busy = WinQueryModalActive();
    TraySetLook(trAnyRunning() ? &trayRunningLook : &trayIdleLook);
    TraySetToolTip(trToolTip(now, busy));
    TraySetMenu(trMenu(busy));
    ReminderCheck(tray.client, tray.projects, now);
}

// After a change of the data files: read them again, then show.
void trFilesChanged() {
    tray.projects.clear();
    tray.readFailed = !ReadTimerProjects(&tray.projects);
    trShow();
}

// FilesChanged's listener: one read later, however many changes come first.
void trPostRefresh() {
    if (tray.refreshPosted) return;
    tray.refreshPosted = WinPostMsg(tray.client, WM_TRAYREFRESH, MPVOID, MPVOID) != FALSE;
}

void trPostCommand(HWND hwnd, USHORT cmd) {
    WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// A left click: the main window shown, brought back from the task bar, on top.
void trActivate() {
    SWP swp{};
    WinQueryWindowPos(hwndFrame, &swp);
    ULONG fl = SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE | ((swp.fl & SWP_MINIMIZE) ? SWP_RESTORE : 0);
    WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, 0, 0, fl);
}

// The writes of a stop may have changed the files: anything but a refusal.
bool trMayHaveWritten(const TimerOpResult& r) { return r.error == TOP_OK || r.error == TOP_WRITE_FAILED; }

void trStopAll(HWND hwnd) {
    if (WinQueryModalActive()) return;
    TimerOpResult r = StopAllTimersAt(0);
    if (trMayHaveWritten(r)) FilesChanged();
    if (r.error != TOP_OK) ShowStopAllFailed(hwnd);
}

void trCommand(HWND hwnd, USHORT command, ULONG value) {
    switch (command) {
    case IDM_TRAYSTOP:
        TrayStopProject(hwnd, value, 0);
        return;
    case IDM_TRAYSTOPALL:
        trStopAll(hwnd);
        return;
    case IDM_TIMERCONTROL:
        if (!WinQueryModalActive()) trPostCommand(hwnd, IDM_TIMERCONTROL);
        return;
    case IDM_EXIT:
        trPostCommand(hwnd, IDM_EXIT);
        return;
    default:
        return;
    }
}

}  // namespace

std::string ElapsedText(int32_t start, int32_t now) {
    long long minutes = now > start ? (static_cast<long long>(now) - start) / 60 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes / 60, minutes % 60);
    return text;
}

void TrayStart(HWND client) {
    // Without both data files the program is on its way out: no icon.
    if (!dataFiles.projectFile || !dataFiles.timeLog) return;
    tray.client = client;
    TrayCreate(client, &trayIdleLook);
    ReminderStart();
    tray.listener = AddFilesChangedListener(trPostRefresh);
    WinSetModalNotify(client, WM_MODALCHANGED);
    WinStartTimer(habMain, client, TID_TRAYMINUTE, TRAY_MINUTE_MS);
    trFilesChanged();
}

void TrayEnd() {
    if (!tray.client) return;
    WinStopTimer(habMain, tray.client, TID_TRAYMINUTE);
    WinSetModalNotify(0, 0);
    RemoveFilesChangedListener(tray.listener);
    // A "Stop now" picked under a dialog whose Done ended the program is
    // written before the files close, not lost with the modal change notice.
    if (!WinQueryModalActive()) ReminderModalEnded(tray.client);
    ReminderEnd();
    TrayDestroy();
    tray = TrayState{};
}

bool TrayStopProject(HWND hwnd, uint32_t id, int32_t at) {
    if (WinQueryModalActive()) return false;
    TimerOpResult r = StopTimers({id}, at);
    if (trMayHaveWritten(r)) FilesChanged();
    // Stopped meanwhile, or gone: the menu was older than the files.
    bool failed = r.error != TOP_OK && r.error != TOP_NOT_RUNNING && r.error != TOP_NO_SUCH_PROJECT;
    if (failed) ShowStopAllFailed(hwnd);
    return failed;
}

MRESULT TrayMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_TRAYACTIVATE:
        trActivate();
        return 0;
    case WM_TRAYCOMMAND:
        trCommand(hwnd, SHORT1FROMMP(mp1), ULONGFROMMP(mp2));
        return 0;
    case WM_NOTIFYACTION:
        ReminderAction(hwnd, ULONGFROMMP(mp1), ULONGFROMMP(mp2), DosTimeNow());
        return 0;
    case WM_TRAYREFRESH:
        tray.refreshPosted = false;
        trFilesChanged();
        return 0;
    case WM_MODALCHANGED:
        trShow();
        if (!WinQueryModalActive()) ReminderModalEnded(hwnd);
        return 0;
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == TID_TRAYMINUTE) trShow();
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
