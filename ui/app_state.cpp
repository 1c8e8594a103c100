// The window mode's process-wide values and RequestQuit.
#include "ui/app_state.h"

LONG programStartTime = 0;
HAB habMain = 0;
HMQ hmqMain = 0;
HWND hwndFrame = 0;
HWND hwndClient = 0;
HWND hwndHelpInstance = 0;

void RequestQuit() {
    if (hwndFrame)
        WinPostMsg(hwndFrame, WM_QUIT, MPVOID, MPVOID);
    else
        WinPostQueueMsg(hmqMain, WM_QUIT, MPVOID, MPVOID);
}
