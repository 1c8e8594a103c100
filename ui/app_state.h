// Process-wide values of the window mode: when the program started, the main
// frame and client windows, the help instance and the thread's queue, and
// RequestQuit, which every path that ends the program goes through.
#pragma once
#include "os2def.h"
#include "pm.h"

extern LONG programStartTime;  // seconds, taken once at start-up
extern HAB habMain;            // anchor block of the window mode's thread
extern HMQ hmqMain;            // its queue; RequestQuit's target while no frame exists
extern HWND hwndFrame;         // main frame; 0 before it is created and after it is destroyed
extern HWND hwndClient;        // its client, whose procedure is MainWindowProc
extern HWND hwndHelpInstance;  // 0 when help is unavailable

// Ends the main loop: posts WM_QUIT to the main frame, or to the thread's
// queue while the frame does not exist yet.
void RequestQuit();
