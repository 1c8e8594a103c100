// The stop mode: find and open both data files, stop every running timer,
// close them (the project file first), and give the exit code.
#pragma once

// Exit codes of the stop mode.
enum { EXIT_STOPPED = 0, EXIT_NO_PROJECT_FILE = 1, EXIT_NO_TIME_LOG = 2, EXIT_WRITE_FAILED = 3 };

int RunStopMode();
