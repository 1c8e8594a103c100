// The help hook: a help request for a window (a message box's Help button
// arrives with the box's id, which is its panel) shows that panel through the
// help instance. It always returns FALSE, so normal help processing goes on.
#include "ui/help_hook.h"
#include "help.h"
#include "ui/app_state.h"

BOOL HelpHook(HAB, ULONG usMode, ULONG idTopic, ULONG, RECTL*) {
    if (usMode == HLPM_WINDOW && hwndHelpInstance)
        WinSendMsg(hwndHelpInstance, HM_DISPLAY_HELP, MPFROMSHORT(USHORT(idTopic)),
                   MPFROMSHORT(HM_RESOURCEID));
    return FALSE;
}
