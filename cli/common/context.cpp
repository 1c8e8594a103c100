// The one line of an error, and the end of a command's output.
#include "cli/common/context.h"
#include <cerrno>
#include <cstring>

void CliError(const CliContext& ctx, const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(ctx.err, "vellmora: %s\n", line.c_str());
    std::fflush(ctx.err);
}

bool FinishOutput(const CliContext& ctx) {
    if (std::fflush(ctx.out) == 0 && !std::ferror(ctx.out)) return true;
    CliError(ctx, std::string("standard output: cannot be written (") + std::strerror(errno) + ")");
    return false;
}
