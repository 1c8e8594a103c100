// Test support: writing and opening the data files of a fixture.
#include "tests/support/data_files_fixture.h"
#include "core/data_files.h"
#include "tests/support/temp_dir.h"

// Puts fixture bytes on disk and opens them into the shared dataFiles, so a test starts from known
// contents. Writing comes first because the open accepts existing files only, and the size is
// queried once both handles are there.
bool OpenDataFilesIn(const std::string& dir) {
    dataFiles.projectFile = OpenDataFile(dir + "/client.pro", OPEN_ACTION_OPEN_IF_EXISTS);
    dataFiles.timeLog = OpenDataFile(dir + "/client.prd", OPEN_ACTION_OPEN_IF_EXISTS);
    if (!dataFiles.projectFile || !dataFiles.timeLog) return false;
    RefreshProjectFileSize();
    return true;
}

bool WriteAndOpenDataFiles(const std::string& dir, const Bytes& pro, const Bytes& prd) {
    if (!WriteFileBytes(dir + "/client.pro", pro) || !WriteFileBytes(dir + "/client.prd", prd)) return false;
    return OpenDataFilesIn(dir);
}
