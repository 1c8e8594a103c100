// The arguments of vellmora's write commands, as CLI11 sub-commands.
#pragma once
#include <CLI/CLI.hpp>
#include "cli/common/context.h"

struct WriteCommands {
    CLI::App* start = nullptr;
    CLI::App* stop = nullptr;
    CLI::App* switchTo = nullptr;
    CLI::App* newProject = nullptr;
    WriteOptions startOpt, stopOpt, switchOpt, newOpt;
    bool stopAll = false;
};

// Adds start, stop, switch and new to app, their values going to w.
void AddWriteCommands(CLI::App& app, WriteCommands& w);
// After the parse: runs the chosen write command and gives its exit code, or
// -1 when none was chosen. A combination CLI11 cannot refuse by itself (no
// project named; stop with --all and a project; switch naming two) is one
// line on ctx.err and exit code 2.
int RunChosenWrite(const CliContext& ctx, WriteCommands& w);
