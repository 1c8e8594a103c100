// The new project dialog (IDD_NEWPROJECT): the user types a description for a
// new project or goes on to the timer control dialog. It changes no file; it
// prepares pendingRecord and posts WM_PROJECTREQUEST to the main window.
#pragma once
#include "pm.h"

extern int startTimer;   // 1 while "Start Timer" was chosen last; set at every opening
extern int textEntered;  // 1 once the entry field changed; never cleared

MRESULT NewProjectDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
