// vellmora import FILE: another tracker's history (or vellmora's own report)
// appended to the data files all or nothing. The input is read and checked
// whole before anything is written; then the events go to the log, the new
// projects to the project file and the intervals' notes to client.prc in one
// commit, which undoes itself when a write fails. Exit codes: 0 done, 1 refused or failed, 2 bad input.
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include "cli/import/import.h"
#include "cli/common/exit_codes.h"
#include "cli/common/context.h"
#include "cli/common/first_use.h"
#include "cli/import/import_parse.h"
#include "cli/import/import_plan.h"
#include "cli/common/text.h"
#include "cli/common/write_files.h"
#include "codepage.h"
#include "core/correction_file.h"
#include "core/data_files.h"
#include "core/import_commit.h"

namespace {

// Refusals and problems are listed up to this many, then counted.
constexpr size_t imListed = 20;

// Reads f to its end into text.
void imReadAll(FILE* f, std::string& text) {
    // Read at its size in one piece: a string grown by appends would hold
    // up to twice the file at its peak.
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        text.resize(size_t(st.st_size));
        text.resize(std::fread(text.data(), 1, text.size(), f));
    }
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);  // what grew meanwhile, or a pipe
}

// The whole input file; false with a reason when it cannot be read (or
// memory cannot hold it).
bool imReadInput(const std::string& path, std::string& text, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return error = path + ": " + std::strerror(errno), false;
    try {
        imReadAll(f, text);
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        std::string().swap(text);
        return error = path + ": too large to read into memory", false;
    }
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) return error = path + ": cannot be read", false;
    return true;
}

void imList(const CliContext& ctx, const std::string& file, const std::vector<ImportProblem>& list) {
    for (size_t k = 0; k < list.size() && k < imListed; k++)
        CliError(ctx, file + (list[k].line ? ":" + std::to_string(list[k].line) : std::string()) + ": " +
                          list[k].text);
    if (list.size() > imListed) CliError(ctx, "... and " + std::to_string(list.size() - imListed) + " more");
}

const char* imPlural(uint32_t n) { return n == 1 ? "interval" : "intervals"; }

}  // namespace

int RunImport(const CliContext& ctx, const ImportOptions& opt) {
    std::string text, error;
    if (!imReadInput(opt.file, text, error)) {
        CliError(ctx, error);
        return CLI_FAILED;
    }
    ImportInput in;
    std::vector<ImportProblem> problems;
    if (!ParseImport(text, opt.format, in, problems)) {
        imList(ctx, opt.file, problems);
        CliError(ctx, "nothing was imported: " + opt.file + " cannot be read as " +
                          (opt.format == IMPORT_GUESS ? std::string("any format vellmora knows")
                                                      : ImportFormatName(opt.format)) +
                          (opt.format == IMPORT_GUESS && in.format != IMPORT_GUESS
                               ? std::string(" (it looks like ") + ImportFormatName(in.format) + ")"
                               : std::string()));
        return CLI_FAILED;
    }
    std::string().swap(text);  // the parsed intervals are all that is needed now: free the input
    // A dry run with no data files yet plans against empty ones and makes none.
    ImportOptions planned = opt;
    if (!(opt.dryRun ? LookForDataFilesOnFirstUse(ctx, planned.noDataFiles) : MakeDataFilesOnFirstUse(ctx)))
        return CLI_FAILED;

    WriteFiles files;
    // An import is no call of the window's: when the window holds the files,
    // say so at once rather than after the wait for another writer.
    int rc = CLI_OK;
    if (!planned.noDataFiles)
        rc = OpenWriteFiles(
            ctx, files, [&] { return RefuseWhenTheWindowHolds(ctx, files); },
            "held by the window or another program for 2 s: close the window first");
    if (rc != CLI_OK) return rc;
    ImportPlan plan;
    if (!PlanImport(in, planned, plan, error)) {
        CliError(ctx, error);
        return CLI_FAILED;
    }
    if (!plan.refusals.empty()) {
        imList(ctx, opt.file, plan.refusals);
        CliError(ctx, "nothing was imported");
        return CLI_REFUSED;
    }
    imList(ctx, opt.file, plan.skipped);
    if (!opt.dryRun && CommitImport(plan.events, plan.records, plan.notes) != 0) {
        if (plan.noteCount == 0)
            CliError(ctx, "a write to " + files.prdPath + " or " + files.proPath +
                              " failed: nothing was imported, both files are as they were");
        else
            CliError(ctx, "a write to " + files.prdPath + ", " + files.proPath + " or " +
                              CorrectionsPathBeside(files.prdPath) +
                              " failed: nothing was imported, the three files are as they were");
        return CLI_REFUSED;
    }
    CloseWriteFiles(files);

    std::fprintf(ctx.out, "%s %s as %s%s%s\n", opt.dryRun ? "would import" : "imported", opt.file.c_str(),
                 ImportFormatName(in.format), opt.format == IMPORT_GUESS ? " (guessed from its content)" : "",
                 opt.dryRun ? "; nothing written (--dry-run)" : "");
    for (const ImportTarget& t : plan.targets) {
        if (!t.added) continue;
        std::fprintf(ctx.out, "%s: %" PRIu32 " %s, %.2f hours%s\n", EscapedForText(t.description).c_str(),
                     t.intervals, imPlural(t.intervals), double(t.seconds) / 3600.0,
                     t.isNew ? " (new project)" : "");
    }
    if (plan.noteCount > 0)
        std::fprintf(ctx.out, "%s %" PRIu32 " %s to client.prc\n", opt.dryRun ? "would add" : "added",
                     plan.noteCount, plan.noteCount == 1 ? "note" : "notes");
    return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
}
