// CLI11's side of the write commands: their options, and the checks of
// combinations that CLI11 does not make.
#include "cli/write/write_args.h"
#include "cli/cli.h"

static const char* whenHelp =
    "WHEN: HH:MM (today), YYYY-MM-DDTHH:MM[:SS], 'yesterday HH:MM', or -N[m|h] (minutes or hours ago; "
    "write --at=-10m), local time. A stop must lie from the project's open start to now, a start from the "
    "last event of the project to now.";

static void waProjects(CLI::App* sub, WriteOptions& opt, const char* what) {
    sub->add_option("PROJECT", opt.projects, what);
    // One value each time it is given, so that a description after it is a PROJECT.
    sub->add_option("--id", opt.ids, "The project with this id (repeatable)")->allow_extra_args(false);
    // An empty WHEN is what a script's unset variable gives: no moment, not now.
    sub->add_option("--at", opt.at, "The moment, instead of now (see WHEN)")
        ->check(CLI::Validator(
            [](const std::string& s) {
                return s.empty() ? std::string("an empty WHEN names no moment") : "";
            },
            ""))
        ->type_name("WHEN");
    sub->fallthrough();
}

void AddWriteCommands(CLI::App& app, WriteCommands& w) {
    w.startOpt.verb = WRITE_START;
    w.stopOpt.verb = WRITE_STOP;
    w.switchOpt.verb = WRITE_SWITCH;
    w.newOpt.verb = WRITE_NEW;
    w.start = app.add_subcommand("start", std::string("Starts the timers of the projects. ") + whenHelp);
    waProjects(w.start, w.startOpt, "Description of a project to start, exactly");
    w.stop = app.add_subcommand("stop", std::string("Stops the timers of the projects, or all. ") + whenHelp);
    waProjects(w.stop, w.stopOpt, "Description of a project to stop, exactly");
    w.stop->add_flag("--all", w.stopAll, "Stop every running timer");
    w.switchTo = app.add_subcommand(
        "switch",
        std::string("Stops every other running timer and starts this one, at one moment. ") + whenHelp);
    waProjects(w.switchTo, w.switchOpt, "Description of the project to switch to, exactly");
    w.newProject = app.add_subcommand("new", "Adds a project, as the new project dialog does");
    w.newProject->add_option("DESCRIPTION", w.newOpt.description, "1 to 50 characters")->required();
    w.newProject->add_flag("--start", w.newOpt.start, "Start its timer too");
    w.newProject->fallthrough();
}

int RunChosenWrite(const CliContext& ctx, WriteCommands& w) {
    if (*w.newProject) return RunWrite(ctx, w.newOpt);
    WriteOptions* opt = *w.start ? &w.startOpt : *w.stop ? &w.stopOpt : *w.switchTo ? &w.switchOpt : nullptr;
    if (!opt) return -1;
    size_t named = opt->projects.size() + opt->ids.size();
    if (opt == &w.stopOpt && w.stopAll) {
        if (named > 0) {
            CliError(ctx, "stop --all: name no project with it");
            return CLI_FAILED;
        }
        opt->verb = WRITE_STOP_ALL;
    } else if (named == 0) {
        CliError(ctx, "name a project (its description, or --id N)");
        return CLI_FAILED;
    } else if (opt == &w.switchOpt && named > 1) {
        CliError(ctx, "switch: name one project");
        return CLI_FAILED;
    }
    return RunWrite(ctx, *opt);
}
