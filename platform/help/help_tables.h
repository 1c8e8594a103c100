// Context help lookups in a help table and its subtables: which panel F1 shows
// for an item (a control or a menu command) of a window. Standard C++ only.
#pragma once
#include "pm.h"

// Finds a subtable resource by id (the window layer's resources at run time).
typedef const HELPSUBTABLEDEF* (*HelpFindSubtable)(ULONG id);

// The panel for item itemId of window windowId: the item's panel in the
// window's subtable, else the window's extended help panel. 0 when the window
// is not in the table (or the table is null).
USHORT HelpPanelForItem(const HELPTABLEDEF* table, HelpFindSubtable findSubtable, ULONG windowId,
                        ULONG itemId);
// The extended help panel of a window, or 0 when it is not in the table.
USHORT HelpExtendedPanel(const HELPTABLEDEF* table, ULONG windowId);
