// The Qt side of a window handle, for tests that drive the window layer with
// real input (QTest) and for other Qt-based parts of the platform layer.
// Nothing outside platform/ includes this header.
#pragma once
#include "pm.h"

class QWidget;

// The widget that shows hwnd (a frame, client, dialog, control or message
// box), or nullptr for no such window.
QWidget* PmWidget(HWND hwnd);
// The window a widget belongs to: the nearest widget, itself or a parent,
// that shows a window of the layer; 0 for none (for help on the focus).
HWND PmHandleOf(const QWidget* widget);
// The message box on top of the modal stack, or nullptr when none is up.
QWidget* PmActiveMessageBox();

// ---- For the help layer ----
// F1 asks for help: window is the active frame, dialog or message box, windowId
// its id, itemId the id of the focused control (the window's own id when none
// has the focus) or of the highlighted menu item (menu true).
struct PmHelpRequest {
    HWND window;
    ULONG windowId;
    ULONG itemId;
    bool menu;
};
typedef void (*PmHelpHandler)(const PmHelpRequest& request);
// The one handler of WM_HELP that reaches WinDefWindowProc (null: none).
void PmSetHelpHandler(PmHelpHandler handler);
// A window with no widget, never disabled by a modal loop: it only receives
// messages (a help instance is one).
HWND PmCreateObjectWindow(PFNWP proc);
// The id of a window (a frame's resource id, a dialog's template id), or 0.
ULONG PmWindowId(HWND hwnd);
// The help table and subtable resources by id, or nullptr.
const HELPTABLEDEF* PmFindHelpTable(ULONG id);
const HELPSUBTABLEDEF* PmFindHelpSubtable(ULONG id);
