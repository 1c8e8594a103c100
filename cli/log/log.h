// vellmora log: the intervals after their corrections, oldest first, each
// with its handle @N (the one numbering of all projects, whatever is shown),
// as text, CSV or JSON; with --changes the corrections themselves.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include "cli/common/command.h"

enum LogFormat { LOG_TEXT, LOG_CSV, LOG_JSON };

struct LogOptions {
    // An interval is shown when it overlaps from..to: start < to, and it
    // stops after from or is running.
    int64_t from = std::numeric_limits<int64_t>::min();
    int64_t to = std::numeric_limits<int64_t>::max();
    bool hasProject = false;
    std::string project;  // Windows-1252 description
    bool hasId = false;
    uint32_t id = 0;
    LogFormat format = LOG_TEXT;
    bool changes = false;
};

int RunLog(const CliContext& ctx, const LogOptions& opt);
CliCommand AddLogCommand(CLI::App& app, std::string& dir);
