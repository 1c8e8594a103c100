// vellmora: the command line of status, report and check over the two data
// files, read without any lock, and of the write commands and import that
// change them. RunVellmora is the whole program, with its output streams and
// its notion of "now" handed in (the tests pass their own).
#pragma once
#include <cstdint>
#include <cstdio>
#include "cli/common/exit_codes.h"

int RunVellmora(int argc, char** argv, FILE* out, FILE* err, int64_t now);
