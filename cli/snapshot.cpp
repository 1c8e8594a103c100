// Finding and reading the data files for vellmora: opened read-only with
// OPEN_SHARE_DENYNONE, which takes and probes no lock, so a window or a stop
// mode running at the same moment is never refused because of us.
#include "cli/snapshot.h"

// Locates the project file and the time log, opens both, and copies the project file into memory
// together with the log's length at that moment. TakeSnapshot drives the rest: it resolves the
// paths, opens the handles, then retries its read until the project file's stamp is the same
// before and after. The log's contents are not read here, so on success both handles stay open and
// the caller must finish with CloseSnapshot. On failure the handles are already closed and error
// holds one line.
static constexpr int snapshotTries = 5;

// path when it names something that exists, else "".
static std::string snExisting(const std::string& path) {
    return DosQueryPathExists(path.c_str()) == NO_ERROR ? path : "";
}

// A given dir is the sole place searched. Without one, each file FindDataFiles missed is looked
// for separately in the program's folder, and a path still empty means not found.
DataFilePaths FindDataFilesFor(const std::string& dir) {
    if (!dir.empty())
        return {snExisting(DosJoinPath(dir, PROJECT_FILE_NAME)), snExisting(DosJoinPath(dir, TIME_LOG_NAME))};
    DataFilePaths found = FindDataFiles();
    if (!found.projectFile.empty() && !found.timeLog.empty()) return found;
    std::string folder = DosQueryProgramFolder();  // links followed
    if (folder.empty()) return found;
    if (found.projectFile.empty()) found.projectFile = snExisting(folder + PROJECT_FILE_NAME);
    if (found.timeLog.empty()) found.timeLog = snExisting(folder + TIME_LOG_NAME);
    return found;
}

static const char* snReason(APIRET rc) {
    switch (rc) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "not found";
    case ERROR_ACCESS_DENIED:
        return "permission denied";
    case ERROR_IS_DIRECTORY:
        return "is a directory";
    case ERROR_NOT_REGULAR_FILE:
        return "not a regular file";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "not enough memory";
    case ERROR_FILENAME_EXCED_RANGE:
        return "name too long or too many links";
    default:
        return "cannot be read";
    }
}

// Opens the data file found at path (the file's name shown when none was found).
static int snOpen(const char* name, const std::string& dir, const std::string& path, HFILE& hf,
                  std::string& error) {
    if (path.empty()) {
        error = std::string(name) + ": not found (" +
                (dir.empty() ? std::string("looked in the current directory, along PATH and beside vellmora")
                             : "looked in " + dir) +
                ")";
        return 2;
    }
    ULONG action = 0;
    APIRET rc = DosOpen(path.c_str(), &hf, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
    if (rc != NO_ERROR) {
        error = path + ": " + snReason(rc);
        hf = 0;
        return 2;
    }
    return 0;
}

static bool sameStamp(const FILESTAMP& a, const FILESTAMP& b) {
    return a.size == b.size && a.mtimeSeconds == b.mtimeSeconds && a.mtimeNanoseconds == b.mtimeNanoseconds;
}

int TakeSnapshot(const std::string& dir, Snapshot& s, std::string& error) {
    DataFilePaths found = FindDataFilesFor(dir);
    s.proPath = found.projectFile;
    s.prdPath = found.timeLog;
    // The || skips the log when the project file fails, so error keeps the first cause.
    // CloseSnapshot closes any nonzero handle, so both must be zero on entry.
    if (snOpen(PROJECT_FILE_NAME, dir, s.proPath, s.pro, error) ||
        snOpen(TIME_LOG_NAME, dir, s.prdPath, s.prd, error)) {
        CloseSnapshot(s);
        return 2;
    }
    for (int attempt = 0; attempt < snapshotTries; attempt++) {
        FILESTAMP before, after;
        APIRET rc = DosQueryFileStamp(s.pro, &before);
        if (rc != NO_ERROR) {
            error = s.proPath + ": " + snReason(rc);
            break;
        }
        s.projects.assign(before.size, 0);
        ULONG got = 0;
        // Each try rewinds, because the previous read moved the file pointer. An empty file skips
        // the read and passes below with got and size both 0.
        if (before.size > 0 && ((rc = DosSetFilePtr(s.pro, 0, FILE_BEGIN, nullptr)) != NO_ERROR ||
                                (rc = DosRead(s.pro, s.projects.data(), before.size, &got)) != NO_ERROR)) {
            error = s.proPath + ": " + snReason(rc);
            break;
        }
        // Measured between the two stamps, so that an accepted length belongs to the project bytes
        // just read.
        ULONG logSize = 0;
        if ((rc = DosQueryFileSize(s.prd, &logSize)) != NO_ERROR) {
            error = s.prdPath + ": " + snReason(rc);
            break;
        }
        if ((rc = DosQueryFileStamp(s.pro, &after)) != NO_ERROR) {
            error = s.proPath + ": " + snReason(rc);
            break;
        }
        // A short read, say 90 of 100 bytes, counts as a change and is retried.
        if (got == before.size && sameStamp(before, after)) {
            s.logSize = logSize;
            return 0;
        }
        // This text can remain after a later try succeeds, so go by the return value, not by
        // error.
        error = s.proPath + ": the files kept changing while they were read (" +
                std::to_string(snapshotTries) + " tries)";
    }
    CloseSnapshot(s);
    return 2;
}

void CloseSnapshot(Snapshot& s) {
    if (s.prd) DosClose(s.prd);
    if (s.pro) DosClose(s.pro);
    // Zeroing makes a second call harmless.
    s.prd = s.pro = 0;
}
