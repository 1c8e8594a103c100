// Test support: a session bus of the test's own (dbus-daemon --session),
// so that no test ever reaches the desktop's bus or a window someone runs.
// While it lives, DBUS_SESSION_BUS_ADDRESS names it; the daemon is ended
// (and the variable put back) when it goes.
#pragma once
#include <sys/types.h>
#include <string>

class PrivateBus {
public:
    // Starts the daemon; address() is "" when it did not start. With an
    // authMechanism ("DBUS_COOKIE_SHA1"), the bus takes only that one, and
    // the daemon's HOME (where it keeps a cookie keyring) is its own folder.
    explicit PrivateBus(const std::string& authMechanism = "");
    ~PrivateBus();  // ends it
    const std::string& address() const { return address_; }
    const std::string& dir() const { return dir_; }

private:
    pid_t pid_ = 0;
    std::string dir_;
    std::string address_;
    std::string oldAddress_;
    bool hadAddress_ = false;
};

// Points DBUS_SESSION_BUS_ADDRESS at a socket that does not exist, so that
// windows started by tests without a PrivateBus serve no bus at all.
void NoSessionBus();
