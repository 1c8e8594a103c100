// The product information dialog (template IDD_PRODUCTINFO): its Ok button
// dismisses it with 1.
#pragma once
#include "pm.h"

MRESULT ProductInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
