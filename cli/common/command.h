// One sub-command of vellmora as the program's table holds it: the CLI11
// sub-command its Add function made, with that command's own options, and
// the run to call when the parse chose it.
#pragma once
#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include "cli/common/context.h"

struct CliCommand {
    CLI::App* sub = nullptr;
    std::function<int(const CliContext&)> run;
};

// Adds a sub-command to app; dir is where its --dir goes.
using AddCliCommand = CliCommand (*)(CLI::App& app, std::string& dir);

// --dir, which holds for every command, before or after its name; each
// command has its own copy so that its --help lists it.
void AddDirOption(CLI::App* on, std::string& dir);
