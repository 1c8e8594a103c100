// vellmora import FILE: exit 0 done, 1 refused or failed, 2 bad arguments or
// unreadable input.
#pragma once
#include "cli/common/command.h"
#include "cli/import/import_plan.h"

int RunImport(const CliContext& ctx, const ImportOptions& opt);
CliCommand AddImportCommand(CLI::App& app, std::string& dir);
