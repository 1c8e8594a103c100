// The program's resource tables, handed to the window layer at start-up so
// that the frame finds its menu, accelerator table and icon (id 10),
// WinDlgBox finds the dialog templates by id, and the help instance finds the
// help table and subtables.
#pragma once
#include "pm.h"

extern const MENUDEF clientMenu;
extern const ACCELTABLEDEF clientAccelTable;
extern const ICONDEF clientIcon;
// The dialog templates: IDD_NEWPROJECT, IDD_SUMMARY, IDD_TIMERCONTROL, IDD_HISTORY, IDD_PRODUCTINFO.
extern const DLGTEMPLATEDEF clientDialogs[];
extern const USHORT clientDialogCount;
// The help table 857 and its subtables 800, 801, 802, 803 and 858.
extern const HELPTABLEDEF clientHelpTable;
extern const HELPSUBTABLEDEF clientHelpSubtables[];
extern const USHORT clientHelpSubtableCount;
// All of the above together, for WinSetResources.
extern const PMRESOURCES clientResources;
