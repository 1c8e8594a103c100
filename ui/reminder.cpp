// The reminder of a forgotten timer. A running project is forgotten when its
// open start lies more than the threshold back, or before the machine's last
// boot. Each open interval (project id and open start) is notified once in a
// run of the window; its notification's tag is its index in the list below.
// "Stop now" stops that interval at the moment of the click, and only while it
// is still open; picked while a dialog is up, it waits for the dialog to end.
#include "ui/reminder.h"
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>
#include "dos.h"
#include "prf.h"
#include "tray.h"
#include "ui/app_state.h"
#include "ui/tray_icon.h"

namespace {

constexpr ULONG ACTION_STOP_NOW = 0;  // the first action; the second, "Keep running", does nothing

struct rmInterval {
    uint32_t id;
    int32_t openStart;
    bool stopAsked = false;  // "Stop now" picked while a dialog was up
    int32_t stopAt = 0;      // the moment it was picked
};

struct rmState {
    long long thresholdSeconds = REMINDER_DEFAULT_HOURS * 3600LL;  // 0: off
    LONG bootTime = 0;                                             // 0: unknown
    std::vector<rmInterval> notified;                              // tag = index
    std::vector<TimerProject> projects;                            // as last checked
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
    if (reminder.thresholdSeconds == 0) return;
    for (const TimerProject& p : projects) {
        if (!rmForgotten(p, now) || rmNotified(p.id, p.openStart)) continue;
        reminder.notified.push_back({p.id, p.openStart});
        NotifyShow(hwnd, ULONG(reminder.notified.size() - 1), ReminderText(p.description, p.openStart, now),
                   {"Stop now", "Keep running"});
    }
}

void ReminderAction(HWND hwnd, ULONG tag, ULONG action, int32_t now) {
    if (tag >= reminder.notified.size() || action != ACTION_STOP_NOW) return;  // "Keep running": nothing
    rmInterval& n = reminder.notified[tag];
    if (!rmStillOpen(n)) return;
    if (WinQueryModalActive()) {
        n.stopAsked = true;
        n.stopAt = now;
        return;
    }
    TrayStopProject(hwnd, n.id, now);
}

void ReminderModalEnded(HWND hwnd) {
    for (size_t i = 0; i < reminder.notified.size(); ++i) {
        rmInterval n = reminder.notified[i];
        if (!n.stopAsked) continue;
        reminder.notified[i].stopAsked = false;
        if (rmStillOpen(n)) TrayStopProject(hwnd, n.id, n.stopAt);
    }
}

void ReminderEnd() {
    NotifyEnd();
    reminder = rmState{};
}
