// vellmora check: both files checked for damage (exit code 1) and notes, and
// check --repair.
#pragma once
#include "cli/common/command.h"

// listAll: every finding, not the first 100 of each kind.
int RunCheck(const CliContext& ctx, bool listAll);
// check --repair: rolls back an interrupted import, cuts a torn tail back;
// damage before the tail is cut only with force. Exit 0 repaired or sound,
// 1 damage left or a failure, 2 a file not found.
int RunRepair(const CliContext& ctx, bool force);
CliCommand AddCheckCommand(CLI::App& app, std::string& dir);
