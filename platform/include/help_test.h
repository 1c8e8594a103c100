// Test support of the help layer: what the help window shows, and its widget
// for tests that drive it with real input (QTest). Nothing outside platform/
// and the tests includes this header.
#pragma once
#include "os2def.h"

class QWidget;

// What HelpShownPanel gives for the index of all topics (no library id).
constexpr long HELP_SHOWN_INDEX = 0x10000;
// The panel the help window shows: -1 when there is no visible help window,
// 0 for its own panel (help on using help), HELP_SHOWN_INDEX for the index,
// else the panel id.
long HelpShownPanel();
// The help window, or nullptr when none was made.
QWidget* HelpWindowWidget();
// Hides the help window, if there is one, and lets Qt handle that.
void HelpWindowHide();
// Lets Qt handle what is pending for the help window (its first paint among
// it), and lays the panel shown out whole.
void HelpWindowSettle();
