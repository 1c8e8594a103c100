// The reminder of a forgotten timer. A running project is forgotten when its
// open start lies more than the threshold back, or before the machine's last
// boot. Each open interval (project id and open start) is notified once in a
// run of the window; its notification's tag is its index in the list below.
// "Stop now" stops that interval at the moment of the click, and only while it
// is still open; picked while a dialog is up, it waits for the dialog to end.
// A notification stays only while its interval is open.
#include "ui/reminder.h"
#include <ctime>
#include <string>
#include <vector>
#include "dos.h"
#include "prf.h"
#include "tray.h"
#include "ui/app_state.h"
#include "ui/elapsed_text.h"

namespace {

constexpr ULONG ACTION_STOP_NOW = 0;  // the first action; the second, "Keep running", does nothing

struct rmInterval {
    uint32_t id;
    int32_t openStart;
    bool stopAsked = false;  // "Stop now" picked while a dialog was up
    int32_t stopAt = 0;      // the moment it was picked
    bool withdrawn = false;  // its notification was taken away
};

struct rmState {
    long long thresholdSeconds = REMINDER_DEFAULT_HOURS * 3600LL;  // 0: off
    LONG bootTime = 0;                                             // 0: unknown
    std::vector<rmInterval> notified;                              // tag = index
    std::vector<TimerProject> projects;                            // as last checked
    HWND hwnd = 0;                                                 // the notifications' window
};
rmState reminder;

bool rmForgotten(const TimerProject& p, int32_t now) {
    if (!p.running || p.openStart == 0) return false;
    long long ran = static_cast<long long>(now) - p.openStart;
    return ran > reminder.thresholdSeconds || (reminder.bootTime != 0 && p.openStart < reminder.bootTime);
}

bool rmNotified(uint32_t id, int32_t openStart) {
    for (const rmInterval& n : reminder.notified)
        if (n.id == id && n.openStart == openStart) return true;
    return false;
}

// The interval is still the open one of its project.
bool rmStillOpen(const rmInterval& n) {
    for (const TimerProject& p : reminder.projects)
        if (p.id == n.id) return p.running && p.openStart == n.openStart;
    return false;
}

// Takes away the notification of every interval that is no longer open.
void rmWithdrawEnded() {
    for (size_t i = 0; i < reminder.notified.size(); ++i) {
        rmInterval& n = reminder.notified[i];
        if (n.withdrawn || rmStillOpen(n)) continue;
        n.withdrawn = true;
        NotifyClose(reminder.hwnd, ULONG(i));
    }
}

}  // namespace

std::string ReminderText(const std::string& description, int32_t openStart, int32_t now) {
    tzset();
    time_t start = openStart, at = now;
    struct tm s = {};
    struct tm n = {};
    localtime_r(&start, &s);
    localtime_r(&at, &n);
    char since[32];
    if (s.tm_year == n.tm_year && s.tm_yday == n.tm_yday)
        std::strftime(since, sizeof since, "%H:%M", &s);
    else
        std::strftime(since, sizeof since, "%Y-%m-%d %H:%M", &s);
    return description + " has been running since " + since + " (" + ElapsedText(openStart, now) + " h)";
}

void ReminderStart() {
    reminder = rmState{};
    HINI hini = PrfOpenProfile(habMain, "CLIENT.INI");
    LONG hours = PrfQueryProfileInt(hini, REMINDER_APP, REMINDER_KEY, REMINDER_DEFAULT_HOURS);
    if (hini) PrfCloseProfile(hini);
    if (hours < 0) hours = REMINDER_DEFAULT_HOURS;  // no meaning: as if not given
    reminder.thresholdSeconds = hours * 3600LL;
    if (DosQueryBootTime(&reminder.bootTime) != NO_ERROR) reminder.bootTime = 0;
}

void ReminderCheck(HWND hwnd, const std::vector<TimerProject>& projects, int32_t now) {
    reminder.projects = projects;
    reminder.hwnd = hwnd;
    rmWithdrawEnded();
    if (reminder.thresholdSeconds == 0) return;
    for (const TimerProject& p : projects) {
        if (!rmForgotten(p, now) || rmNotified(p.id, p.openStart)) continue;
        reminder.notified.push_back({p.id, p.openStart});
        NotifyShow(hwnd, ULONG(reminder.notified.size() - 1), ReminderText(p.description, p.openStart, now),
                   {"Stop now", "Keep running"});
    }
}

bool ReminderAction(ULONG tag, ULONG action, int32_t now, ReminderStop* stop) {
    if (tag >= reminder.notified.size() || action != ACTION_STOP_NOW) return false;  // "Keep running": nothing
    rmInterval& n = reminder.notified[tag];
    if (!rmStillOpen(n)) return false;
    if (WinQueryModalActive()) {
        n.stopAsked = true;
        n.stopAt = now;
        return false;
    }
    *stop = {n.id, now};
    return true;
}

std::vector<ReminderStop> ReminderModalEnded() {
    std::vector<ReminderStop> stops;
    for (rmInterval& n : reminder.notified) {
        if (!n.stopAsked) continue;
        n.stopAsked = false;
        if (rmStillOpen(n)) stops.push_back({n.id, n.stopAt});
    }
    return stops;
}

void ReminderEnd() {
    NotifyEnd();
    reminder = rmState{};
}
