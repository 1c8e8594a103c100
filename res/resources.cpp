// The resource set the program registers with the window layer: the menu,
// the accelerator table, the icon, every dialog template (res/dialogs.cpp)
// and the help tables.
#include "res/resources.h"

const PMRESOURCES clientResources = {
    &clientMenu, 1, &clientAccelTable, 1, clientDialogs,       clientDialogCount,
    &clientIcon, 1, &clientHelpTable,  1, clientHelpSubtables, clientHelpSubtableCount,
};
