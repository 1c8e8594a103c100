// The summary period dialog (IDD_SUMMARY): the user picks projects and how far
// back the summary reaches. A radio button sets periodStart the moment it is
// clicked, and "Cancel" does not undo it; "Ok" stores the picked ids.
#pragma once
#include "pm.h"

// The block the summary command hands the dialog as its creation parameter.
struct SummaryRequest {
    ULONG count = 0;  // ids the dialog stored
    ULONG reserved = 0;
    ULONG* selectedIds = nullptr;  // room for one id per project record, filled in list order
};

// periodStart for a period button, counted back from programStartTime.
LONG PeriodStartFor(ULONG buttonId);

// Dismisses with 1 after "Ok" (request filled, also when nothing is picked),
// with 0 after "Cancel".
MRESULT SummaryDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
