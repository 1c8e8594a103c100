// StopAllTimers: one stop event naming every running project, in file order,
// appended (and synced) before the project file is rewritten with their active
// fields cleared, so that no project is shown stopped without its stop event.
#include "core/stop_all.h"
#include <vector>
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/time_log.h"

int StopAllTimers() {
    DosBuffer pro = ReadWholeFile(dataFiles.projectFile);
    if (!pro) return 1;
    dataFiles.projectFileSize = pro.size;
    uint32_t count = pro.size / RECORD_SIZE;

    std::vector<uint32_t> stopped;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* rec = pro.get() + i * RECORD_SIZE;
        if (RecordActive(rec) == 0) continue;
        stopped.push_back(RecordId(rec));
        SetRecordActive(rec, 0);
    }
    if (stopped.empty()) return 0;
    std::vector<uint8_t> event;
    AppendStopEvent(event, DosTimeNow(), stopped.data(), uint32_t(stopped.size()));
    if (AppendTimeLog(event.data(), uint32_t(event.size())) != 0) return 2;
    return RewriteWholeFile(dataFiles.projectFile, pro.get(), pro.size) == 0 ? 0 : 2;
}
