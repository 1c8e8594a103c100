// vellmora log's sub-command: its options as given, turned into LogOptions
// once the parse chose it (a bad date or description: one line, exit code 2).
#include <memory>
#include "cli/common/times.h"
#include "cli/log/log.h"
#include "codepage.h"

namespace {

// The parse fills these fields through references that AddLogCommand hands out. Dates, project and
// format stay as text here because turning them into opt needs the context's clock and error
// output, which exist only once the command runs.
struct LogArgs {
    std::string from, to, project, format = "text";
    LogOptions opt;
};

int lgArgsRun(const CliContext& ctx, const LogArgs& args) {
    LogOptions opt = args.opt;
    std::string why;
    // An empty string counts as not given, so opt.from keeps its int64 minimum and bounds nothing;
    // --to likewise keeps the maximum.
    if (!args.from.empty() && !ParseDateOption(args.from, false, ctx.now, opt.from, why)) {
        CliError(ctx, "--from: " + why);
        return CLI_FAILED;
    }
    if (!args.to.empty() && !ParseDateOption(args.to, true, ctx.now, opt.to, why)) {
        CliError(ctx, "--to: " + why);
        return CLI_FAILED;
    }
    if (!args.project.empty()) {
        if (!Utf8ToCp1252(args.project, &opt.project)) {
            CliError(ctx, "--project: '" + args.project +
                              "' cannot be written in Windows-1252, so no description can be it");
            return CLI_FAILED;
        }
        opt.hasProject = true;
    }
    // The IsMember check has already refused other words, so the last branch is reached for "text"
    // alone.
    opt.format = args.format == "csv" ? LOG_CSV : args.format == "json" ? LOG_JSON : LOG_TEXT;
    return RunLog(ctx, opt);
}

}  // namespace

CliCommand AddLogCommand(CLI::App& app, std::string& dir) {
    // Shared because the options keep references into it and the returned lambda runs after this
    // function has ended; the captured copies keep it alive.
    auto args = std::make_shared<LogArgs>();
    CLI::App* log = app.add_subcommand(
        "log",
        "The intervals after their corrections, oldest first, each with its handle @N (@1 the latest by "
        "start, one numbering for all projects), project, start, stop, hours and note. DATE as for report.");
    AddDirOption(log, dir);
    log->add_option("--from", args->from, "Intervals that end after DATE (or run)")->type_name("DATE");
    log->add_option("--to", args->to, "Intervals that begin before DATE")->type_name("DATE");
    CLI::Option* project =
        log->add_option("--project", args->project, "Only the project with this description");
    CLI::Option* id = log->add_option("--id", args->opt.id, "Only the project with this id");
    // With both given, RunLog would let the ids of --project replace the one from --id.
    project->excludes(id);
    id->excludes(project);
    // Zero is also opt.id's default, so a separate flag records that --id was given.
    id->each([args](const std::string&) { args->opt.hasId = true; });
    log->add_option("--format", args->format, "text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    log->add_flag("--changes", args->opt.changes,
                  "The corrections themselves: when each was made, what it did, whether it was undone");
    return {log, [args](const CliContext& ctx) { return lgArgsRun(ctx, *args); }};
}
