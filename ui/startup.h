// The window mode: start-up, the main loop and shut-down, in that order.
// RunWindowMode runs all three; tests run them one by one so that they can
// drive the loop themselves.
#pragma once

// Sets up the queue, the main frame (whose client opens the data files), its
// placement, help and the help hook. 0 when the loop may run, else the exit code.
int StartUp();
// Gets and dispatches messages until WM_QUIT.
void RunMessageLoop();
// Saves the placement and tears everything down in reverse order; returns 0.
int ShutDown();
// All three; the process's exit code.
int RunWindowMode();
