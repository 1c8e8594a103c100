// vellmora status's sub-command: no options but --dir.
#include "cli/status/status.h"

CliCommand AddStatusCommand(CLI::App& app, std::string& dir) {
    CLI::App* sub = app.add_subcommand("status", "What runs now, and the hours of today and this week");
    AddDirOption(sub, dir);
    return {sub, RunStatus};
}
