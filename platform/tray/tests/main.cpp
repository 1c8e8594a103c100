// The tray tests' entry: a private session bus and X display first (the tray
// of Qt's offscreen platform is never available), then Qt, then the desktop's
// peers on that bus, then the tests. Run as a child of a flow, the window mode.
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include "desktop_peers.h"
#include "pm.h"
#include "test_desktop.h"
#include "tests/ui/flow.h"

int main(int argc, char** argv)
{
    if (std::getenv("VM_UI_CHILD_FLOW"))
        return ChildWindowModeMain();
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
