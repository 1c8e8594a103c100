// vellmora check --repair [--force]: the data files opened as a writer opens
// them, so that an interrupted import is rolled back and a torn tail cut back
// (each said in one line, the cut bytes kept beside the log). Damage before
// the tail is only shown, as the byte range a cut would take, unless --force
// is given: then the log is cut there, every cut byte kept in a file beside
// it. Exit codes: 0 repaired or nothing to repair, 1 damage left (or the
// files held, or a write failed), 2 a file not found or not openable.
#include "cli/check/check.h"
#include "cli/common/exit_codes.h"
#include "cli/common/context.h"
#include "cli/common/write_files.h"
#include "core/data_files.h"
#include "core/log_tail.h"

int RunRepair(const CliContext& ctx, bool force) {
    WriteFiles files;
    files.keepDamaged = true;
    int rc = OpenWriteFiles(
        ctx, files, [&] { return RefuseWhenTheWindowHolds(ctx, files); },
        "held by the window or another program for 2 s: close the window first");
    if (rc != CLI_OK) return rc;
    const WriterCheck& c = files.check;
    if (c.log.shape != LOG_DAMAGED) {
        CloseWriteFiles(files);
        if (!c.rolledBack && !c.cutTornTail)
            std::fprintf(ctx.out, "%s: nothing to repair\n", files.prdPath.c_str());
        return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
    }
    const std::string range = "bytes " + std::to_string(c.log.at) + " to " + std::to_string(c.log.size) +
                              " (" + std::to_string(c.log.size - c.log.at) + " bytes)";
    const std::string what =
        files.prdPath + ": damaged at byte " + std::to_string(c.log.at) + " (" + LogDamageText(c.log) + ")";
    if (!force) {
        CloseWriteFiles(files);
        CliError(ctx,
                 what + ": a repair cuts " + range +
                     ", the events from there on with it; run vellmora check --repair --force to cut them, "
                     "keeping them beside the log");
        return CLI_REFUSED;
    }
    std::string kept;
    int cut = CutLogKeepingBytes(dataFiles.timeLog, files.prdPath, c.log.at, ".damaged-", &kept);
    CloseWriteFiles(files);
    if (cut != 0) {
        CliError(ctx, what + ": the cut failed; the log is as it was");
        return CLI_REFUSED;
    }
    std::fprintf(ctx.out, "%s: cut %s, kept in %s\n", what.c_str(), range.c_str(), kept.c_str());
    return FinishOutput(ctx) ? CLI_OK : CLI_FAILED;
}
