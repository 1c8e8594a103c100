// The window services the program calls: message queue, frame and client
// windows, menus and accelerators from resources, modal dialogs from
// templates, controls, message boxes and hooks. Implemented in platform/pm/
// on Qt 6 Widgets; this header is standard C++ and includes no Qt.
//
// Windows are handles into the layer's own table (0 is no window). Messages
// posted to any window go through one queue; modal loops run that same queue.
#pragma once
#include <cstdint>
#include "os2def.h"

typedef ULONG HWND;  // 32 bits, so that an SWP is 36 bytes
typedef ULONG HAB;
typedef ULONG HMQ;
typedef ULONG HPS;
typedef ULONG HMODULE;  // 0: the program's own resources
typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);

constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_TOP = 3;
constexpr ULONG NULLHANDLE = 0;

// MPARAM / MRESULT packing.
#define MPVOID ((MPARAM)0)
#define MPFROMLONG(l) ((MPARAM)(intptr_t)(LONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(intptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) \
    ((MPARAM)(intptr_t)(ULONG)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(intptr_t)(h))
#define LONGFROMMP(mp) ((LONG)(intptr_t)(mp))
#define ULONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((uintptr_t)(mp)) >> 16))
#define PVOIDFROMMP(mp) ((void*)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define MRFROMLONG(l) ((MRESULT)(intptr_t)(LONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(intptr_t)(SHORT)(s))
#define LONGFROMMR(mr) ((LONG)(intptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))

struct POINTL {
    LONG x, y;
};
struct RECTL {
    LONG xLeft, yBottom, xRight, yTop;
};
struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
};

// Window placement; fields in this order, 36 bytes in all.
struct SWP {
    ULONG fl;
    LONG cy, cx, y, x;  // PM coordinates: origin at the screen's bottom left
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1, ulReserved2;
};
static_assert(sizeof(SWP) == 36, "SWP is stored as 36 raw bytes");

// SWP flags.
constexpr ULONG SWP_SIZE = 0x0001, SWP_MOVE = 0x0002, SWP_ZORDER = 0x0004, SWP_SHOW = 0x0008,
                SWP_HIDE = 0x0010, SWP_ACTIVATE = 0x0080, SWP_MINIMIZE = 0x0400, SWP_MAXIMIZE = 0x0800,
                SWP_RESTORE = 0x1000;

// Restore words of a frame (unsigned 16-bit, read with WinQueryWindowUShort).
constexpr LONG QWS_XRESTORE = -20, QWS_YRESTORE = -21, QWS_CXRESTORE = -22, QWS_CYRESTORE = -23;

// Messages.
constexpr ULONG WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_COMMAND = 0x0020,
                WM_CONTROL = 0x0030, WM_INITDLG = 0x003B, WM_PAINT = 0x0023, WM_CLOSE = 0x0029,
                WM_QUIT = 0x002A, WM_ERASEBACKGROUND = 0x004F, WM_HELP = 0x0022, WM_USER = 0x1000;

// WM_COMMAND sources (low word of mp2).
constexpr USHORT CMDSRC_PUSHBUTTON = 1, CMDSRC_MENU = 2, CMDSRC_ACCELERATOR = 3, CMDSRC_OTHER = 0;

// Standard dialog ids.
constexpr ULONG DID_OK = 1, DID_CANCEL = 2, DID_ERROR = 0xFFFF;

// Frame creation flags (together 0xCC3F for the main frame).
constexpr ULONG FCF_TITLEBAR = 0x0001, FCF_SYSMENU = 0x0002, FCF_MENU = 0x0004, FCF_SIZEBORDER = 0x0008,
                FCF_MINBUTTON = 0x0010, FCF_MAXBUTTON = 0x0020, FCF_DLGBORDER = 0x0080,
                FCF_SHELLPOSITION = 0x0400, FCF_TASKLIST = 0x0800, FCF_ICON = 0x4000, FCF_ACCELTABLE = 0x8000;
// Frame styles.
constexpr ULONG FS_SCREENALIGN = 0x0200, FS_DLGBORDER = 0x0080, FS_NOBYTEALIGN = 0x0004;

// Window styles.
constexpr ULONG WS_VISIBLE = 0x80000000, WS_DISABLED = 0x40000000, WS_GROUP = 0x00010000,
                WS_TABSTOP = 0x00020000;
constexpr ULONG CS_SIZEREDRAW = 0x0004;

// Control classes of dialog templates.
enum PmControlClass : ULONG { WC_FRAME = 1, WC_BUTTON = 3, WC_STATIC = 5, WC_ENTRYFIELD = 6, WC_LISTBOX = 7 };
// Button styles.
constexpr ULONG BS_PUSHBUTTON = 0, BS_CHECKBOX = 1, BS_AUTOCHECKBOX = 2, BS_RADIOBUTTON = 3,
                BS_AUTORADIOBUTTON = 4, BS_DEFAULT = 0x0400;
