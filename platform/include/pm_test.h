// Test support of the window layer: a hook that every modal start passes, so
// that flows run headless (QT_QPA_PLATFORM=offscreen) with ordered
// expectations of the dialogs and message boxes they open.
#pragma once
#include <functional>
#include <string>
#include "pm.h"

struct PmModalStart {
    bool messageBox = false;   // a message box, else a dialog
    HWND hwnd = 0;             // the dialog (0 for a message box)
    ULONG id = 0;              // dialog template id, or the message box's id
    std::string caption;       // dialog title, or the box's caption
    std::string text;          // the box's text
    ULONG style = 0;           // the box's style
};
// Message box: return the MBID_ to answer with; the box is then not shown.
// Return 0 to show it and let input answer.
// Dialog: called once WM_INITDLG has run and the dialog is shown, before its
// modal loop starts; what the hook posts or sends runs in that loop. The
// return value is ignored.
typedef std::function<ULONG(const PmModalStart&)> PmModalHook;
void PmSetModalHook(PmModalHook hook);   // an empty hook removes it
