// StopAllTimers: one stop event naming every running project, in file order,
// appended (and synced) before the project file is rewritten with their active
// fields cleared, so that no project is shown stopped without its stop event.
// The stop and its commit are the timer operations' own (core/timer_ops.h).
#include "core/stop_all.h"
#include "core/data_files.h"
#include "core/timer_ops.h"

int StopAllTimers() {
    DosBuffer pro = ReadWholeFile(dataFiles.projectFile);
    if (!pro) return 1;
    dataFiles.projectFileSize = pro.size;
    return StopRunningIn(pro, DosTimeNow(), nullptr) == 0 ? 0 : 2;
}
