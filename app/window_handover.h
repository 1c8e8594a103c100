// The way into the window mode: client.exe becomes the window program
// vellmora-window beside it, the same process with the same arguments.
#pragma once

// The window program's file name, in the folder of client.exe.
constexpr const char* WINDOW_PROGRAM = "vellmora-window";

// Replaces this process with the window program (argv as given, argv[0]
// too). Returns only when that cannot be done: then one line on stderr has
// said why, and the return is the exit code, 1.
int HandOverToWindowProgram(char** argv);
