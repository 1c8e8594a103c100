// Test support: a private desktop for the tray tests, made before any test
// runs and taken down after the last: a session bus of its own (the tests'
// PrivateBus) and, where Xvfb is installed, an X display of its own, so that
// Qt's tray (which the offscreen platform lacks) is there.
#pragma once
#include <memory>
#include <string>
#include <sys/types.h>
#include "tests/support/private_bus.h"

struct TestDesktop {
    std::unique_ptr<PrivateBus> bus;
    pid_t xvfb = 0;
    std::string busAddress;
    std::string display; // "" when there is no X display: the tests run offscreen
    std::string runtimeDir;
};

// Starts what the machine has; sets DBUS_SESSION_BUS_ADDRESS, DISPLAY,
// XDG_RUNTIME_DIR and QT_QPA_PLATFORM for this process. Failures leave the
// fields empty (the tests that need the piece then skip or fail with a reason).
void StartTestDesktop(TestDesktop* desktop);
void EndTestDesktop(TestDesktop* desktop);
// The desktop of this test process.
const TestDesktop& CurrentTestDesktop();

// Starts Xvfb on a free display number; its number as ":N" in *display, or
// false (nothing left running) when it did not come up within 30 s.
bool StartXvfb(const std::string& scratchDir, pid_t* pid, std::string* display);
