// vellmora import's sub-command: FILE, --format, --dry-run, --truncate, --skip-open.
#include <memory>
#include "cli/import/import.h"

namespace {
// CLI11 keeps references to these members and fills them during the parse, so the struct must stay
// in place until the command runs.
struct ImportArgs {
    ImportOptions opt;
    std::string format;  // --format as given, "" to guess
};

// Works on a copy of the parsed options. An omitted --format is empty and falls through to
// IMPORT_GUESS; other unknown names are stopped earlier by the IsMember check in AddImportCommand.
int iaRun(const CliContext& ctx, const ImportArgs& args) {
    ImportOptions opt = args.opt;
    opt.format = args.format == "timew"    ? IMPORT_TIMEW
                 : args.format == "watson" ? IMPORT_WATSON
                 : args.format == "csv"    ? IMPORT_CSV
                 : args.format == "json"   ? IMPORT_JSON
                                           : IMPORT_GUESS;
    opt.now = ctx.now;
    return RunImport(ctx, opt);
}
}  // namespace

CliCommand AddImportCommand(CLI::App& app, std::string& dir) {
    auto args = std::make_shared<ImportArgs>();
    CLI::App* sub = app.add_subcommand(
        "import",
        "Appends the intervals of FILE (timew export, watson log --json or Watson's frames file, or "
        "vellmora's own CSV or JSON report) to the data files, all or nothing, with the window closed");
    sub->add_option("FILE", args->opt.file, "The file to import")->required();
    sub->add_option("--format", args->format, "timew, watson, csv or json (default: guessed from FILE)")
        ->check(CLI::IsMember({"timew", "watson", "csv", "json"}));
    sub->add_flag("--dry-run", args->opt.dryRun, "Print what would be added, and write nothing");
    sub->add_flag("--truncate", args->opt.truncate,
                  "Cut descriptions to 50 characters, and write ? for characters the files cannot hold");
    sub->add_flag("--skip-open", args->opt.skipOpen, "Pass over open intervals (no end) instead of refusing");
    AddDirOption(sub, dir);
    // The callback runs after this function has returned: its copy of the shared pointer keeps the
    // option targets alive, and they are read only then, once the parse has filled them.
    return {sub, [args](const CliContext& ctx) { return iaRun(ctx, *args); }};
}
