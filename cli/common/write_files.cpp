// Opening both data files for writing, the second only once the first is
// held, and letting go of the first when the second is refused.
#include "cli/common/write_files.h"
#include "cli/common/exit_codes.h"
#include "cli/common/snapshot.h"
#include "cli/common/window_bus.h"
#include "core/data_files.h"
#include "core/writer_check.h"

static constexpr ULONG wfWaitMilliseconds = 2000;  // how long another writer may hold the files
static constexpr ULONG wfPollMilliseconds = 5;

// Opens client.pro, then client.prd, as the stop mode does. NO_ERROR, or the
// failing open's code (ERROR_SHARING_VIOLATION: another program holds one);
// nothing is left open on failure.
static APIRET wfOpen(const std::string& proPath, const std::string& prdPath) {
    HFILE hf[2] = {0, 0};
    const std::string* paths[2] = {&proPath, &prdPath};
    for (int k = 0; k < 2; k++) {
        ULONG action = 0;
        APIRET rc = DosOpen(paths[k]->c_str(), &hf[k], &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                            OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr);
        if (rc != NO_ERROR) {
            if (k == 1) DosClose(hf[0]);
            return rc;
        }
    }
    dataFiles.projectFile = hf[0];
    dataFiles.timeLog = hf[1];
    dataFiles.projectFilePath = proPath;
    dataFiles.timeLogPath = prdPath;
    RefreshProjectFileSize();
    return NO_ERROR;
}

int OpenWriteFiles(const CliContext& ctx, WriteFiles& f, const WhileHeld& whileHeld, const char* heldText) {
    f.open = false;
    DataFilePaths found = FindDataFilesFor(ctx.dir);
    f.proPath = found.projectFile;
    f.prdPath = found.timeLog;
    if (f.proPath.empty() || f.prdPath.empty()) {
        CliError(ctx,
                 f.proPath.empty() && f.prdPath.empty()
                     ? NoDataFilesYetText(ctx.dir)
                     : DataFileNotFoundText(f.proPath.empty() ? PROJECT_FILE_NAME : TIME_LOG_NAME, ctx.dir));
        return CLI_FAILED;
    }
    ULONG began = DosMillisecondsSinceStart();
    bool asked = false;
    for (;;) {
        APIRET rc = wfOpen(f.proPath, f.prdPath);
        if (rc == NO_ERROR) {
            // A rollback or a cut is said once; damage keeps the change out.
            f.check = CheckFilesBeforeWriting(f.prdPath);
            const bool keep = f.keepDamaged && f.check.log.shape == LOG_DAMAGED && f.check.failure.empty();
            WriterCheck said = f.check;
            if (keep) said.mayWrite = true;  // the repair says the damage its own way
            for (const std::string& line : WriterCheckLines(said)) CliError(ctx, line);
            if (!f.check.mayWrite && !keep) {
                CloseDataFiles();
                return CLI_REFUSED;
            }
            f.open = true;
            return CLI_OK;
        }
        if (rc != ERROR_SHARING_VIOLATION) {
            CliError(ctx, f.proPath + ", " + f.prdPath + ": cannot be opened for writing (" +
                              (rc == ERROR_ACCESS_DENIED ? "permission denied" : "open failed") + ")");
            return CLI_FAILED;
        }
        if (whileHeld && !asked) {
            asked = true;
            int code = whileHeld();
            if (code >= 0) return code;
        }
        if (DosMillisecondsSinceStart() - began >= wfWaitMilliseconds) break;
        DosSleep(wfPollMilliseconds);
    }
    CliError(ctx, f.proPath + ", " + f.prdPath + ": " + heldText);
    return CLI_REFUSED;
}

void CloseWriteFiles(WriteFiles& f) {
    if (f.open) CloseDataFiles();
    f.open = false;
}

WriteFiles::~WriteFiles() { CloseWriteFiles(*this); }

int RefuseWhenTheWindowHolds(const CliContext& ctx, const WriteFiles& f) {
    if (!BusWindowHoldsTheFiles({f.proPath, f.prdPath})) return -1;
    CliError(ctx, f.proPath + ", " + f.prdPath + ": held by the running window: close the window first");
    return CLI_REFUSED;
}
