// The program's resource tables, handed to the window layer at start-up so
// that the frame finds its menu, accelerator table and icon (id 10) and
// WinDlgBox finds the dialog templates by id.
#pragma once
#include "pm.h"

extern const MENUDEF clientMenu;
extern const ACCELTABLEDEF clientAccelTable;
extern const ICONDEF clientIcon;
// All of the above together, for WinSetResources.
extern const PMRESOURCES clientResources;
