// The reminder of a forgotten timer: once per open interval, a desktop
// notification when a timer has run longer than the threshold, or was started
// before the machine last booted, with the actions "Stop now" (stops it at the
// moment of the click) and "Keep running". The threshold is the whole hours of
// CLIENT.INI's application "Reminder", key "Hours" (10 when not given or not a
// whole number of at least 0; 0 turns the reminder off).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/timer_ops.h"
#include "pm.h"

constexpr const char* REMINDER_APP = "Reminder";
constexpr const char* REMINDER_KEY = "Hours";
constexpr LONG REMINDER_DEFAULT_HOURS = 10;

// Reads the threshold from CLIENT.INI and the machine's boot time.
void ReminderStart();
// Notifies (through hwnd) each running project that is forgotten now and was
// not yet notified in this open interval.
void ReminderCheck(HWND hwnd, const std::vector<TimerProject>& projects, int32_t now);
// WM_NOTIFYACTION: the action index of the notification tagged tag, picked at `now`.
void ReminderAction(HWND hwnd, ULONG tag, ULONG action, int32_t now);
// No dialog or message box is up any more: a "Stop now" picked meanwhile is done now,
// at the moment it was picked.
void ReminderModalEnded(HWND hwnd);
// Forgets every reminder (shut-down).
void ReminderEnd();

// The notification's text: "Audit has been running since 09:12 (10:04 h)";
// a start on another day than now's shows its date ("since 2026-12-23 09:12").
std::string ReminderText(const std::string& description, int32_t openStart, int32_t now);
