// vellmora import's sub-command: FILE, --format, --dry-run, --truncate, --skip-open.
#include "cli/import/import_args.h"
#include "cli/common/context.h"

void AddImportCommand(CLI::App& app, ImportCommand& c) {
    c.import = app.add_subcommand(
        "import",
        "Appends the intervals of FILE (timew export, watson log --json or Watson's frames file, or "
        "vellmora's own CSV or JSON report) to the data files, all or nothing, with the window closed");
    c.import->fallthrough();
    c.import->add_option("FILE", c.opt.file, "The file to import")->required();
    c.import->add_option("--format", c.format, "timew, watson, csv or json (default: guessed from FILE)")
        ->check(CLI::IsMember({"timew", "watson", "csv", "json"}));
    c.import->add_flag("--dry-run", c.opt.dryRun, "Print what would be added, and write nothing");
    c.import->add_flag("--truncate", c.opt.truncate,
                       "Cut descriptions to 50 characters, and write ? for characters the files cannot hold");
    c.import->add_flag("--skip-open", c.opt.skipOpen,
                       "Pass over open intervals (no end) instead of refusing");
}

int RunChosenImport(const CliContext& ctx, ImportCommand& c) {
    if (!c.import || !*c.import) return -1;
    c.opt.format = c.format == "timew"    ? IMPORT_TIMEW
                   : c.format == "watson" ? IMPORT_WATSON
                   : c.format == "csv"    ? IMPORT_CSV
                   : c.format == "json"   ? IMPORT_JSON
                                          : IMPORT_GUESS;
    c.opt.now = ctx.now;
    return RunImport(ctx, c.opt);
}
