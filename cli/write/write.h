// vellmora's write commands: start, stop, stop --all, switch, new.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "cli/common/command.h"

enum WriteVerb { WRITE_START, WRITE_STOP, WRITE_STOP_ALL, WRITE_SWITCH, WRITE_NEW };
struct WriteOptions {
    WriteVerb verb = WRITE_START;
    std::vector<std::string> projects;  // PROJECT arguments, UTF-8 descriptions
    std::vector<uint32_t> ids;          // --id
    std::string at;                     // --at WHEN, "" for now
    std::string description;            // new: DESCRIPTION, UTF-8
    std::string descriptionBytes;       // new: the same as it goes to disk
    bool start = false;                 // new --start
};
// Exit codes: 0 done; 1 refused (a project's state, the window busy, the
// files held by another writer, a failed write); 2 bad arguments or input.
int RunWrite(const CliContext& ctx, const WriteOptions& opt);

// The sub-commands. A combination CLI11 cannot refuse by itself (no project
// named; stop with --all and a project; switch naming two) is one line on
// ctx.err and exit code 2.
CliCommand AddStartCommand(CLI::App& app, std::string& dir);
CliCommand AddStopCommand(CLI::App& app, std::string& dir);
CliCommand AddSwitchCommand(CLI::App& app, std::string& dir);
CliCommand AddNewCommand(CLI::App& app, std::string& dir);
