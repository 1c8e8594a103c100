// vellmora check's sub-command: --all, --repair, --force.
#include <memory>
#include "cli/check/check.h"

namespace {
struct CheckArgs {
    bool listAll = false;
    bool repair = false;
    bool force = false;
};
}  // namespace

CliCommand AddCheckCommand(CLI::App& app, std::string& dir) {
    // The flags keep references to these fields and CLI11 fills them at parsing, after this
    // function has returned; the pointer captured by the returned command's function keeps them
    // alive until then.
    auto args = std::make_shared<CheckArgs>();
    CLI::App* check = app.add_subcommand("check", "Checks both files: damage (exit code 1) and notes");
    AddDirOption(check, dir);
    check->add_flag("--all", args->listAll,
                    "List every finding (else the first 100 of each kind, and a count of the rest)");
    check->add_flag("--repair", args->repair,
                    "Roll back an interrupted import and cut back a torn last record, keeping its bytes "
                    "beside the log; show what a cut of damage before the tail would take");
    // needs() makes parsing fail for --force without --repair, so a plain check never receives it.
    check
        ->add_flag("--force", args->force,
                   "With --repair: cut the log at damage before its tail, keeping the bytes")
        ->needs("--repair");
    // The fields are read when the command runs, after parsing; with --repair, --all is accepted
    // but not passed on.
    return {check, [args](const CliContext& ctx) {
                return args->repair ? RunRepair(ctx, args->force) : RunCheck(ctx, args->listAll);
            }};
}
