// The window program's tray icon and its desktop notifications. Implemented in
// platform/tray/ on Qt (QSystemTrayIcon: a StatusNotifierItem where the
// desktop has a watcher, XEmbed otherwise) and Qt's D-Bus module
// (org.freedesktop.Notifications); this header is standard C++ and includes no Qt.
//
// Both only report what the user did, as messages posted to the window named
// when they were made; the window's procedure does the work. Texts are program
// text (single bytes, Windows-1252), as everywhere in the window layer, and are
// shown as plain text: no markup, no mnemonic.
#pragma once
#include <string>
#include <vector>
#include "pm.h"

// Posted to the tray's window: a left click on the icon (mp1, mp2 0), and a
// chosen menu item (mp1 its command, mp2 its value).
constexpr ULONG WM_TRAYACTIVATE = WM_USER + 0x40;
constexpr ULONG WM_TRAYCOMMAND = WM_USER + 0x41;
// Posted to a notification's window when the user picks one of its actions:
// mp1 the tag given to NotifyShow, mp2 the action's index.
constexpr ULONG WM_NOTIFYACTION = WM_USER + 0x42;

// One look of the icon: the same picture at several sizes.
struct TRAYLOOK {
    const ICONDEF* const* sizes;
    USHORT count;
};

// One menu item; an empty text is a separator.
struct TRAYITEM {
    USHORT command = 0;
    ULONG value = 0;
    std::string text;  // shown as it stands ("&" is no mnemonic)
    bool enabled = true;
};

// Makes the icon, shown with look, when the desktop has a tray (a watcher on
// the session bus, or an XEmbed tray on the display); its clicks and menu
// choices go to hwnd. FALSE, and nothing shown, where neither exists now; on
// X the icon still comes when a tray appears later.
BOOL TrayCreate(HWND hwnd, const TRAYLOOK* look);
// The icon's look, its tooltip (lines split by '\n') and its menu; nothing
// while no icon exists. Qt, and the panels built on it, take a tooltip for rich
// text by what comes before its first line break: that first line must be the
// program's own words, never text from the data files.
void TraySetLook(const TRAYLOOK* look);
void TraySetToolTip(const std::string& text);
void TraySetMenu(const std::vector<TRAYITEM>& items);
// Takes the icon away.
void TrayDestroy();
// TRUE while the icon exists and is shown.
BOOL TrayShown();

// Shows a desktop notification (org.freedesktop.Notifications on the session
// bus) with a summary line and actions (their labels, in order); when the user
// picks one, WM_NOTIFYACTION (tag, index) is posted to hwnd. Nothing happens,
// and nothing is posted, when there is no session bus or no notification
// server answers. Never waits for the server. The summary is plain text by the
// protocol; the body, which most servers read as markup, stays empty.
void NotifyShow(HWND hwnd, ULONG tag, const std::string& summary, const std::vector<std::string>& actions);
// Withdraws the notification shown for hwnd with that tag (CloseNotification),
// as soon as the server has said its id; no action of it is posted any more.
void NotifyClose(HWND hwnd, ULONG tag);
// Withdraws every notification still shown, waiting a moment for the server
// to take the calls, then hangs up.
void NotifyEnd();
