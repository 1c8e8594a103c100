// Opening, reading and appending client.prc beside the open time log.
#include "core/correction_file.h"
#include "core/bytes.h"
#include "core/data_file_search.h"
#include "core/data_files.h"

// Finds, opens, reads and appends the corrections file kept in the folder of the time log. The
// writer's handle lives in dataFiles.corrections: OpenCorrectionsFile sets it when the file
// exists, and AppendCorrectionRecord sets it on the first append otherwise. While it is set, reads
// and appends go through it. Without it a read uses a short-lived handle of its own and leaves
// dataFiles alone.
std::string CorrectionsPathBeside(const std::string& timeLogPath) {
    const size_t slash = timeLogPath.rfind('/');
    // A bare file name has no folder part, so the result is relative too; "/data/log" has its last
    // slash at 5 and keeps "/data/".
    if (slash == std::string::npos) return CORRECTIONS_FILE_NAME;
    return timeLogPath.substr(0, slash + 1) + CORRECTIONS_FILE_NAME;
}

// Whether there is a file at path: asked without an open, so that where
// there is no client.prc the files are opened as they always were.
static bool cfThere(const std::string& path) {
    ULONG attr = FILE_NORMAL;
    // Any other error counts as there, so the open that follows reports it instead of the file
    // passing for absent.
    return DosQueryPathInfo(path.c_str(), &attr) != ERROR_FILE_NOT_FOUND;
}

// Opens path with sharing denied: FILE_CREATED in *action when it was made.
static APIRET cfOpen(const std::string& path, ULONG openFlags, HFILE* hf, ULONG* action) {
    return DosOpen(path.c_str(), hf, action, 0, FILE_NORMAL, openFlags,
                   OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr);
}

int OpenCorrectionsFile(const std::string& timeLogPath, APIRET* rc) {
    APIRET ignored = 0;
    APIRET& result = rc ? *rc : ignored;
    result = NO_ERROR;
    if (dataFiles.corrections) return 0;
    const std::string log = timeLogPath.empty() ? TimeLogPath() : timeLogPath;
    if (log.empty()) return 0;
    const std::string path = CorrectionsPathBeside(log);
    if (!cfThere(path)) return 0;
    HFILE hf = 0;
    ULONG action = 0;
    result = cfOpen(path, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, &hf, &action);
    // The file can vanish between the query and the open; that is still no file, not a failure.
    if (result == ERROR_FILE_NOT_FOUND) {
        result = NO_ERROR;
        return 0;
    }
    // Returns before dataFiles is touched, so a failed open leaves no handle behind.
    if (result != NO_ERROR) return 1;
    dataFiles.corrections = hf;
    dataFiles.correctionsPath = path;
    return 0;
}

DosBuffer ReadCorrectionsFile(bool* failed) {
    *failed = false;
    if (dataFiles.corrections) return ReadWholeFile(dataFiles.corrections, failed);
    const std::string log = TimeLogPath();
    if (log.empty() || !cfThere(CorrectionsPathBeside(log))) return DosBuffer{};
    HFILE hf = 0;
    ULONG action = 0;
    APIRET rc = DosOpen(CorrectionsPathBeside(log).c_str(), &hf, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
    if (rc == ERROR_FILE_NOT_FOUND) return DosBuffer{};
    if (rc != NO_ERROR) {
        *failed = true;
        return DosBuffer{};
    }
    DosBuffer bytes = ReadWholeFile(hf, failed);
    // This handle is never stored in dataFiles, so it is closed here even when the read failed.
    DosClose(hf);
    return bytes;
}

CorrectionFileEnd CorrectionsEndOf(const uint8_t* bytes, uint32_t size, uint32_t* at) {
    // Only the end of the walk is wanted, so the callback for each record does nothing.
    return WalkCorrectionRecords(bytes, size, at, [](uint32_t) {});
}

int AppendCorrectionRecord(const std::vector<uint8_t>& record) {
    bool made = false;
    if (!dataFiles.corrections) {
        const std::string log = TimeLogPath();
        if (log.empty()) return 1;
        const std::string path = CorrectionsPathBeside(log);
        HFILE hf = 0;
        ULONG action = 0;
        if (cfOpen(path, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, &hf, &action) != NO_ERROR)
            return 1;
        dataFiles.corrections = hf;
        dataFiles.correctionsPath = path;
        // A pending cut belongs to the file as it was under an earlier handle; kept, it could cut
        // this one at a stale prcCutTo.
        dataFiles.prcCutPending = false;
        // Stays false for a file that was already there, so a failed append below never deletes
        // earlier records.
        made = action == FILE_CREATED;
        // The new name must last as the record does.
        if (made && DosSyncFolderOf(path.c_str()) != NO_ERROR) {
            DosClose(hf);
            dataFiles.corrections = 0;
            DosDelete(path.c_str());
            return 1;
        }
    }
    if (AppendWholeAndSync(dataFiles.corrections, record.data(), uint32_t(record.size()),
                           dataFiles.prcCutPending, dataFiles.prcCutTo) == 0)
        return 0;
    if (made) {
        // Nothing of it was ever acknowledged: no file, as before the call.
        DosClose(dataFiles.corrections);
        // Zeroed so that the next append opens the file anew instead of writing to a closed
        // handle.
        dataFiles.corrections = 0;
        DosDelete(dataFiles.correctionsPath.c_str());
        DosSyncFolderOf(dataFiles.correctionsPath.c_str());
        dataFiles.correctionsPath.clear();
        dataFiles.prcCutPending = false;
    }
    return 1;
}
