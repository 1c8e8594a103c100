// The resource set the program registers with the window layer. Dialog
// templates join it as their dialogs are built.
#include "res/resources.h"

const PMRESOURCES clientResources = {
    &clientMenu, 1,
    &clientAccelTable, 1,
    nullptr, 0,
    &clientIcon, 1,
};
