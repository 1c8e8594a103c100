// Reads the History dialog's data once, as it opens: so a change made over
// the bus before it opened is shown, and nothing changes under it while it
// is up (the bus answers busy meanwhile).
#include "ui/history_files.h"
#include "core/data_file_search.h"
#include "core/data_files.h"
#include "core/project_file.h"
#include "dos.h"

namespace {

constexpr const char* CORRECTIONS_NAME = "client.prc";

// The time log's path as start-up found it: along PATH when client.pro is in
// the current directory, else beside the program (its first-use place).
std::string hfTimeLogPath() {
    if (DosQueryPathExists(PROJECT_FILE_NAME) == NO_ERROR) return FindDataFiles().timeLog;
    return DataFilesBesideProgram().timeLog;
}

// The whole of the file at path, opened read-only with no lock; empty when it
// is not there.
DosBuffer hfReadShared(const std::string& path, bool* failed) {
    HFILE hf = 0;
    ULONG action = 0;
    if (path.empty() || DosOpen(path.c_str(), &hf, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return DosBuffer{};
    DosBuffer b = ReadWholeFile(hf, failed);
    DosClose(hf);
    return b;
}

}  // namespace

std::string CorrectionsBeside(const std::string& timeLog) {
    size_t slash = timeLog.rfind('/');
    return (slash == std::string::npos ? std::string() : timeLog.substr(0, slash + 1)) + CORRECTIONS_NAME;
}

HistoryFiles ReadHistoryFiles() {
    HistoryFiles out;
    bool projectFailed = false, logFailed = false, prcFailed = false;
    DosBuffer projects = ReadWholeFile(dataFiles.projectFile, &projectFailed);
    for (ULONG at = 0; at + RECORD_SIZE <= projects.size; at += RECORD_SIZE)
        out.projects.push_back({RecordId(projects.get() + at), RecordDescription(projects.get() + at)});
    DosBuffer log = ReadWholeFile(dataFiles.timeLog, &logFailed);
    DosBuffer prc = hfReadShared(CorrectionsBeside(hfTimeLogPath()), &prcFailed);
    out.corrected = CorrectedIntervalsIn(log.get(), log.size, prc.get(), prc.size);
    out.readFailed = projectFailed || logFailed || prcFailed;
    return out;
}
