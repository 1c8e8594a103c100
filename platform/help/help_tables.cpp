// Context help lookups: window id to its help table entry, then item id to
// panel in that entry's subtable, falling back to the extended help panel.
#include "help_tables.h"

namespace {

const HELPTABLEITEMDEF* htEntry(const HELPTABLEDEF* table, ULONG windowId)
{
    if (!table || !table->items)
        return nullptr;
    for (USHORT i = 0; i < table->count; ++i)
        if (table->items[i].idAppWindow == windowId)
            return &table->items[i];
    return nullptr;
}

} // namespace

USHORT HelpPanelForItem(const HELPTABLEDEF* table, HelpFindSubtable findSubtable, ULONG windowId,
                        ULONG itemId)
{
    const HELPTABLEITEMDEF* entry = htEntry(table, windowId);
    if (!entry)
        return 0;
    const HELPSUBTABLEDEF* sub = findSubtable ? findSubtable(entry->idSubtable) : nullptr;
    if (sub && sub->items)
        for (USHORT i = 0; i < sub->count; ++i)
            if (sub->items[i].idItem == itemId && sub->items[i].idPanel != 0)
                return sub->items[i].idPanel;
    return entry->idExtPanel;
}

USHORT HelpExtendedPanel(const HELPTABLEDEF* table, ULONG windowId)
{
    const HELPTABLEITEMDEF* entry = htEntry(table, windowId);
    return entry ? entry->idExtPanel : 0;
}
