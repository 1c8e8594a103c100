// The tray tests' entry: a private session bus and X display first (the tray
// of Qt's offscreen platform is never available), then Qt, then the desktop's
// peers on that bus, then the tests. Run as a child of a flow, the window mode.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>
#include "desktop_peers.h"
#include "pm.h"
#include "test_desktop.h"
#include "tests/support/ui_flow.h"

// Under the sanitizers: libxkbcommon-x11 (Qt's keyboard map on X) strndup()s a
// string that is not NUL-terminated, which strict_string_checks reports; it is
// outside this program, so the tests run again with that one check off.
static void runWithoutStrictStringChecks(char** argv)
{
    const char* options = std::getenv("ASAN_OPTIONS");
    if (!options || !std::strstr(options, "strict_string_checks=1") || std::getenv("VM_TRAY_REEXEC"))
        return;
    std::string relaxed = std::string(options) + ":strict_string_checks=0";
    setenv("ASAN_OPTIONS", relaxed.c_str(), 1);
    setenv("VM_TRAY_REEXEC", "1", 1);
    execv("/proc/self/exe", argv);
}

int main(int argc, char** argv)
{
    if (std::getenv("VM_UI_CHILD_FLOW"))
        return ChildWindowModeMain();
    runWithoutStrictStringChecks(argv);
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    TestDesktop desktop;
    StartTestDesktop(&desktop);
    // Qt first: the peers' connection needs the application; the peers next, so
    // that the watcher is there before the program asks for a tray.
    WinInitialize(0);
    if (!desktop.busAddress.empty() && !PeersStart())
        std::fprintf(stderr, "the desktop's peers did not start\n");
    int rc = RUN_ALL_TESTS();
    PeersEnd();
    EndTestDesktop(&desktop);
    return rc;
}
