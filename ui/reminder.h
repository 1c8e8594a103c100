// The reminder of a forgotten timer: once per open interval, a desktop
// notification when a timer has run longer than the threshold, or was started
// before the machine last booted, with the actions "Stop now" (stops it at the
// moment of the click) and "Keep running". The threshold is the whole hours of
// CLIENT.INI's application "Reminder", key "Hours" (10 when not given or not a
// whole number of at least 0; 0 turns the reminder off).
// The reminder writes nothing itself: a stop it asks for is handed back to the
// tray (its only caller), which does it through the timer operations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/timer_ops.h"
#include "pm.h"

constexpr const char* REMINDER_APP = "Reminder";
constexpr const char* REMINDER_KEY = "Hours";
constexpr LONG REMINDER_DEFAULT_HOURS = 10;

// A stop the user asked for in a notification: project id and moment.
struct ReminderStop {
    uint32_t id = 0;
    int32_t at = 0;
};

// Reads the threshold from CLIENT.INI and the machine's boot time.
void ReminderStart();
// Notifies (through hwnd) each running project that is forgotten now and was
// not yet notified in this open interval, and withdraws the notification of
// each interval that is no longer open (its timer was stopped, by anyone).
void ReminderCheck(HWND hwnd, const std::vector<TimerProject>& projects, int32_t now);
// WM_NOTIFYACTION: the action index of the notification tagged tag, picked at
// `now`. True with *stop filled in when that interval is to be stopped now; a
// "Stop now" picked while a dialog or message box is up waits for it to end.
bool ReminderAction(ULONG tag, ULONG action, int32_t now, ReminderStop* stop);
// No dialog or message box is up any more: the stops picked meanwhile, at the
// moments they were picked, for the intervals still open.
std::vector<ReminderStop> ReminderModalEnded();
// Withdraws every notification shown and forgets every reminder (shut-down).
void ReminderEnd();

// The notification's text: "Audit has been running since 09:12 (10:04 h)";
// a start on another day than now's shows its date ("since 2026-12-23 09:12").
std::string ReminderText(const std::string& description, int32_t openStart, int32_t now);