// List box styles.
constexpr ULONG LS_MULTIPLESEL = 0x0001;
// Entry field styles.
constexpr ULONG ES_LEFT = 0, ES_AUTOSCROLL = 0x0004, ES_MARGIN = 0x0008;
// Static styles.
constexpr ULONG SS_TEXT = 0x0001, SS_GROUPBOX = 0x0002, DT_LEFT = 0, DT_CENTER = 0x0100, DT_VCENTER = 0x0400,
                DT_WORDBREAK = 0x4000;
// A static text whose "~" marks a mnemonic: Alt and that letter move the
// focus to the next control of the dialog that takes it (a label's field).
constexpr ULONG DT_MNEMONIC = 0x2000;

// Control notifications (high word of mp1 of WM_CONTROL).
constexpr USHORT BN_CLICKED = 1, LN_SELECT = 1, LN_ENTER = 5, EN_CHANGE = 4, EN_SETFOCUS = 1;

// List box messages; LIT_* as item indexes.
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160, LM_INSERTITEM = 0x0161, LM_DELETEITEM = 0x0163,
                LM_SELECTITEM = 0x0164, LM_QUERYSELECTION = 0x0165, LM_SETITEMTEXT = 0x0166,
                LM_QUERYITEMTEXTLENGTH = 0x0167, LM_QUERYITEMTEXT = 0x0168, LM_DELETEALL = 0x016E;
constexpr SHORT LIT_END = -1, LIT_FIRST = -1, LIT_NONE = -1;
// Button messages.
constexpr ULONG BM_CLICK = 0x0120, BM_QUERYCHECK = 0x0124, BM_SETCHECK = 0x0125;
// Entry field messages.
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;

// Colours (RGB 0xRRGGBB; SYSCLR_ values are negative).
constexpr LONG SYSCLR_WINDOW = -20;
constexpr LONG CLR_NONE = -255;  // "no colour given" in templates

// Message box styles and results.
constexpr ULONG MB_OK = 0x0000, MB_OKCANCEL = 0x0001, MB_YESNO = 0x0004, MB_HELP = 0x2000,
                MB_INFORMATION = 0x0030, MB_ERROR = 0x0040, MB_WARNING = 0x0020, MB_MOVEABLE = 0x4000;
constexpr ULONG MBID_OK = 1, MBID_CANCEL = 2, MBID_YES = 6, MBID_NO = 7, MBID_ERROR = 0xFFFF;

// Hooks.
constexpr LONG HK_HELP = 6;
constexpr ULONG HLPM_FRAME = 0xFFFF, HLPM_WINDOW = 0xFFFE, HLPM_MENU = 0xFFFD;
typedef BOOL (*PFNHELPHOOK)(HAB hab, ULONG usMode, ULONG idTopic, ULONG idSubTopic, RECTL* prcl);

// Accelerator flags.
constexpr USHORT AF_CHAR = 0x0001, AF_VIRTUALKEY = 0x0002, AF_SHIFT = 0x0008, AF_CONTROL = 0x0010,
                 AF_ALT = 0x0020;

// ---- Resources, registered by the program at start-up ----

// Menu item styles.
constexpr USHORT MIS_TEXT = 0x0001, MIS_SUBMENU = 0x0010, MIS_SEPARATOR = 0x0004;
struct MENUITEMDEF {
    USHORT style;  // MIS_TEXT, MIS_SUBMENU or MIS_SEPARATOR
    USHORT id;
    const char* text;  // "~" marks the mnemonic
    const MENUITEMDEF* submenu;
    USHORT submenuCount;
};
struct MENUDEF {
    ULONG id;
    const MENUITEMDEF* items;
    USHORT count;
};

struct ACCELDEF {
    USHORT fs;
    USHORT key;
    USHORT cmd;
};
struct ACCELTABLEDEF {
    ULONG id;
    USHORT codepage;
    const ACCELDEF* entries;
    USHORT count;
};

