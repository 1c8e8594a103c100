// The entry point. A first argument beginning with "s" or "S" runs the stop
// mode: find and open both data files, stop every running timer, exit.
// Anything else hands over to the window program beside this executable.
// This program holds no GUI library and is linked statically where it can be,
// so the stop mode starts like a small C program.
#include "app/command_line.h"
#include "app/stop_mode.h"
#include "app/window_handover.h"

int main(int argc, char** argv) {
    if (SelectsStopMode(argc, argv)) return RunStopMode();
    return HandOverToWindowProgram(argv);
}
