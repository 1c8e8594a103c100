// vellmora: the command line of status, report and check over the two data
// files, read without any lock, and of the write commands that change them.
// RunVellmora is the whole program, with its
// output streams and its notion of "now" handed in (the tests pass their own).
#pragma once
#include <cstdint>
#include <cstdio>

// Exit codes.
enum : int {
    CLI_OK = 0,
    CLI_DAMAGE = 1,      // check found damage
    CLI_INCOMPLETE = 1,  // report or status: the log could not be walked to its end
    CLI_REFUSED = 1,     // a write command refused or failed: nothing, or nothing more, was written
    CLI_FAILED = 2,      // bad arguments, a file not found or not readable, output not written
};

int RunVellmora(int argc, char** argv, FILE* out, FILE* err, int64_t now);