// One control of a dialog template. x, y, cx, cy in dialog units from the
// dialog's bottom left. Every control of a template is shown; WS_GROUP starts
// a new radio group; an entry field with ES_MARGIN gets its margin outside
// the rectangle, as on PM.
struct DLGITEMDEF {
    ULONG controlClass;  // PmControlClass
    ULONG id;
    const char* text;
    ULONG style;  // WS_*, and BS_/LS_/ES_/SS_ styles of the class
    SHORT x, y, cx, cy;
    LONG foreground;  // 0xRRGGBB or CLR_NONE
    LONG background;  // 0xRRGGBB or CLR_NONE
};
// A dialog template; x, y, cx, cy in dialog units (from the screen's bottom
// left when FS_SCREENALIGN is set, else from the owner's).
struct DLGTEMPLATEDEF {
    ULONG id;
    const char* title;
    ULONG frameFlags;  // FCF_TITLEBAR, FCF_SYSMENU, FCF_DLGBORDER
    ULONG frameStyle;  // FS_SCREENALIGN, ...
    SHORT x, y, cx, cy;
    USHORT codepage;
    LONG foreground, background;
    const DLGITEMDEF* items;
    USHORT count;
};
// An icon: width x height pixels, 0xAARRGGBB, rows from the top.
struct ICONDEF {
    ULONG id;
    USHORT width, height;
    const uint32_t* pixels;
};

// A help table: for each window id, the resource id of its help subtable and
// its extended help panel. A help subtable: item (control or menu command) id
// to panel id.
struct HELPTABLEITEMDEF {
    USHORT idAppWindow;
    USHORT idSubtable;
    USHORT idExtPanel;
};
struct HELPTABLEDEF {
    ULONG id;
    const HELPTABLEITEMDEF* items;
    USHORT count;
};
struct HELPSUBITEMDEF {
    USHORT idItem;
    USHORT idPanel;
};
struct HELPSUBTABLEDEF {
    ULONG id;
    const HELPSUBITEMDEF* items;
    USHORT count;
};

struct PMRESOURCES {
    const MENUDEF* menus;
    USHORT menuCount;
    const ACCELTABLEDEF* accelTables;
    USHORT accelTableCount;
    const DLGTEMPLATEDEF* dialogs;
    USHORT dialogCount;
    const ICONDEF* icons;
    USHORT iconCount;
    const HELPTABLEDEF* helpTables;
    USHORT helpTableCount;
    const HELPSUBTABLEDEF* helpSubtables;
    USHORT helpSubtableCount;
};
// The resources WinCreateStdWindow and WinDlgBox find by id (module 0).
void WinSetResources(const PMRESOURCES* resources);

// ---- Calls ----
// The name the program goes by in the layer's own messages and as the
// display's application name; set by the program before WinInitialize.
void PmSetProgramName(const char* name);
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinRegisterClass(HAB hab, const char* className, PFNWP proc, ULONG style, ULONG cbWindowData);
// Creates a frame (hidden unless WS_VISIBLE in flStyle) and its client of
// class clientClass; the client's WM_CREATE runs inside this call.
HWND WinCreateStdWindow(HWND parent, ULONG flStyle, ULONG* pflCreateFlags, const char* clientClass,
                        const char* title, ULONG clientStyle, HMODULE resModule, ULONG resId,
                        HWND* phwndClient);
BOOL WinDestroyWindow(HWND hwnd);
// WinDefWindowProc hands WM_HELP (F1: mp1 the id of the focused control, of
// the window itself or of the highlighted menu item; mp2 CMDSRC_MENU for a menu
// item, else CMDSRC_OTHER) to the help instance of the window's frame or owner.
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Waits for the next message (accelerators already translated into
// WM_COMMAND); FALSE when it is WM_QUIT.
BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
MRESULT WinDispatchMsg(HAB hab, QMSG* pqmsg);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
constexpr LONG QW_PARENT = 5, QW_OWNER = 6, QW_FRAMEHWND = 10;
constexpr ULONG FID_CLIENT = 0x8008;  // id of a frame's client window
BOOL WinSetFocus(HWND desktop, HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
// Whether hwnd takes input: not disabled by WinEnableWindow or its template.
BOOL WinIsWindowEnabled(HWND hwnd);

HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* prclUpdate);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG color);
BOOL WinEndPaint(HPS hps);

// ---- Child windows of the program's own classes ----
// Creates a child window of a class registered with WinRegisterClass, at x, y
// (pixels from the parent's bottom left), cx by cy; its WM_CREATE (mp1
// pCtlData) runs inside the call. It paints through WM_PAINT like a client;
// WS_TABSTOP puts it in the Tab order, at the start for hwndInsertBehind
// HWND_TOP, after that sibling for a sibling, else at the end. Its window
// text is what a screen reader says for it (its accessible name).
constexpr HWND HWND_BOTTOM = 4;
HWND WinCreateWindow(HWND hwndParent, const char* pszClass, const char* pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams);
// Dialog units of hwndDlg to pixels (fCalcWindowCoords TRUE), or back.
BOOL WinMapDlgPoints(HWND hwndDlg, POINTL* prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);
// The window's own rectangle: 0, 0 to its width and height (exclusive).
BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl);
// Asks for a WM_PAINT of the whole window (prcl is not used).
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
// The window that holds the keyboard focus, or 0.
HWND WinQueryFocus(HWND hwndDesktop);
// One pointer of the program's own per window (QWL_USER), 0 until set.
constexpr LONG QWL_USER = 0;
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);

