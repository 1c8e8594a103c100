// The window layer's own model, shared by its files: the window table, the
// message queue and the modal loop. A PmWindow outlives WinDestroyWindow while
// one of its messages is still being handled (busy > 0); its widget is
// deleted only when no Qt handler can be on the stack (see PmFlushDeletes).
#pragma once
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>
#include "pm.h"
#include "pm_qt.h"
#include "pm_test.h"

enum class PmKind { Frame, Client, Dialog, Control, MessageBox, Other };

struct PmWindow {
    HWND hwnd = 0;
    PmKind kind = PmKind::Other;
    ULONG controlClass = 0; // PmControlClass of a control
    ULONG style = 0;
    ULONG id = 0;
    HWND parent = 0;
    HWND owner = 0;
    PFNWP proc = nullptr;
    std::string text; // title or control text as the program gave it
    QPointer<QWidget> widget;
    int busy = 0;            // messages of this window being handled now
    bool destroying = false; // WM_DESTROY sent, children not yet gone
    bool destroyed = false;
    // Frame
    HWND client = 0;
    const ACCELTABLEDEF* accel = nullptr;
    QRect restore; // PM frame rectangle of the normal state
    bool hasRestore = false;
    bool placed = false;          // given a position already (else shell position)
    QRect pendingPlace;           // placed while hidden: placed again once the
    bool hasPendingPlace = false; // window manager's decorations are known
    // Top-level window: WinFlashWindow asked for the urgency hint, and the
    // window has not been active since.
    bool flashing = false;
    // Dialog and message box
    bool dismissed = false;
    ULONG result = 0;
    // Control
    int group = 0; // radio group number within the dialog
    void* userPtr = nullptr; // QWL_USER
};

// Window table.
PmWindow* PmFind(HWND hwnd); // live windows only
HWND PmCreateWindow(PmKind kind, HWND parent, HWND owner, ULONG id, PFNWP proc);
std::vector<PmWindow*> PmChildren(HWND parent);
std::vector<PmWindow*> PmTopLevels();
PmWindow* PmFromWidget(const QWidget* widget);
void PmDeleteWidgetLater(QWidget* widget);
void PmFlushDeletes(); // deletes pending widgets when safe
// Counts Qt handlers that call window procedures (paint); widgets are not
// deleted while one runs.
struct PmQtHandlerScope {
    PmQtHandlerScope();
    ~PmQtHandlerScope();
};

// Display: sets QT_QPA_PLATFORM for Qt; "" when a display can be used, else the
// problem, before any QApplication exists (pm_display.cpp).
std::string PmChooseDisplay();

// Queue.
bool PmAppReady();
void PmQueueAppend(const QMSG& m);
void PmWake();
// Waits for a message; returns false without one when stop() becomes true.
bool PmWaitMsg(QMSG* q, const std::function<bool()>& stop);
// Runs the get/dispatch loop until hwnd is dismissed or gone, with every
// other top-level window disabled; a WM_QUIT taken meanwhile is posted again.
// started runs once the others are disabled, before the first message.
void PmRunModal(HWND hwnd, const std::function<void()>& started);
// Ends a modal window after its loop: its dismiss result (whenGone when it was
// destroyed without one), the window destroyed, the owner active again.
ULONG PmEndModal(HWND hwnd, HWND owner, ULONG whenGone);

// Hooks and resources.
const MENUDEF* PmFindMenu(ULONG id);
const ACCELTABLEDEF* PmFindAccel(ULONG id);
const DLGTEMPLATEDEF* PmFindDialog(ULONG id);
const ICONDEF* PmFindIcon(ULONG id);
PFNHELPHOOK PmHelpHook();
PmHelpHandler PmCurrentHelpHandler();
// F1 and WM_HELP (pm_help.cpp): the key filter, and WinDefWindowProc's part.
void PmHelpKeyInstall();
void PmDefHelp(HWND hwnd, MPARAM mp1, MPARAM mp2);
// The modal-start hook; returns 0 when none is set.
ULONG PmCallModalHook(const PmModalStart& start);

// Text.
QString PmQText(const char* s);        // program text (Windows-1252) to Qt
std::string PmCText(const QString& s); // Qt text to program text
QString PmMnemonic(const char* s);     // "~X" to "&X", "&" kept literal
// A window title as it stands: Qt would take "[*]" for the mark of unsaved
// changes (and show a doubled one as one).
QString PmTitleText(const char* s);

// Placement (PM coordinates: origin at the screen's bottom left).
QRect PmDesktop();                  // the desktop in Qt coordinates
QRect PmToPm(const QRect& qtFrame); // x, y from the bottom left
QRect PmToQt(const QRect& pmFrame);
QRect PmKeepOnScreen(const QRect& pmFrame);
void PmPlaceTopLevel(QWidget* w, const QRect& pmFrame);
void PmRaise(QWidget* w); // raise, where the platform can
// Keeps a dialog or box above its owner's window (window managers honour it).
void PmSetTransient(QWidget* w, HWND owner);
// Types a dialog or box for the X11 window manager, before it is shown, so
// that it gets a title bar and border but no minimise or maximise button.
void PmTypeModalWindow(QWidget* w);
// Sets or clears the X11 urgency hint (WM_HINTS) of a top-level window; Qt's
// own alert says only _NET_WM_STATE_DEMANDS_ATTENTION. Nothing off X11.
void PmSetUrgencyHint(QWidget* w, bool on);
// Tracks a frame's restore rectangle; sizes it again once decorations show.
void PmFrameGeometryChanged(PmWindow* w);

// Dialogs: the font's average character width and height in pixels, from
// which dialog units are taken.
void PmDialogCharBox(const QWidget* dialog, int* charWidth, int* charHeight);

// Frames and dialogs.
// The Qt window flags of the FCF_ title bar, system menu, minimise and
// maximise flags, added to base (Qt::Window or Qt::Dialog).
Qt::WindowFlags PmFrameFlags(ULONG fcf, Qt::WindowFlags base);

// Controls.
HWND PmCreateControl(HWND dialog, const DLGITEMDEF& item, QWidget* parent, int group);
MRESULT PmControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
std::string PmControlText(const PmWindow* w); // entry fields read their widget
void PmControlSetText(PmWindow* w);           // shows w->text in the widget
void PmApplyColors(QWidget* w, LONG foreground, LONG background);

// Frames.
PFNWP PmClassProc(const char* className);
MRESULT PmFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void PmAccelInstall();
bool PmOpenSubmenu(HWND frame, USHORT id); // false when the menu bar has none
void PmPaintClient(HWND hwnd, QWidget* widget, const QRect& update);
