// The command line of vellmora: a table of its commands, each of which adds
// its own CLI11 sub-command and options and runs when chosen; every error of
// the parse is one line on stderr ("vellmora: ...") with exit code 2.
#include "cli/cli.h"
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <sstream>
#include "cli/check/check.h"
#include "cli/common/command.h"
#include "cli/correct/correct.h"
#include "cli/import/import.h"
#include "cli/log/log.h"
#include "cli/rate/rate.h"
#include "cli/report/report.h"
#include "cli/status/status.h"
#include "cli/write/write.h"

namespace {

// In the order --help lists them.
const AddCliCommand cliCommands[] = {
    AddStatusCommand, AddReportCommand, AddLogCommand,   AddCheckCommand,  AddStartCommand,
    AddStopCommand,   AddSwitchCommand, AddNewCommand,   AddImportCommand, AddRateCommand,
    AddNoteCommand,   AddAddCommand,    AddChangeCommand, AddRemoveCommand, AddUndoCommand,
};

}  // namespace

int RunVellmora(int argc, char** argv, FILE* out, FILE* err, int64_t now) {
    tzset();  // once: localtime_r and mktime then follow TZ
    CliContext ctx;
    ctx.out = out;
    ctx.err = err;
    ctx.now = now;

    // "vellmora stop --all" is what logout scripts and the desktop action run,
    // and it should cost little more than client.exe s: exactly these words
    // skip building the argument parser, about half of the command's work.
    if (argc == 3 && std::strcmp(argv[1], "stop") == 0 && std::strcmp(argv[2], "--all") == 0) {
        WriteOptions all;
        all.verb = WRITE_STOP_ALL;
        return RunWrite(ctx, all);
    }

    CLI::App app{
        "vellmora: what runs now, reports and exports of the time log, a check of the data files, "
        "and starts, stops and new projects. status, report and check only read the files and take no "
        "lock; the write commands change them as the window's dialogs do."};
    app.name("vellmora");
    app.set_version_flag("--version", VELLMORA_VERSION);
    app.require_subcommand(1);
    AddDirOption(&app, ctx.dir);
    std::vector<CliCommand> commands;
    for (AddCliCommand add : cliCommands) {
        commands.push_back(add(app, ctx.dir));
        commands.back().sub->fallthrough();
    }

    // CLI11 writes help and the version itself; its errors become our one line.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {  // --help and --version: CLI11's own texts on stdout
            std::ostringstream text, errors;
            app.exit(e, text, errors);
            std::fputs(text.str().c_str(), out);
            return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
        }
        // A word where a command belongs that names none (a typo): say so,
        // rather than CLI11's "A subcommand is required".
        std::vector<std::string> rest = app.remaining();
        if (!rest.empty() && rest.front().rfind("-", 0) != 0 &&
            !std::any_of(commands.begin(), commands.end(),
                         [](const CliCommand& c) { return bool(*c.sub); })) {
            CliError(ctx, "'" + rest.front() + "' is no command (vellmora --help lists them)");
            return CLI_FAILED;
        }
        CliError(ctx, e.what());
        return CLI_FAILED;
    }
    for (const CliCommand& c : commands)
        if (*c.sub) return c.run(ctx);
    return CLI_FAILED;  // require_subcommand(1) leaves none unchosen
}
