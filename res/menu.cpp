// The main window's menu bar and accelerator table (resource id 10). "~" marks
// a mnemonic. Each accelerator is a character pressed with Alt; the layer
// matches the letter with or without Shift.
#include "res/client.h"
#include "res/resources.h"

// Builds the main window's menu and keyboard table as constant data. The two item arrays come
// first, menuBar refers to them as submenus, and clientMenu holds the whole tree, so an array has
// to stand above the one that takes its address and size. Menu items and accelerators meet in the
// command id: Alt+N carries IDM_NEWPROJECT, just as the NewProject item does.
static const MENUITEMDEF controlsItems[] = {
    {MIS_TEXT, IDM_NEWPROJECT, "~NewProject", nullptr, 0},
    {MIS_TEXT, IDM_TIMERCONTROL, "~TimerControl", nullptr, 0},
    {MIS_TEXT, IDM_STOPALL, "~Stop all Timers", nullptr, 0},
    {MIS_TEXT, IDM_DELETEMARKED, "~Delete Marked", nullptr, 0},
    {MIS_TEXT, IDM_SUMMARY, "~Project Summary", nullptr, 0},
    {MIS_TEXT, IDM_VIEWSUMMARY, "~View Summary", nullptr, 0},
    {MIS_TEXT, IDM_HISTORY, "~History...", nullptr, 0},
    {MIS_TEXT, IDM_EXIT, "E~xit", nullptr, 0},
    {MIS_SEPARATOR, 0, nullptr, nullptr, 0},
    {MIS_TEXT, IDM_PRODUCTINFO, "Product Info", nullptr, 0},
};

static const MENUITEMDEF helpItems[] = {
    {MIS_TEXT, IDM_HELPINDEX, "Help ~index...", nullptr, 0},
    {MIS_TEXT, IDM_GENERALHELP, "~General help...", nullptr, 0},
    {MIS_TEXT, IDM_USINGHELP, "~Using help...", nullptr, 0},
    {MIS_TEXT, IDM_KEYSHELP, "~Keys help...", nullptr, 0},
    {MIS_SEPARATOR, 0, nullptr, nullptr, 0},
    {MIS_TEXT, IDM_PRODUCTNOTICE, "~Product information...", nullptr, 0},
};

// The item counts come from sizeof, so adding or removing an entry needs no count changed by hand.
static const MENUITEMDEF menuBar[] = {
    {MIS_SUBMENU, IDM_CONTROLS, "~Controls", controlsItems,
     USHORT(sizeof controlsItems / sizeof controlsItems[0])},
    {MIS_SUBMENU, IDM_HELPMENU, "~Help", helpItems, USHORT(sizeof helpItems / sizeof helpItems[0])},
};

const MENUDEF clientMenu = {ID_WINDOW, menuBar, USHORT(sizeof menuBar / sizeof menuBar[0])};

static const ACCELDEF accelEntries[] = {
    {AF_CHAR | AF_ALT, 'C', IDM_CONTROLS},     {AF_CHAR | AF_ALT, 'N', IDM_NEWPROJECT},
    {AF_CHAR | AF_ALT, 'T', IDM_TIMERCONTROL}, {AF_CHAR | AF_ALT, 'x', IDM_EXIT},
    {AF_CHAR | AF_ALT, 'S', IDM_STOPALL},      {AF_CHAR | AF_ALT, 'D', IDM_DELETEMARKED},
    {AF_CHAR | AF_ALT, 'P', IDM_SUMMARY},      {AF_CHAR | AF_ALT, 'V', IDM_VIEWSUMMARY},
    {AF_CHAR | AF_ALT, 'I', IDM_HISTORY},
};

const ACCELTABLEDEF clientAccelTable = {ID_WINDOW, 437, accelEntries,
                                        USHORT(sizeof accelEntries / sizeof accelEntries[0])};
