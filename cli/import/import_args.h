// The arguments of vellmora import, as a CLI11 sub-command.
#pragma once
#include <CLI/CLI.hpp>
#include "cli/common/context.h"
#include "cli/import/import_plan.h"

struct ImportCommand {
    CLI::App* import = nullptr;
    ImportOptions opt;
    std::string format;  // --format as given, "" to guess
};

// Adds import to app, its values going to c.
void AddImportCommand(CLI::App& app, ImportCommand& c);
// After the parse: runs import when it was chosen and gives its exit code, or -1.
int RunChosenImport(const CliContext& ctx, ImportCommand& c);
