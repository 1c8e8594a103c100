// Help instances: the bridge between the program's windows and its help
// library (client.hlp). Implemented in platform/help/. The library is looked
// for in the current directory, then along HELP, then beside the executable.
// Standard C++ only.
#pragma once
#include <cstdint>
#include "os2def.h"
#include "pm.h"

struct HELPTABLE;              // the program's help table; a resource id in resource form
typedef HELPTABLE* PHELPTABLE;
// A help table given by resource id: high word 0xFFFF, low word the id.
inline PHELPTABLE HelpTableFromResource(USHORT id) {
    return reinterpret_cast<PHELPTABLE>(uintptr_t(0xFFFF0000u | id));
}

struct HELPINIT {
    ULONG cb;                          // 44, the size of the record on the original system
    ULONG ulReturnCode;                // set by WinCreateHelpInstance: 0 or an HMERR_ code
    const char* pszTutorialName;
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    const char* pszHelpWindowTitle;
    ULONG fShowPanelId;                // CMIC_HIDE_PANEL_ID or CMIC_SHOW_PANEL_ID
    const char* pszHelpLibraryName;
};
typedef HELPINIT* PHELPINIT;

constexpr ULONG CMIC_HIDE_PANEL_ID = 0, CMIC_SHOW_PANEL_ID = 1;

// Return codes in ulReturnCode.
constexpr ULONG HMERR_NO_ERROR = 0;
constexpr ULONG HMERR_OPEN_LIB_FILE = 0x1001;    // the library was found but cannot be used

// Help messages, sent to a help instance or asked of a window.
constexpr ULONG HM_MSG_BASE = 0x0220;
constexpr ULONG HM_DISPLAY_HELP = HM_MSG_BASE + 2, HM_EXT_HELP = HM_MSG_BASE + 3,
                HM_KEYS_HELP = HM_MSG_BASE + 6, HM_HELP_INDEX = HM_MSG_BASE + 7,
                HM_QUERY_KEYS_HELP = HM_MSG_BASE + 12;
// mp2 of HM_DISPLAY_HELP: mp1 is a resource id.
constexpr ULONG HM_RESOURCEID = 0, HM_PANELNAME = 1;

// Makes a help instance for the library named in phinit. No library found:
// 0, and ulReturnCode says why. Found: a handle; ulReturnCode is 0 when the
// library could be used, else the instance must be destroyed.
HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit);
// Associates the instance with a frame (hwndHelp 0 ends the association).
BOOL WinAssociateHelpInstance(HWND hwndHelp, HWND hwndApp);
BOOL WinDestroyHelpInstance(HWND hwndHelp);
