// Help instances: the bridge between the program's windows and its help
// library (client.hlp), shown in the one help window of the program.
// Implemented in platform/help/. This header is standard C++.
#pragma once
#include <cstdint>
#include "os2def.h"
#include "pm.h"

struct HELPTABLE;  // the program's help table; a resource id in resource form
typedef HELPTABLE* PHELPTABLE;
// A help table given by resource id: high word 0xFFFF, low word the id.
inline PHELPTABLE HelpTableFromResource(USHORT id) {
    return reinterpret_cast<PHELPTABLE>(uintptr_t(0xFFFF0000u | id));
}

struct HELPINIT {
    ULONG cb;            // 44, the size of the record on the original system
    ULONG ulReturnCode;  // set by WinCreateHelpInstance: 0 or an HMERR_ code
    const char* pszTutorialName;
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    const char* pszHelpWindowTitle;
    ULONG fShowPanelId;  // CMIC_HIDE_PANEL_ID or CMIC_SHOW_PANEL_ID
    const char* pszHelpLibraryName;
};
typedef HELPINIT* PHELPINIT;

constexpr ULONG CMIC_HIDE_PANEL_ID = 0, CMIC_SHOW_PANEL_ID = 1;

// Return codes in ulReturnCode, and results of the help messages.
constexpr ULONG HMERR_NO_ERROR = 0;
constexpr ULONG HMERR_OPEN_LIB_FILE = 0x1001;    // no library found, or it cannot be read
constexpr ULONG HMERR_LOAD_LIB_FILE = 0x1002;    // the library is not a valid help library
constexpr ULONG HMERR_LOAD_HELP_TABLE = 0x1003;  // the help table resource is not there
constexpr ULONG HMERR_NO_MEMORY = 0x1004;        // no room for another instance
constexpr ULONG HMERR_NO_PANEL = 0x1005;         // a message named no panel of the library
constexpr ULONG HMERR_NO_WINDOW = 0x1006;        // the instance is associated with no window

// Help messages, sent to a help instance or asked of a window.
constexpr ULONG HM_MSG_BASE = 0x0220;
constexpr ULONG HM_DISPLAY_HELP = HM_MSG_BASE + 2, HM_EXT_HELP = HM_MSG_BASE + 3,
                HM_KEYS_HELP = HM_MSG_BASE + 6, HM_HELP_INDEX = HM_MSG_BASE + 7,
                HM_QUERY_KEYS_HELP = HM_MSG_BASE + 12;
// mp2 of HM_DISPLAY_HELP: mp1 is a resource id.
constexpr ULONG HM_RESOURCEID = 0, HM_PANELNAME = 1;

// Makes a help instance for the library named in phinit: a name with a '/'
// is taken as it stands, any other is looked for in the current directory,
// then in each folder of HELP (':'-separated), then beside the executable.
// No library found: 0, and ulReturnCode says why. Found: a handle;
// ulReturnCode is 0 when the library was read, else the instance must be
// destroyed. The help table is taken from the program's resources.
//
// The handle takes HM_DISPLAY_HELP (mp1 a panel's resource id, or 0 for the
// help on using help; mp2 HM_RESOURCEID), HM_HELP_INDEX, HM_EXT_HELP (the
// extended help of the associated window) and HM_KEYS_HELP (the panel that
// the associated window's client returns for HM_QUERY_KEYS_HELP); each
// returns 0 when a panel was shown, else an HMERR_ code. F1 in a window whose
// frame or owner is associated shows the help of its focused control.
HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit);
// Associates the instance with a frame (hwndHelp 0 ends the association).
BOOL WinAssociateHelpInstance(HWND hwndHelp, HWND hwndApp);
BOOL WinDestroyHelpInstance(HWND hwndHelp);
