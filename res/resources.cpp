// The resource set the program registers with the window layer: the menu,
// the accelerator table, the icon, every dialog template (those of
// res/dialogs.cpp and IDD_PRODUCTINFO of res/product_info.cpp) and the help
// tables.
#include "res/resources.h"

namespace {

constexpr USHORT MAX_DIALOGS = 8;
DLGTEMPLATEDEF allDialogs[MAX_DIALOGS];

// One table of all templates, made once before main.
USHORT GatherDialogs() {
    USHORT n = 0;
    for (USHORT i = 0; i < clientDialogCount && n + 1 < MAX_DIALOGS; ++i) allDialogs[n++] = clientDialogs[i];
    allDialogs[n++] = productInfoDialog;
    return n;
}
const USHORT allDialogCount = GatherDialogs();

}  // namespace

const PMRESOURCES clientResources = {
    &clientMenu, 1, &clientAccelTable, 1, allDialogs,          allDialogCount,
    &clientIcon, 1, &clientHelpTable,  1, clientHelpSubtables, clientHelpSubtableCount,
};
