// The ui tests' entry: headless (offscreen) unless told otherwise; run as a
// child of a test (VM_UI_CHILD_FLOW set), it runs the window mode instead.
// No flow serves the session bus (the bus tests have a bus of their own).
#include <cstdlib>
#include <gtest/gtest.h>
#include "tests/support/private_bus.h"
#include "tests/support/ui_flow.h"

int main(int argc, char** argv) {
    if (std::getenv("VM_UI_CHILD_FLOW")) return ChildWindowModeMain();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    NoSessionBus();  // the flows never reach the desktop's bus
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
