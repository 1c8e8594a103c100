// The tray icon's content: its look and tooltip from the running projects
// (elapsed time H:MM, counted from the open start read at the last change),
// its menu, and the work behind the menu. Descriptions are plain text: Qt and
// the panels built on it guess rich text from a tooltip's first line, so that
// line is always the program's own. Every stop goes through the timer
// operations that the session bus uses, and the items that change files are
// off while a dialog or message box is up (the timer control dialog holds the
// project list in memory; a change under it would be lost at its commit).
#include "ui/tray_icon.h"
#include <string>
#include <vector>
#include "core/data_files.h"
#include "core/timer_ops.h"
#include "dos.h"
#include "res/client.h"
#include "res/tray_icons.h"
#include "tray.h"
#include "ui/app_state.h"
#include "ui/elapsed_text.h"
#include "ui/files_changed.h"
#include "ui/reminder.h"
#include "ui/stop_failed_box.h"

namespace {

constexpr int32_t TRAY_MINUTE = 60;
constexpr const char* TRAY_BUSY_LINE = "A dialog is open in the window: finish it first to stop timers here";

struct TrayState {
    std::vector<TimerProject> projects;  // as read at the last change
    bool readFailed = false;
    int listener = 0;
    bool refreshPosted = false;  // a WM_TRAYREFRESH waits in the queue
    HWND client = 0;
};
TrayState tray;

size_t trRunningCount() {
    size_t n = 0;
    for (const TimerProject& p : tray.projects)
        if (p.running) ++n;
    return n;
}

// A description on one line of the tooltip or the menu: a control character
// (a line break, a tab, which a menu takes for its shortcut column) is a blank.
std::string trOneLine(const std::string& description) {
    std::string line = description;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

// The first line says what the rest lists, in the program's words; each
// running project follows on a line of its own.
std::string trToolTip(int32_t now, bool busy) {
    size_t running = trRunningCount();
    std::string tip;
    if (tray.readFailed)
        tip = "The data files could not be read";
    else if (running == 0)
        tip = "No timer running";
    else
        tip = std::to_string(running) + (running == 1 ? " timer running" : " timers running");
    for (const TimerProject& p : tray.projects) {
        if (!p.running) continue;
        tip += '\n' + trOneLine(p.description);
        if (p.openStart != 0) tip += ": " + ElapsedText(p.openStart, now);
    }
    if (busy) tip += std::string("\n") + TRAY_BUSY_LINE;
    return tip;
}

// Milliseconds to the next minute boundary of a running interval (where its
// shown time moves on), at most a minute.
ULONG trNextMinuteMs(int32_t now) {
    long long next = TRAY_MINUTE;
    for (const TimerProject& p : tray.projects) {
        if (!p.running || p.openStart == 0) continue;
        long long ran = static_cast<long long>(now) - p.openStart;
        long long left = ran < 0 ? TRAY_MINUTE - ran : TRAY_MINUTE - ran % TRAY_MINUTE;
        if (left < next) next = left;
    }
    return ULONG(next * 1000);
}

std::vector<TRAYITEM> trMenu(bool busy) {
    std::vector<TRAYITEM> items;
    for (const TimerProject& p : tray.projects)
        if (p.running) items.push_back({IDM_TRAYSTOP, p.id, "Stop " + trOneLine(p.description), !busy});
    if (!items.empty()) items.push_back({});
    items.push_back({IDM_TRAYSTOPALL, 0, "Stop all timers", !busy});
    items.push_back({IDM_TIMERCONTROL, 0, "Timer control...", !busy});
    items.push_back({IDM_HISTORY, 0, "History...", !busy});
    items.push_back({});
    items.push_back({IDM_EXIT, 0, "Exit", true});
    return items;
}

// Shows what the window knows now: look, tooltip, menu; then the reminder,
// and the minute set to run out where the next shown time moves on.
void trShow() {
    int32_t now = DosTimeNow();
    bool busy = WinQueryModalActive();
    TraySetLook(trRunningCount() != 0 ? &trayRunningLook : &trayIdleLook);
    TraySetToolTip(trToolTip(now, busy));
    TraySetMenu(trMenu(busy));
    // A failed read is no stop: the notifications stay as they are.
    if (!tray.readFailed) ReminderCheck(tray.client, tray.projects, now);
    WinStartTimer(habMain, tray.client, TID_TRAYMINUTE, trNextMinuteMs(now));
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

// The stops the reminder hands back, each as the tray's own Stop.
void trReminderStops(HWND hwnd, const std::vector<ReminderStop>& stops) {
    for (const ReminderStop& s : stops) TrayStopProject(hwnd, s.id, s.at);
}

void trNotifyAction(HWND hwnd, ULONG tag, ULONG action) {
    ReminderStop stop;
    if (ReminderAction(tag, action, DosTimeNow(), &stop)) trReminderStops(hwnd, {stop});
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
    case IDM_HISTORY:
        if (!WinQueryModalActive()) trPostCommand(hwnd, command);
        return;
    case IDM_EXIT:
        trPostCommand(hwnd, IDM_EXIT);
        return;
    default:
        return;
    }
}

}  // namespace

void TrayStart(HWND client) {
    // Without both data files the program is on its way out: no icon.
    if (!dataFiles.projectFile || !dataFiles.timeLog) return;
    tray.client = client;
    TrayCreate(client, &trayIdleLook);
    ReminderStart();
    tray.listener = AddFilesChangedListener(trPostRefresh);
    WinSetModalNotify(client, WM_MODALCHANGED);
    trFilesChanged();
}

void TrayEnd() {
    if (!tray.client) return;
    WinStopTimer(habMain, tray.client, TID_TRAYMINUTE);
    WinSetModalNotify(0, 0);
    RemoveFilesChangedListener(tray.listener);
    // A "Stop now" picked under a dialog whose Done ended the program is
    // written before the files close, not lost with the modal change notice.
    if (!WinQueryModalActive()) trReminderStops(tray.client, ReminderModalEnded());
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
        trNotifyAction(hwnd, ULONGFROMMP(mp1), ULONGFROMMP(mp2));
        return 0;
    case WM_TRAYREFRESH:
        tray.refreshPosted = false;
        trFilesChanged();
        return 0;
    case WM_MODALCHANGED:
        trShow();
        if (!WinQueryModalActive()) trReminderStops(hwnd, ReminderModalEnded());
        return 0;
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == TID_TRAYMINUTE) trShow();
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
