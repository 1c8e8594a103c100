// CLI11's side of the corrections: their arguments and options. Which of the
// positional words is which (a PROJECT is left out where --id names it) is
// settled here, before the run.
#include <memory>
#include "cli/correct/correct.h"

namespace {

const char* whenHelp =
    "WHEN, FROM, TO: HH:MM (today), YYYY-MM-DDTHH:MM[:SS], 'yesterday HH:MM', or -N[m|h] (minutes or hours "
    "ago; write --at=-10m, or put a negative FROM after --), local time.";
const char* refHelp =
    "REF: @N, the interval vellmora log shows as @N (@1 the latest), or PROJECT (its description, or "
    "--id N) with --at WHEN for its interval that covers WHEN; its running interval without --at.";

// An empty WHEN is what a script's unset variable gives: no moment, not now.
CLI::Validator caNotEmpty() {
    return CLI::Validator(
        [](const std::string& s) { return s.empty() ? std::string("an empty WHEN names no moment") : ""; },
        "");
}

// A command's options and its positional words, each kept apart; CLI11
// fills the words in order, so those given come first.
struct Words {
    CorrectOptions opt;
    std::string word[3];
    std::vector<CLI::Option*> options;
};

void caWords(CLI::App* sub, Words& w, std::vector<std::pair<const char*, const char*>> words) {
    for (size_t k = 0; k < words.size(); k++)
        w.options.push_back(sub->add_option(words[k].first, w.word[k], words[k].second));
}

// --id and --at of the commands that name an interval or a project.
void caInterval(CLI::App* sub, Words& w) {
    sub->add_option("--id", w.opt.ids, "The project with this id, instead of its description")
        ->allow_extra_args(false);
    sub->add_option("--at", w.opt.at, "The project's interval that covers this moment (see WHEN)")
        ->check(caNotEmpty())
        ->type_name("WHEN");
}

// The words in their places: with --id the project's word is left out, and
// the others move up by one. False, after the line, when their number does
// not fit.
bool caTake(const CliContext& ctx, const Words& w, std::vector<std::string>& full, const char* usage) {
    full.clear();
    if (!w.opt.ids.empty()) full.push_back("");
    for (size_t k = 0; k < w.options.size(); k++)
        if (w.options[k]->count() > 0) full.push_back(w.word[k]);
    if (full.size() != w.options.size()) {
        CliError(ctx, usage);
        return false;
    }
    return true;
}

using caPlace = void (*)(CorrectOptions&, const std::vector<std::string>&);

CliCommand caCommand(CLI::App* sub, std::string& dir, std::shared_ptr<Words> w, const char* usage,
                     caPlace place) {
    AddDirOption(sub, dir);
    return {sub, [sub, w, usage, place](const CliContext& ctx) {
                CorrectOptions opt = w->opt;
                std::vector<std::string> full;
                if (!caTake(ctx, *w, full, usage)) return int(CLI_FAILED);
                opt.ref = full[0];
                opt.fromGiven = sub->get_option_no_throw("--from") && sub->count("--from") > 0;
                opt.toGiven = sub->get_option_no_throw("--to") && sub->count("--to") > 0;
                if (place) place(opt, full);
                return RunCorrect(ctx, opt);
            }};
}

}  // namespace

CliCommand AddNoteCommand(CLI::App& app, std::string& dir) {
    auto w = std::make_shared<Words>();
    w->opt.verb = CORRECT_NOTE;
    CLI::App* sub = app.add_subcommand(
        "note", std::string("Sets the note of an interval, replacing an earlier one (\"\" clears it): UTF-8, "
                            "one line, at most 500 characters. ") +
                    refHelp + " " + whenHelp);
    caWords(sub, *w, {{"REF", "The interval: @N, or PROJECT"}, {"TEXT", "The note"}});
    caInterval(sub, *w);
    return caCommand(sub, dir, w, "note: give the interval (@N, or PROJECT or --id N) and the note",
                     [](CorrectOptions& o, const std::vector<std::string>& full) { o.note = full[1]; });
}

CliCommand AddAddCommand(CLI::App& app, std::string& dir) {
    auto w = std::make_shared<Words>();
    w->opt.verb = CORRECT_ADD;
    CLI::App* sub = app.add_subcommand(
        "add", std::string("Adds a closed interval in the past. Refused when it overlaps an interval of the "
                           "project (touching is fine), reaches into the future or past a running timer's "
                           "start, or TO is not after FROM. ") +
                   whenHelp);
    caWords(sub, *w,
            {{"PROJECT", "The project's description (or --id N)"}, {"FROM", "Its start"}, {"TO", "Its end"}});
    sub->add_option("--id", w->opt.ids, "The project with this id, instead of its description")
        ->allow_extra_args(false);
    sub->add_option("--note", w->opt.note, "Its note");
    return caCommand(sub, dir, w, "add: give the project (PROJECT or --id N), FROM and TO",
                     [](CorrectOptions& o, const std::vector<std::string>& full) {
                         o.from = full[1];
                         o.to = full[2];
                         o.fromGiven = o.toGiven = true;
                     });
}

CliCommand AddChangeCommand(CLI::App& app, std::string& dir) {
    auto w = std::make_shared<Words>();
    w->opt.verb = CORRECT_CHANGE;
    CLI::App* sub = app.add_subcommand(
        "change", std::string("Moves an edge of an interval, or gives it to another project. A running "
                              "interval's start may move; its end and project may not (stop it first). ") +
                      refHelp + " " + whenHelp);
    caWords(sub, *w, {{"REF", "The interval: @N, or PROJECT"}});
    caInterval(sub, *w);
    sub->add_option("--from", w->opt.from, "Its new start")->check(caNotEmpty())->type_name("WHEN");
    sub->add_option("--to", w->opt.to, "Its new end")->check(caNotEmpty())->type_name("WHEN");
    sub->add_option("--project", w->opt.toProject, "The project it goes to, by its description");
    sub->add_option("--project-id", w->opt.toProjectIds, "The project it goes to, by its id")
        ->allow_extra_args(false);
    return caCommand(sub, dir, w, "change: give the interval (@N, or PROJECT or --id N)", nullptr);
}

CliCommand AddRemoveCommand(CLI::App& app, std::string& dir) {
    auto w = std::make_shared<Words>();
    w->opt.verb = CORRECT_REMOVE;
    CLI::App* sub = app.add_subcommand(
        "remove", std::string("Removes a closed interval: it stays in the log, and its removal is a "
                              "correction that undo reverts. ") +
                      refHelp + " " + whenHelp);
    caWords(sub, *w, {{"REF", "The interval: @N, or PROJECT"}});
    caInterval(sub, *w);
    return caCommand(sub, dir, w, "remove: give the interval (@N, or PROJECT or --id N)", nullptr);
}

CliCommand AddUndoCommand(CLI::App& app, std::string& dir) {
    auto w = std::make_shared<Words>();
    w->opt.verb = CORRECT_UNDO;
    CLI::App* sub = app.add_subcommand(
        "undo",
        "Reverts the latest correction not undone yet (again for the one before); the undo is "
        "itself recorded");
    AddDirOption(sub, dir);
    return {sub, [w](const CliContext& ctx) { return RunCorrect(ctx, w->opt); }};
}
