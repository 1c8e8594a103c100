// vellmora status: what runs now, and the hours of today and this week.
#pragma once
#include "cli/common/command.h"

int RunStatus(const CliContext& ctx);
CliCommand AddStatusCommand(CLI::App& app, std::string& dir);
