// The help hook. Help panels are not shown from here yet; it returns FALSE so
// that the layer's normal help processing goes on.
#include "ui/help_hook.h"

BOOL HelpHook(HAB, ULONG, ULONG, ULONG, RECTL*) {
    return FALSE;
}
