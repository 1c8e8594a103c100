// The stop mode on the process-wide data files. It closes client.pro, then
// client.prd; the window's own shut-down keeps its order (log, then project).
#include "app/stop_mode.h"
#include "core/data_file_search.h"
#include "core/data_files.h"
#include "core/stop_all.h"
#include "core/writer_check.h"

static void closeProjectFileThenLog() {
    if (dataFiles.projectFile) DosClose(dataFiles.projectFile);
    dataFiles.projectFile = 0;
    if (dataFiles.timeLog) DosClose(dataFiles.timeLog);
    dataFiles.timeLog = 0;
    dataFiles.projectFilePath.clear();
    dataFiles.timeLogPath.clear();
}

int RunStopMode() {
    DataFilePaths found = FindDataFiles();
    dataFiles.projectFile = OpenDataFile(found.projectFile, OPEN_ACTION_OPEN_IF_EXISTS);
    if (!dataFiles.projectFile) return EXIT_NO_PROJECT_FILE;
    dataFiles.timeLog = OpenDataFile(found.timeLog, OPEN_ACTION_OPEN_IF_EXISTS);
    if (!dataFiles.timeLog) {
        closeProjectFileThenLog();
        return EXIT_NO_TIME_LOG;
    }
    // An interrupted import is rolled back and a torn tail cut, silently; a
    // log damaged before its tail is not written, as one that does not open.
    // client.prc is not opened: the stop mode never writes a correction, and
    // no one else can while it holds the other two, since every writer of a
    // correction holds them first.
    dataFiles.projectFilePath = found.projectFile;
    dataFiles.timeLogPath = found.timeLog;
    if (!CheckFilesBeforeWriting(found.timeLog, false).mayWrite) {
        closeProjectFileThenLog();
        return EXIT_NO_TIME_LOG;
    }
    int rc = StopAllTimers();
    closeProjectFileThenLog();
    return rc == 2 ? EXIT_WRITE_FAILED : EXIT_STOPPED;
}
