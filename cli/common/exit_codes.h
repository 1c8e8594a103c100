// vellmora's exit codes.
#pragma once

enum : int {
    CLI_OK = 0,
    CLI_DAMAGE = 1,      // check found damage
    CLI_INCOMPLETE = 1,  // report or status: the log could not be walked to its end
    CLI_REFUSED = 1,     // a write command refused or failed: nothing, or nothing more, was written
    CLI_FAILED = 2,      // bad arguments, a file not found or not readable, output not written
};
