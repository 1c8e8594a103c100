// The command line of vellmora: CLI11 parses the sub-commands and options;
// every error is one line on stderr ("vellmora: ...") with exit code 2.
#include "cli/cli.h"
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <ctime>
#include <sstream>
#include "cli/common/context.h"
#include "cli/import/import_args.h"
#include "cli/common/log_walk.h"
#include "cli/common/snapshot.h"
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "cli/write/write_args.h"
#include "codepage.h"

void CliError(const CliContext& ctx, const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(ctx.err, "vellmora: %s\n", line.c_str());
    std::fflush(ctx.err);
}

bool FinishOutput(const CliContext& ctx) {
    if (std::fflush(ctx.out) == 0 && !std::ferror(ctx.out)) return true;
    CliError(ctx, std::string("standard output: cannot be written (") + std::strerror(errno) + ")");
    return false;
}

bool TakeCliSnapshot(const CliContext& ctx, Snapshot& s) {
    std::string error;
    if (TakeSnapshot(ctx.dir, s, error)) {
        if (!s.journalNote.empty()) CliError(ctx, s.journalNote);
        return true;
    }
    CliError(ctx, error);
    return false;
}

std::string UnsettledNote(const Snapshot& s) {
    return s.unsettled ? "; the files did not settle (" + std::to_string(SNAPSHOT_TRIES) + " tries)" : "";
}

void ReportLogDamage(const CliContext& ctx, const Snapshot& s, const LogWalkResult& w) {
    if (w.end == LOG_END) return;
    CliError(ctx, s.prdPath + ": " + (w.end == LOG_READ_ERROR ? "could not be read" : "damaged") +
                      " at byte " + std::to_string(w.offset) +
                      "; what follows was not read (see vellmora check)");
}

void PrintLogIncomplete(FILE* f, const LogWalkResult& w) {
    std::fprintf(f,
                 "\nIncomplete: the log could not be read past byte %" PRIu32 " of its %" PRIu32
                 " bytes; what follows is missing (see vellmora check)\n",
                 w.offset, w.size);
}

static const char* dateHelp =
    "DATE is YYYY-MM-DD or YYYY-MM-DDTHH:MM in local time, or today, yesterday, week "
    "(this calendar week from Monday 00:00, unlike the window's \"Back One Week\", which counts "
    "back from the moment the program started) or month (the 1st, 00:00). As --to, a date "
    "without a time means the end of that day.";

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
    // --dir holds for every command, before or after its name; each command
    // has its own copy so that its --help lists it.
    const auto addDir = [&](CLI::App* on) {
        on->add_option("--dir", ctx.dir,
                       "Folder of client.pro and client.prd (else: the current directory, then PATH, "
                       "then the folder vellmora lies in)")
            ->type_name("DIR");
    };
    addDir(&app);

    CLI::App* status = app.add_subcommand("status", "What runs now, and the hours of today and this week");
    CLI::App* report =
        app.add_subcommand("report", std::string("The intervals of a period per project. ") + dateHelp);
    CLI::App* check = app.add_subcommand("check", "Checks both files: damage (exit code 1) and notes");
    for (CLI::App* sub : {status, report, check}) {
        sub->fallthrough();
        addDir(sub);
    }
    WriteCommands writes;
    AddWriteCommands(app, writes);
    for (CLI::App* sub : {writes.start, writes.stop, writes.switchTo, writes.newProject}) addDir(sub);
    ImportCommand imports;
    AddImportCommand(app, imports);
    addDir(imports.import);
    bool listAll = false;
    check->add_flag("--all", listAll,
                    "List every finding (else the first 100 of each kind, and a count of the rest)");
    bool repair = false, force = false;
    check->add_flag("--repair", repair,
                    "Roll back an interrupted import and cut back a torn last record, keeping its bytes "
                    "beside the log; show what a cut of damage before the tail would take");
    check
        ->add_flag("--force", force,
                   "With --repair: cut the log at damage before its tail, keeping the bytes")
        ->needs("--repair");

    std::string from, to, format = "text";
    std::vector<std::string> projects;
    ReportOptions opt;
    report
        ->add_option("--from", from, "Intervals that stopped after DATE (default: from the earliest record)")
        ->type_name("DATE");
    report->add_option("--to", to, "Intervals that stopped up to DATE (default: now)")->type_name("DATE");
    report->add_option("--project", projects, "Only the project with this description (repeatable)");
    report->add_option("--id", opt.ids, "Only the project with this id (repeatable)");
    report->add_option("--format", format, "text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    report->add_option("--output", opt.output, "Write to FILE instead of stdout")->type_name("FILE");
    report->add_flag("--include-running", opt.includeRunning, "Count running intervals up to now");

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
        CliError(ctx, e.what());
        return CLI_FAILED;
    }

    if (*status) return RunStatus(ctx);
    if (*check) return repair ? RunRepair(ctx, force) : RunCheck(ctx, listAll);
    if (int code = RunChosenWrite(ctx, writes); code >= 0) return code;
    if (int code = RunChosenImport(ctx, imports); code >= 0) return code;

    std::string why;
    opt.to = now;
    if (!from.empty()) {
        if (!ParseDateOption(from, false, now, opt.from, why)) {
            CliError(ctx, "--from: " + why);
            return CLI_FAILED;
        }
        opt.hasFrom = true;
    }
    if (!to.empty() && !ParseDateOption(to, true, now, opt.to, why)) {
        CliError(ctx, "--to: " + why);
        return CLI_FAILED;
    }
    for (const std::string& p : projects) {
        std::string bytes;
        if (!Utf8ToCp1252(p, &bytes)) {
            CliError(ctx,
                     "--project: '" + p + "' cannot be written in Windows-1252, so no description can be it");
            return CLI_FAILED;
        }
        opt.projects.push_back(bytes);
    }
    opt.format = format == "csv" ? FORMAT_CSV : format == "json" ? FORMAT_JSON : FORMAT_TEXT;
    return RunReport(ctx, opt);
}