// ---- Drawing in a presentation space from WinBeginPaint ----
// Coordinates in pixels from the window's bottom left. Colours are RGB
// (0xRRGGBB, as after GpiCreateLogColorTable with LCOLF_RGB) or a SYSCLR_
// value; the colour starts as the window text's.
constexpr LONG SYSCLR_WINDOWTEXT = -40, SYSCLR_HILITEBACKGROUND = -41;
constexpr LONG GPI_ERROR = 0, GPI_OK = 1;
constexpr LONG DRO_FILL = 1, DRO_OUTLINE = 2, DRO_OUTLINEFILL = 3;
// The colour of what follows: boxes and text.
BOOL GpiSetColor(HPS hps, LONG lColor);
// The current position: one corner of the next box.
BOOL GpiMove(HPS hps, const POINTL* pptlPoint);
// A box from the current position to the opposite corner pptlPoint, both
// included; filled, outlined or both. The rounding is not used.
LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG lHRound, LONG lVRound);
// lCount characters (program text) with the start of their baseline at pptlPoint.
LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, const char* pchString);
// The corners of the box that the string would take, relative to its start on
// the baseline: TXTBOX_TOPLEFT, _BOTTOMLEFT, _TOPRIGHT, _BOTTOMRIGHT, and
// TXTBOX_CONCAT, where the next character would start.
constexpr LONG TXTBOX_TOPLEFT = 0, TXTBOX_BOTTOMLEFT = 1, TXTBOX_TOPRIGHT = 2, TXTBOX_BOTTOMRIGHT = 3,
               TXTBOX_CONCAT = 4, TXTBOX_COUNT = 5;
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, const char* pchString, LONG lCount2, POINTL* aptlPoints);
// The font's measures in pixels (the fields of FONTMETRICS the program reads).
struct FONTMETRICS {
    LONG lAveCharWidth;
    LONG lMaxBaselineExt;  // the height of a line
    LONG lMaxAscender;
    LONG lMaxDescender;
};
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics);

BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinShowWindow(HWND hwnd, BOOL show);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);

ULONG WinMessageBox(HWND parent, HWND owner, const char* text, const char* caption, ULONG idWindow,
                    ULONG flStyle);

// Timers: WM_TIMER, mp1 the timer's id, is posted to hwnd every dtTimeout
// milliseconds until the timer is stopped or the window is gone. Starting a
// running timer again restarts it. WinStartTimer returns idTimer, 0 on failure.
constexpr ULONG WM_TIMER = 0x0024;
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

BOOL WinSetHook(HAB hab, HMQ hmq, LONG hookType, PFNHELPHOOK hook, HMODULE module);
BOOL WinReleaseHook(HAB hab, HMQ hmq, LONG hookType, PFNHELPHOOK hook, HMODULE module);

// Modal dialogs from templates. WM_INITDLG carries the focus window in mp1 and
// createParams in mp2. WinDlgBox returns the value given to WinDismissDlg.
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dlgProc, HMODULE module, ULONG dlgId, PVOID createParams);
// TRUE while any dialog or message box of the program is up (its modal loop
// runs). Work that comes from outside the window's own input (a call over the
// session bus, the tray) asks this first: the timer control dialog holds the
// project list in memory, and a change made under it would be lost at its commit.
BOOL WinQueryModalActive(void);
// The newest dialog or message box still up (the one that takes the input
// while the program's other windows wait), or 0 when none is.
HWND WinQueryModalWindow(void);
// Flashes the top-level window of hwnd: the urgency hint, so that the task
// bar marks it, until the user turns to it (at once nothing when it is the
// active window). It neither raises the window nor takes the keyboard focus.
// fFlash FALSE changes nothing: the hint ends when the window becomes active.
BOOL WinFlashWindow(HWND hwnd, BOOL fFlash);
// Posts msg to hwnd each time a modal loop starts or ends (mp1: the loops
// running now), so that a window can show what WinQueryModalActive answers;
// hwnd 0 stops it.
void WinSetModalNotify(HWND hwnd, ULONG msg);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinDismissDlg(HWND hwnd, ULONG result);
MRESULT WinSendDlgItemMsg(HWND dlg, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
// Texts are single bytes (Windows-1252, codepage.h) both ways; an entry field accepts only
// characters that have one.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, char* buffer);
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinSetWindowText(HWND hwnd, const char* text);
