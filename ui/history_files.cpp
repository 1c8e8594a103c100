// Reads the History dialog's data: when it opens (so a change made over the
// bus before it opened is shown; nothing changes under it while it is up,
// the bus answers busy meanwhile) and after each correction it makes.
#include "ui/history_files.h"
#include "core/correction_ops.h"
#include "core/data_files.h"
#include "core/project_file.h"

HistoryFiles ReadHistoryFiles() {
    HistoryFiles out;
    bool projectFailed = false;
    DosBuffer projects = ReadWholeFile(dataFiles.projectFile, &projectFailed);
    for (ULONG at = 0; at + RECORD_SIZE <= projects.size; at += RECORD_SIZE)
        out.projects.push_back({RecordId(projects.get() + at), RecordDescription(projects.get() + at)});
    out.readFailed = !ReadCorrectedFiles(&out.corrected) || projectFailed;
    return out;
}
