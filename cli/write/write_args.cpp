// CLI11's side of the write commands: their options, and the checks of
// combinations that CLI11 does not make.
#include <memory>
#include "cli/write/write.h"

namespace {

// Appended to the descriptions of start, stop and switch, the commands that get --at from
// waProjects; new takes no moment.
const char* whenHelp =
    "WHEN: HH:MM (today), YYYY-MM-DDTHH:MM[:SS], 'yesterday HH:MM', or -N[m|h] (minutes or hours ago; "
    "write --at=-10m), local time. A stop must lie from the project's open start to now, a start from the "
    "last event of the project to now.";

// Binds the options to opt's own members. CLI11 writes to them during the parse, after this
// function has returned, so opt must stay at the same address until then.
void waProjects(CLI::App* sub, WriteOptions& opt, const char* what) {
    sub->add_option("PROJECT", opt.projects, what);
    // One value each time it is given, so that a description after it is a PROJECT.
    sub->add_option("--id", opt.ids, "The project with this id (repeatable)")->allow_extra_args(false);
    // An empty WHEN is what a script's unset variable gives: no moment, not now.
    sub->add_option("--at", opt.at, "The moment, instead of now (see WHEN)")
        ->check(CLI::Validator(
            [](const std::string& s) {
                // For a CLI11 validator a non-empty string is the error message and an empty one
                // means accepted. Refusing here matters because RunWrite reads an empty at as now.
                return s.empty() ? std::string("an empty WHEN names no moment") : "";
            },
            ""))
        ->type_name("WHEN");
}

// The projects named, or the line that says none was.
int waNamed(const CliContext& ctx, const WriteOptions& opt, size_t most, const char* tooMany) {
    // Descriptions and ids count together and repeats are not merged, so switch with one
    // description and one --id is two names and is refused, even if both mean the same project.
    size_t named = opt.projects.size() + opt.ids.size();
    if (named == 0) {
        CliError(ctx, "name a project (its description, or --id N)");
        return CLI_FAILED;
    }
    if (named > most) {
        CliError(ctx, tooMany);
        return CLI_FAILED;
    }
    return CLI_OK;
}

// Keeps --all beside the options, so that one shared pointer owns everything the stop command's
// parse writes to.
struct StopArgs {
    WriteOptions opt;
    bool all = false;
};

}  // namespace

CliCommand AddStartCommand(CLI::App& app, std::string& dir) {
    // Shared because the options outlive this call: CLI11 fills them at the parse and the callback
    // reads them afterwards. Once this returns, the callback holds the ownership, so the returned
    // command must be kept until it has run.
    auto opt = std::make_shared<WriteOptions>();
    opt->verb = WRITE_START;
    CLI::App* sub =
        app.add_subcommand("start", std::string("Starts the timers of the projects. ") + whenHelp);
    waProjects(sub, *opt, "Description of a project to start, exactly");
    AddDirOption(sub, dir);
    return {sub, [opt](const CliContext& ctx) {
                // SIZE_MAX sets no upper limit, so the empty message is never shown.
                int code = waNamed(ctx, *opt, SIZE_MAX, "");
                return code != CLI_OK ? code : RunWrite(ctx, *opt);
            }};
}

CliCommand AddStopCommand(CLI::App& app, std::string& dir) {
    auto args = std::make_shared<StopArgs>();
    args->opt.verb = WRITE_STOP;
    CLI::App* sub =
        app.add_subcommand("stop", std::string("Stops the timers of the projects, or all. ") + whenHelp);
    waProjects(sub, args->opt, "Description of a project to stop, exactly");
    sub->add_flag("--all", args->all, "Stop every running timer");
    AddDirOption(sub, dir);
    return {sub, [args](const CliContext& ctx) {
                // A copy, so that changing the verb below leaves the parsed options as they were.
                WriteOptions opt = args->opt;
                if (!args->all) {
                    int code = waNamed(ctx, opt, SIZE_MAX, "");
                    return code != CLI_OK ? code : RunWrite(ctx, opt);
                }
                if (!opt.projects.empty() || !opt.ids.empty()) {
                    CliError(ctx, "stop --all: name no project with it");
                    // The lambda's return type is deduced, so each return has to be an int.
                    return int(CLI_FAILED);
                }
                // The verb changes only after the check that no project was named, as this
                // operation takes no ids.
                opt.verb = WRITE_STOP_ALL;
                return RunWrite(ctx, opt);
            }};
}

CliCommand AddSwitchCommand(CLI::App& app, std::string& dir) {
    auto opt = std::make_shared<WriteOptions>();
    opt->verb = WRITE_SWITCH;
    CLI::App* sub = app.add_subcommand(
        "switch",
        std::string("Stops every other running timer and starts this one, at one moment. ") + whenHelp);
    waProjects(sub, *opt, "Description of the project to switch to, exactly");
    AddDirOption(sub, dir);
    return {sub, [opt](const CliContext& ctx) {
                int code = waNamed(ctx, *opt, 1, "switch: name one project");
                return code != CLI_OK ? code : RunWrite(ctx, *opt);
            }};
}

// The callback needs no waNamed, since CLI11 itself insists on DESCRIPTION. Whether the text fits
// is checked in RunWrite, which also fills descriptionBytes; the 1 to 50 here is help text and
// enforces nothing.
CliCommand AddNewCommand(CLI::App& app, std::string& dir) {
    auto opt = std::make_shared<WriteOptions>();
    opt->verb = WRITE_NEW;
    CLI::App* sub = app.add_subcommand("new", "Adds a project, as the new project dialog does");
    sub->add_option("DESCRIPTION", opt->description, "1 to 50 characters")->required();
    sub->add_flag("--start", opt->start, "Start its timer too");
    AddDirOption(sub, dir);
    return {sub, [opt](const CliContext& ctx) { return RunWrite(ctx, *opt); }};
}
