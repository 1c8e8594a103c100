// vellmora rate's sub-command: PROJECT AMOUNT, --id N AMOUNT or --default
// AMOUNT, with the other terms as options; no argument at all lists.
#include <memory>
#include "cli/rate/rate.h"
#include "codepage.h"

namespace {

// Filled while the command line is parsed. The words stay unsorted until raRun, because whether
// the first one is a project or an amount depends on --id and --default.
struct RateArgs {
    std::vector<std::string> words;  // UTF-8, as given: [PROJECT] [AMOUNT]
    RateOptions opt;
};

int raRun(const CliContext& ctx, const RateArgs& args) {
    RateOptions opt = args.opt;
    // Taken before the words are looked at, so it means named by an option, not by a description.
    const bool named = opt.isDefault || !opt.ids.empty();
    if (opt.isDefault && !opt.ids.empty()) {
        CliError(ctx, "rate: --default and --id name two sections; give one");
        return CLI_FAILED;
    }
    if (opt.ids.size() > 1) {
        CliError(ctx, "rate: name one project");
        return CLI_FAILED;
    }
    std::vector<std::string> words = args.words;
    // "Alpha 120" gives the project Alpha and leaves 120 as the amount; with "--id 3 120" nothing
    // is taken off and 120 is the amount at once.
    if (!named && !words.empty()) {
        if (!Utf8ToCp1252(words.front(), &opt.project) || opt.project.empty()) {
            CliError(ctx, "rate: '" + words.front() + "' cannot be written in Windows-1252, so no description can be it");
            return CLI_FAILED;
        }
        words.erase(words.begin());
    }
    if (words.size() > 1) {
        CliError(ctx, "rate: too many arguments: " + words[1]);
        return CLI_FAILED;
    }
    if (!words.empty()) opt.amount = words.front();
    // The listing covers everything, so a project, section or date without a value to set is
    // refused instead of being silently ignored.
    if (RateListsOnly(opt)) {
        if (!opt.project.empty() || named || !opt.from.empty()) {
            CliError(ctx, "rate: give an AMOUNT or --currency, --unit or --rounding to set");
            return CLI_FAILED;
        }
    } else if (!named && opt.project.empty()) {
        CliError(ctx, "rate: name a project (its description, --id N or --default)");
        return CLI_FAILED;
    }
    return RunRate(ctx, opt);
}

}  // namespace

// A date alone sets nothing, so from is not looked at here; raRun checks it separately.
bool RateListsOnly(const RateOptions& opt) {
    return opt.amount.empty() && opt.currency.empty() && opt.unit.empty() && opt.rounding.empty();
}

CliCommand AddRateCommand(CLI::App& app, std::string& dir) {
    // The parser holds references into args, and the returned callback shares its ownership. The
    // callback must therefore be kept until parsing is over.
    auto args = std::make_shared<RateArgs>();
    CLI::App* sub = app.add_subcommand(
        "rate",
        "Sets a project's billing terms (or the default ones) in billing.ini beside client.pro, "
        "keeping its other lines; without arguments lists what is in force. AMOUNT is per hour, "
        "a decimal with at most 6 places.");
    sub->add_option("PROJECT AMOUNT", args->words, "The project's description, exactly, then its rate");
    // Each --id takes one value, so the amount after it stays a positional word. A repeated --id
    // still adds to ids, which raRun refuses.
    sub->add_option("--id", args->opt.ids, "The project with this id instead of its description")
        ->allow_extra_args(false);
    sub->add_flag("--default", args->opt.isDefault, "The default terms, for projects that set none");
    sub->add_option("--currency", args->opt.currency, "ISO 4217 code, as EUR or JPY")->type_name("C");
    sub->add_option("--unit", args->opt.unit, "The billing unit: 1m, 6m, 15m, 30m, 1h, or 0 for exact")
        ->type_name("U");
    sub->add_option("--rounding", args->opt.rounding, "To the unit: up, nearest or down")->type_name("R");
    sub->add_option("--from", args->opt.from,
                    "In force from this day on (YYYY-MM-DD): earlier entries keep the terms they had")
        ->type_name("DATE");
    AddDirOption(sub, dir);
    return {sub, [args](const CliContext& ctx) { return raRun(ctx, *args); }};
}
