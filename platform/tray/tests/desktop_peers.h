// Test support: the desktop's side of the session bus, written with Qt's D-Bus
// module and run on a thread of its own with a connection of its own: a
// StatusNotifierWatcher (the panel that shows tray items), a notification
// server, and a client that reads and clicks the window program's tray item
// and calls its service as a panel, a key binding or a script would.
// Every call waits (at most ten seconds, then the test fails) while the test's
// pump runs, so the program under test keeps serving. Standard C++ only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Starts the peers on the bus of DBUS_SESSION_BUS_ADDRESS; the watcher takes
// its name at once, the notification server when asked. False on failure.
bool PeersStart();
void PeersEnd();
// What runs while a call waits: takes and dispatches the program's messages.
void PeersSetPump(std::function<void()> pump);
// Takes or gives up the name org.freedesktop.Notifications.
bool PeersSetNotificationServer(bool on);

struct SniMenuItem {
    int id = 0;
    std::string label; // as the panel shows it (UTF-8)
    bool enabled = true;
    bool separator = false;
};
struct SniItem {
    bool found = false;
    std::string service;           // as registered with the watcher
    std::string toolTip;           // the tooltip's title and text, joined by a line break
    std::vector<uint32_t> icon16;  // the 16 x 16 picture of IconPixmap, 0xAARRGGBB, rows from the top
    std::vector<SniMenuItem> menu; // the top level of its menu
};
// The item registered last with the watcher, read afresh.
SniItem PeersReadItem();
// Items registered with the watcher so far.
std::vector<std::string> PeersRegisteredItems();
// The panel's left click (Activate) and a click on a menu entry.
bool PeersActivate();
bool PeersClickMenu(int id);

struct SeenNotification {
    uint32_t id = 0;
    std::string appName, summary, body;
    std::vector<std::string> actions; // key, label, key, label, ...
};
std::vector<SeenNotification> PeersNotifications();
// The ids the program withdrew (CloseNotification), in order.
std::vector<uint32_t> PeersClosedNotifications();
// The server says the user picked the action with this key, and that the
// notification closed (unless it keeps it, as a resident one stays).
void PeersInvokeAction(uint32_t id, const std::string& key, bool closes = true);

// The window's own service: Stop(au ids, x at); "" on success, else the error's name.
std::string PeersCallWindowStop(const std::vector<uint32_t>& ids, int64_t at);

// Waits while pumping until cond holds; false after timeoutSeconds.
bool PeersWaitPumping(const std::function<bool()>& cond, int timeoutSeconds = 10);
