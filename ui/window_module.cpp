// The entry of the window module (vellmora-window.so), which client.exe loads
// beside itself and calls for the window mode. Core lives in the executable.
#include "ui/startup.h"

extern "C" __attribute__((visibility("default"))) int VellmoraWindowMain(int, char**) {
    return RunWindowMode();
}
