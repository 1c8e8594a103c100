// The program's resource tables (found by id) and the hooks of the layer: the
// help hook (HK_HELP), the help layer's handler of F1, and the modal-start hook
// used by headless tests.
#include "pm_internal.h"

namespace {

const PMRESOURCES* resources = nullptr;
PFNHELPHOOK helpHook = nullptr;
PmHelpHandler helpHandler = nullptr;
PmModalHook modalHook;

} // namespace

void WinSetResources(const PMRESOURCES* r) { resources = r; }

// The entry of a resource table with this id, or nullptr.
template <class T>
const T* pmFindById(const T* table, USHORT count, ULONG id)
{
    for (USHORT i = 0; table && i < count; ++i)
        if (table[i].id == id)
            return &table[i];
    return nullptr;
}

const MENUDEF* PmFindMenu(ULONG id)
{
    return resources ? pmFindById(resources->menus, resources->menuCount, id) : nullptr;
}

const ACCELTABLEDEF* PmFindAccel(ULONG id)
{
    return resources ? pmFindById(resources->accelTables, resources->accelTableCount, id) : nullptr;
}

const DLGTEMPLATEDEF* PmFindDialog(ULONG id)
{
    return resources ? pmFindById(resources->dialogs, resources->dialogCount, id) : nullptr;
}

const ICONDEF* PmFindIcon(ULONG id)
{
    return resources ? pmFindById(resources->icons, resources->iconCount, id) : nullptr;
}

const HELPTABLEDEF* PmFindHelpTable(ULONG id)
{
    return resources ? pmFindById(resources->helpTables, resources->helpTableCount, id) : nullptr;
}

const HELPSUBTABLEDEF* PmFindHelpSubtable(ULONG id)
{
    return resources ? pmFindById(resources->helpSubtables, resources->helpSubtableCount, id) : nullptr;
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

void PmSetHelpHandler(PmHelpHandler handler) { helpHandler = handler; }

PmHelpHandler PmCurrentHelpHandler() { return helpHandler; }

void PmSetModalHook(PmModalHook hook) { modalHook = std::move(hook); }

ULONG PmCallModalHook(const PmModalStart& start)
{
    if (!modalHook)
        return 0;
    // A copy, so that a hook may replace itself while it runs.
    PmModalHook hook = modalHook;
    return hook(start);
}
