// The one help window of the program (Qt): a panel of a help library shown
// with Qt's Markdown rendering, its title, back and forward, an index of all
// panels by title with a search box over their words, Escape to close. It is
// not a window of the window layer, so modal loops leave it enabled.
#pragma once
#include <string>
#include "help_library.h"
#include "os2def.h"

// The help window's own panel ("help on using help"), not one of the library.
constexpr ULONG HELP_PANEL_USING = 0;
// The help window's index of every topic of the library (no library id).
constexpr ULONG HELP_PANEL_INDEX = 0x10000;

struct HelpWindowSource {
    const HelpLibrary* library = nullptr;
    std::string title;    // the window title (program text, Latin-1)
    bool showIds = false; // panel ids beside panel titles
};

// Shows a panel (HELP_PANEL_USING, or a library panel id) in the help window,
// made on first use, and raises it. FALSE when the library has no such panel
// (the window then says so).
BOOL HelpWindowShowPanel(const HelpWindowSource& source, ULONG panel);
// Shows the index of all topics, with the focus on the list of panels.
void HelpWindowShowIndex(const HelpWindowSource& source);
// The library goes away: a window showing it is closed and deleted.
void HelpWindowForget(const HelpLibrary* library);
