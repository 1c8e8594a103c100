// vellmora report's sub-command: its options as given, turned into
// ReportOptions once the parse chose it (a date or a description that is
// none: one line and exit code 2).
#include <memory>
#include "cli/common/times.h"
#include "cli/report/report.h"
#include "codepage.h"

namespace {

// Registers the report sub-command and turns its options into a ReportOptions for RunReport or
// RunBill. AddReportCommand binds each option to one shared ReportArgs, either to a raw string or
// straight to a field of its opt. The parser fills these, and the returned callback hands them to
// rpRun. That works on a copy, resolves dates against ctx.now, refuses combinations that
// contradict each other, and only then starts the report or the bill.
const char* dateHelp =
    "DATE is YYYY-MM-DD or YYYY-MM-DDTHH:MM in local time, or today, yesterday, week "
    "(this calendar week from Monday 00:00, unlike the window's \"Back One Week\", which counts "
    "back from the moment the program started) or month (the 1st, 00:00). As --to, a date "
    "without a time means the end of that day.";

// The strings still need conversion or a check against other options; values usable as parsed go
// straight into opt, which rpRun copies as its starting point.
struct ReportArgs {
    std::string from, to, month, by, format = "text";
    std::vector<std::string> projects;  // UTF-8, as given
    ReportOptions opt;
};

int rpRun(const CliContext& ctx, const ReportArgs& args) {
    ReportOptions opt = args.opt;
    std::string why;
    // The default end of the period is now; --to or --month overwrites it below.
    opt.to = ctx.now;
    if (!args.from.empty()) {
        if (!ParseDateOption(args.from, false, ctx.now, opt.from, why)) {
            CliError(ctx, "--from: " + why);
            return CLI_FAILED;
        }
        opt.hasFrom = true;
    }
    if (!args.to.empty() && !ParseDateOption(args.to, true, ctx.now, opt.to, why)) {
        CliError(ctx, "--to: " + why);
        return CLI_FAILED;
    }
    // --month sets both ends of the period, so --from or --to beside it is refused rather than
    // silently overridden.
    if (!args.month.empty() && !(args.from.empty() && args.to.empty())) {
        CliError(ctx, "--month: give it without --from and --to");
        return CLI_FAILED;
    }
    if (!args.by.empty() && !opt.bill) {
        CliError(ctx, "--by day: only a bill (--bill) has lines by day");
        return CLI_FAILED;
    }
    if (opt.bill && opt.includeRunning) {
        CliError(ctx, "--include-running: a bill counts no running interval");
        return CLI_FAILED;
    }
    // Both ends are filled, so hasFrom is set as for --from: the report writers test that flag,
    // not the value of from, to decide whether to show a start.
    if (!args.month.empty()) {
        if (!ParseMonthOption(args.month, ctx.now, opt.from, opt.to, why)) {
            CliError(ctx, "--month: " + why);
            return CLI_FAILED;
        }
        opt.hasFrom = true;
    }
    // Selection compares descriptions with the records' Windows-1252 bytes, so each is converted
    // here; one that cannot be converted could match no record and ends the command.
    for (const std::string& p : args.projects) {
        std::string bytes;
        if (!Utf8ToCp1252(p, &bytes)) {
            CliError(ctx,
                     "--project: '" + p + "' cannot be written in Windows-1252, so no description can be it");
            return CLI_FAILED;
        }
        opt.projects.push_back(bytes);
    }
    // The IsMember check on --format admits four names, so the last branch means text, given or by
    // default.
    opt.format = args.format == "csv"    ? FORMAT_CSV
                 : args.format == "json" ? FORMAT_JSON
                 : args.format == "html" ? FORMAT_HTML
                                         : FORMAT_TEXT;
    if (opt.format == FORMAT_HTML && !opt.bill) {
        CliError(ctx, "--format html: only a bill (--bill) is written as HTML");
        return CLI_FAILED;
    }
    opt.byDay = args.by == "day";
    return opt.bill ? RunBill(ctx, opt) : RunReport(ctx, opt);
}

}  // namespace

CliCommand AddReportCommand(CLI::App& app, std::string& dir) {
    // The options keep references into this object and are written by the parser after this
    // function has returned. The lambda's copy of the pointer keeps it alive, so the returned
    // CliCommand must outlive the parse.
    auto args = std::make_shared<ReportArgs>();
    CLI::App* report =
        app.add_subcommand("report", std::string("The intervals of a period per project. ") + dateHelp);
    AddDirOption(report, dir);
    report
        ->add_option("--from", args->from,
                     "Intervals that stopped after DATE (default: from the earliest record); with --bill, "
                     "entries that started from DATE on")
        ->type_name("DATE");
    report
        ->add_option("--to", args->to,
                     "Intervals that stopped up to DATE (default: now); with --bill, entries that started "
                     "before it")
        ->type_name("DATE");
    report
        ->add_option("--month", args->month,
                     "The calendar month YYYY-MM, or last (the month before this one), local time: "
                     "from its 1st 00:00 to the next month's")
        ->type_name("MONTH");
    report->add_option("--project", args->projects, "Only the project with this description (repeatable)");
    report->add_option("--id", args->opt.ids, "Only the project with this id (repeatable)");
    report->add_option("--format", args->format, "text, csv or json; html too with --bill")
        ->check(CLI::IsMember({"text", "csv", "json", "html"}));
    report->add_option("--output", args->opt.output, "Write to FILE instead of stdout")->type_name("FILE");
    report->add_flag("--include-running", args->opt.includeRunning, "Count running intervals up to now");
    report->add_flag("--bill", args->opt.bill,
                     "The bill of the period, priced by billing.ini beside client.pro (see vellmora rate): "
                     "each entry by the day it starts, running ones left out");
    report->add_option("--by", args->by, "day: one bill line per project and local day (with --bill)")
        ->check(CLI::IsMember({"day"}));
    return {report, [args](const CliContext& ctx) { return rpRun(ctx, *args); }};
}
