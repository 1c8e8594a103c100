// The main window's summary and view commands (IDM_SUMMARY, IDM_VIEWSUMMARY):
// ask for projects and a period, stop every timer, write PRINTFL.DAT, and on
// request open it in the viewer.
#pragma once
#include "pm.h"

// The summary command of the main window hwnd, from the size check to the
// " View Summary Output " question.
void SummaryCommand(HWND hwnd);
// Ends the viewer started last, if it still runs, and starts a new one on PRINTFL.DAT.
void ViewSummaryCommand();
