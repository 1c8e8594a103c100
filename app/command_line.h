// The one decision of the command line: a first argument whose first
// character is "s" or "S" selects the stop mode ("stop", "S", "sync" alike).
#pragma once

inline bool SelectsStopMode(int argc, char** argv) {
    return argc > 1 && argv[1] && (argv[1][0] == 's' || argv[1][0] == 'S');
}
