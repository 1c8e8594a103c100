// The one box of a failed stop (stop_failed_box.h).
#include "ui/stop_failed_box.h"
#include "res/client.h"

void ShowStopAllFailed(HWND owner) {
    WinMessageBox(HWND_DESKTOP, owner, " ERROR", "  Timers Stopped Unsuccessfully ", ID_STOPALLFAILED, MB_OK);
}
