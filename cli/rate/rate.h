// vellmora rate: sets a project's (or the default) billing terms in
// billing.ini beside client.pro, or lists what is in force. The data files
// are only read, for the project's description.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "cli/common/command.h"

struct RateOptions {
    bool isDefault = false;
    std::string project;         // Windows-1252 description, "" when --id or --default names it
    std::vector<uint32_t> ids;   // --id, at most one
    std::string amount;          // "" to leave the rate as it is
    std::string currency, unit, rounding;
    std::string from;            // YYYY-MM-DD of dated values, "" for undated
};

// Nothing to set: the listing of what is in force.
bool RateListsOnly(const RateOptions& opt);
int RunRate(const CliContext& ctx, const RateOptions& opt);
CliCommand AddRateCommand(CLI::App& app, std::string& dir);
