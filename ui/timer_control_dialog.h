// The timer control dialog (IDD_TIMERCONTROL): the project list starts timers
// or toggles marks, the timed list picks the timers to stop, and "Ok", "Done"
// and "Cancel" commit or drop the timer batch behind it.
#pragma once
#include "pm.h"

MRESULT TimerControlDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
