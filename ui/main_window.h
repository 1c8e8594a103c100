// The procedure of the main client window (class MyClass): finds and opens
// the data files while it is created, runs the menu commands and the
// requests of the dialogs, and closes the data files when it is destroyed.
#pragma once
#include "pm.h"

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
