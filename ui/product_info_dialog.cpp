// The product information dialog procedure: Ok (DID_OK) dismisses the dialog
// with 1; everything else is the default dialog procedure's.
#include "ui/product_info_dialog.h"

MRESULT ProductInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
        WinDismissDlg(hwnd, 1);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
