// What every command of vellmora runs with: its output streams, its "now"
// and the folder --dir names. A command writes to ctx.out and says what went
// wrong on ctx.err, one line each.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include "cli/common/exit_codes.h"

struct CliContext {
    FILE* out = stdout;
    FILE* err = stderr;
    int64_t now = 0;
    std::string dir;  // --dir, or "" to search
};

// One line on ctx.err: "vellmora: TEXT".
void CliError(const CliContext& ctx, const std::string& text);
// Flushes ctx.out; false, after saying so on ctx.err, when that or an
// earlier write failed.
bool FinishOutput(const CliContext& ctx);
