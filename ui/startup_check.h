// The window's look at the data files once its client has opened them,
// before anything may write: an interrupted import is rolled back and a torn
// tail cut back, said in one box; a log damaged before its tail is said in
// one box naming the repair, and the window must end without a change.
#pragma once
#include "pm.h"

// False when the window must end (exit code 1) and nothing was written.
bool CheckDataFilesAtStartUp(HWND owner);
