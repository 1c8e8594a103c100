// The box that says the stop of every timer failed: Stop all Timers, the
// summary (which stops them first) and the tray's stops show this one box.
#pragma once
#include "pm.h"

void ShowStopAllFailed(HWND owner);
