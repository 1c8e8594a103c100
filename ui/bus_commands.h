// The work of the calls the window serves on the session bus: each one a
// timer operation of core/ on the window's own open data files, refused as
// busy while a dialog or message box of the window is up (that window then
// comes to the top and flashes, the focus left where it is). Status always answers.
#pragma once
#include "bus.h"

// Serves the bus while the window runs: after the data files are open, and
// only when both are (a second window, which cannot open them, never takes
// the bus name). Without a session bus the window runs without it.
void OpenBusService();
// Before the data files are closed.
void CloseBusService();
// The main window's WM_BUSREQUEST: does the call and fills in its answer.
void ServeBusRequest(BusRequest* request);
