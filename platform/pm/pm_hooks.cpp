// The program's resource tables (found by id) and the two hooks of the layer:
// the help hook (HK_HELP) and the modal-start hook used by headless tests.
#include "pm_internal.h"

namespace {

const PMRESOURCES* resources = nullptr;
PFNHELPHOOK helpHook = nullptr;
PmModalHook modalHook;

} // namespace

void WinSetResources(const PMRESOURCES* r) { resources = r; }

const MENUDEF* PmFindMenu(ULONG id)
{
    if (resources && resources->menus)
        for (USHORT i = 0; i < resources->menuCount; ++i)
            if (resources->menus[i].id == id)
                return &resources->menus[i];
    return nullptr;
}

const ACCELTABLEDEF* PmFindAccel(ULONG id)
{
    if (resources && resources->accelTables)
        for (USHORT i = 0; i < resources->accelTableCount; ++i)
            if (resources->accelTables[i].id == id)
                return &resources->accelTables[i];
    return nullptr;
}

const DLGTEMPLATEDEF* PmFindDialog(ULONG id)
{
    if (resources && resources->dialogs)
        for (USHORT i = 0; i < resources->dialogCount; ++i)
            if (resources->dialogs[i].id == id)
                return &resources->dialogs[i];
    return nullptr;
}

const ICONDEF* PmFindIcon(ULONG id)
{
    if (resources && resources->icons)
        for (USHORT i = 0; i < resources->iconCount; ++i)
            if (resources->icons[i].id == id)
                return &resources->icons[i];
    return nullptr;
}

BOOL WinSetHook(HAB, HMQ, LONG hookType, PFNHELPHOOK hook, HMODULE)
{
    if (hookType != HK_HELP || !hook)
        return FALSE;
    helpHook = hook;
    return TRUE;
}

BOOL WinReleaseHook(HAB, HMQ, LONG hookType, PFNHELPHOOK hook, HMODULE)
{
    if (hookType != HK_HELP || !hook || hook != helpHook)
        return FALSE;
    helpHook = nullptr;
    return TRUE;
}

PFNHELPHOOK PmHelpHook() { return helpHook; }

void PmSetModalHook(PmModalHook hook) { modalHook = std::move(hook); }

ULONG PmCallModalHook(const PmModalStart& start)
{
    if (!modalHook)
        return 0;
    // A copy, so that a hook may replace itself while it runs.
    PmModalHook hook = modalHook;
    return hook(start);
}
