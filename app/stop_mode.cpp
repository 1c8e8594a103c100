// The stop mode on the process-wide data files. It closes client.pro, then
// client.prd; the window's own shut-down keeps its order (log, then project).
#include "app/stop_mode.h"
#include "core/data_files.h"
#include "core/find_on_path.h"
#include "core/stop_all.h"

static void closeProjectFileThenLog() {
    if (dataFiles.projectFile) DosClose(dataFiles.projectFile);
    dataFiles.projectFile = 0;
    if (dataFiles.timeLog) DosClose(dataFiles.timeLog);
    dataFiles.timeLog = 0;
}

int RunStopMode() {
    dataFiles.projectFile = OpenDataFile(FindOnPath("client.pro", "PATH"), OPEN_ACTION_OPEN_IF_EXISTS);
    if (!dataFiles.projectFile) return EXIT_NO_PROJECT_FILE;
    dataFiles.timeLog = OpenDataFile(FindOnPath("client.prd", "PATH"), OPEN_ACTION_OPEN_IF_EXISTS);
    if (!dataFiles.timeLog) {
        closeProjectFileThenLog();
        return EXIT_NO_TIME_LOG;
    }
    int rc = StopAllTimers();
    closeProjectFileThenLog();
    return rc == 2 ? EXIT_WRITE_FAILED : EXIT_STOPPED;
}
