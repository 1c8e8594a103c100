// Test support of the window layer: a hook that every modal start passes, so
// that flows run headless (QT_QPA_PLATFORM=offscreen) with ordered
// expectations of the dialogs and message boxes they open.
#pragma once
#include <functional>
#include <string>
#include "pm.h"

struct PmModalStart {
    bool messageBox = false;  // a message box, else a dialog
    HWND hwnd = 0;            // the dialog (0 for a message box)
    ULONG id = 0;             // dialog template id, or the message box's id
    std::string caption;      // dialog title, or the box's caption
    std::string text;         // the box's text
    ULONG style = 0;          // the box's style
};
// Message box: return the MBID_ to answer with; the box is then not shown.
// Return 0 to show it and let input answer.
// Dialog: called once WM_INITDLG has run and the dialog is shown, before its
// modal loop starts; what the hook posts or sends runs in that loop. The
// return value is ignored.
typedef std::function<ULONG(const PmModalStart&)> PmModalHook;
void PmSetModalHook(PmModalHook hook);  // an empty hook removes it
// The timeout in milliseconds that a running timer of hwnd was last started
// with, 0 when it does not run: the timer's seam, so that no test waits on it.
ULONG PmTimerTimeout(HWND hwnd, ULONG idTimer);

// ---- Real input and what the user sees, for headless tests (library
// vm_pm_input). Each call sends the events a user's mouse or keys make to
// the widget of a window, as a person would, and returns once Qt has
// handled them; what the controls post then waits in the queue.
enum PmKey {
    PMKEY_TAB,
    PMKEY_BACKTAB,
    PMKEY_RETURN,
    PMKEY_ENTER,
    PMKEY_ESCAPE,
    PMKEY_SPACE,
    PMKEY_BACKSPACE,
    PMKEY_DOWN,
    PMKEY_UP,
    PMKEY_HOME,
    PMKEY_END,
    PMKEY_F1
};
// A left click: on a push button's centre, on the box of a check box or
// radio button, on the middle of anything else.
void PmInputClick(HWND hwnd);
// A click, or a double-click (press and release first, as a hand does), on
// entry index of a list box.
void PmInputClickItem(HWND list, int index);
void PmInputDoubleClickItem(HWND list, int index);
// A key pressed (with no modifier) on a window, or on whatever holds the
// keyboard focus now (hwnd 0).
void PmInputKey(HWND hwnd, PmKey key);
// Alt and a letter or digit pressed on whatever holds the keyboard focus:
// a mnemonic of a button or a label.
void PmInputAltKey(char letter);
// Typed characters (Windows-1252) on a window.
void PmInputType(HWND hwnd, const char* text);
// The window of the layer that holds the keyboard focus (a control, a
// dialog, a box), or 0.
HWND PmInputFocus();
// Waits (up to five seconds) until a top-level window is shown on the screen.
bool PmInputWaitShown(HWND hwnd);

// What a control shows: its rectangle in pixels within its dialog (from the
// top left), whether its whole text fits, and its text colour (0xRRGGBB).
struct PmControlView {
    int x = 0, y = 0, cx = 0, cy = 0;
    bool textFits = true;
    long textColor = 0;
};
bool PmInputView(HWND control, PmControlView* view);
// The dialog's unit in pixels: a quarter of the font's average character
// width, an eighth of its height; and its client size in pixels.
bool PmInputDialogUnits(HWND dlg, int* charWidth, int* charHeight, int* cx, int* cy);
// The decorations a top-level window (dialog or message box) asks the window
// manager for, and the window it is kept above (its transient parent's
// window of the layer, 0 for none).
struct PmDecorations {
    bool titleBar = false, systemMenu = false, closeButton = false, minButton = false, maxButton = false;
    HWND keptAbove = 0;
};
bool PmInputDecorations(HWND top, PmDecorations* d);
// Whether the top-level window flashes (WinFlashWindow), until it is active.
bool PmInputFlashing(HWND top);
// The newest message box still up (shown and not yet answered), or 0.
HWND PmInputMessageBox();
// A click on the button of a message box that bears this text; false when
// the box has none or it cannot be clicked (disabled).
bool PmInputPressBoxButton(HWND box, const char* text);
// Runs steps from inside the next modal loop, once it takes Qt events: the
// way a test acts on a message box that the modal hook lets show.
void PmInputSoon(std::function<void()> steps);
// Paints a top-level window and its controls now (what showing it costs
// until its first picture is done).
void PmInputPaintNow(HWND top);
