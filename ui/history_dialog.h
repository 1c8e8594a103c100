// The History dialog (IDD_HISTORY): the chart of one week (Monday to Sunday,
// local time) and the list of that week's corrected intervals; Previous and
// Next move a week. It reads the files when it opens and writes nothing.
#pragma once
#include "pm.h"

// The timer that moves a running line's hours on, each minute.
constexpr ULONG TID_HISTORYMINUTE = 2;

// Dismisses with DID_CANCEL (Close, Escape).
MRESULT HistoryDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
