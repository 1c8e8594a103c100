// CommitImport: the log's append and the project file's append, the second
// undoing the first when it fails.
#include "core/import_commit.h"
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/time_log.h"

int CommitImport(const std::vector<uint8_t>& events, const std::vector<uint8_t>& records) {
    ULONG logSize = 0;
    if (DosQueryFileSize(dataFiles.timeLog, &logSize) != NO_ERROR) return 1;
    // AppendTimeLog cuts back what it wrote when it fails.
    if (!events.empty() && AppendTimeLog(events.data(), uint32_t(events.size())) != 0) return 1;
    if (records.empty() ||
        AppendProjectRecords(records.data(), uint32_t(records.size() / RECORD_SIZE)) == 0) {
        RefreshProjectFileSize();
        return 0;
    }
    // The project file is as it was; take the events back out of the log.
    if (!events.empty()) {
        DosSetFileSize(dataFiles.timeLog, logSize);
        DosResetBuffer(dataFiles.timeLog);
    }
    return 1;
}
