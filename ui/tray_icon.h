// The tray icon and the reminder of a forgotten timer, while the window runs.
// Both work from what the window read at the last change of the data files
// (every project and the start the log leaves open for it): a change reads
// the files again, the minute's update reads nothing. The tray's clicks,
// its menu, the reminder's actions, the minute and every start and end of a
// dialog or message box reach the main window, which hands them to TrayMessage.
// Calls go one way: the main window calls the tray, the tray the reminder; the
// reminder hands the stops it is asked for back to the tray.
#pragma once
#include <cstdint>
#include <string>
#include "pm.h"

// A dialog or message box came or went (WinSetModalNotify).
constexpr ULONG WM_MODALCHANGED = WM_USER + 0x43;
// The files changed: read them again. Posted, so that the reading waits until
// the command that changed them is done (its own reads come first).
constexpr ULONG WM_TRAYREFRESH = WM_USER + 0x44;
// The main window's timer of the tooltip's minute: it runs out on the next
// minute boundary of a running interval (at most a minute away), so that the
// running times shown are never a minute behind.
constexpr ULONG TID_TRAYMINUTE = 1;
// The tray menu's own commands (WM_TRAYCOMMAND); its "Timer control..." and
// "Exit" are the main menu's IDM_TIMERCONTROL and IDM_EXIT.
constexpr USHORT IDM_TRAYSTOP = 1001;  // value: the project's id
constexpr USHORT IDM_TRAYSTOPALL = 1002;

// Makes the icon (where the desktop has a tray), reads the files and the
// reminder's settings, and starts the minute; client is the main window.
void TrayStart(HWND client);
// Takes the icon and the notifications away, stops the minute.
void TrayEnd();
// WM_TRAYACTIVATE, WM_TRAYCOMMAND, WM_NOTIFYACTION, WM_MODALCHANGED,
// WM_TRAYREFRESH and WM_TIMER of the main window.
MRESULT TrayMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Stops one project at `at` (0: now) through the timer operations, as the
// session bus's Stop does; a failed write shows the box of Stop all Timers.
// Nothing happens while a dialog or message box is up. True when the stop
// could not be saved (a read or write failed).
bool TrayStopProject(HWND hwnd, uint32_t id, int32_t at);
