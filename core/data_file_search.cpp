// Finding the data files: by name along PATH, or beside the program's file;
// and opening them where first use puts them.
#include "core/data_file_search.h"
#include "core/data_files.h"
#include "core/find_on_path.h"
#include "dos.h"

DataFilePaths FindDataFiles() {
    return {FindOnPath(PROJECT_FILE_NAME, "PATH"), FindOnPath(TIME_LOG_NAME, "PATH")};
}

DataFilePaths DataFilesBesideProgram() {
    std::string program = FindOnPath(PROGRAM_FILE_NAME, "PATH");
    if (program.empty()) return {};
    // A hit is "FOLDER/client.exe", or the bare name in a current directory
    // too deep for an absolute one: the folder is all before the last '/'.
    size_t slash = program.rfind('/');
    std::string folder = slash == std::string::npos ? "" : program.substr(0, slash + 1);
    return {DosJoinPath(folder, PROJECT_FILE_NAME), DosJoinPath(folder, TIME_LOG_NAME)};
}

int OpenFirstUseDataFiles(const DataFilePaths& at, APIRET* rc) {
    constexpr ULONG openOrCreate = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW;
    dataFiles.projectFile = OpenDataFile(at.projectFile, openOrCreate, rc);
    dataFiles.projectFilePath = at.projectFile;
    if (!dataFiles.projectFile) return 1;
    dataFiles.timeLog = OpenDataFile(at.timeLog, openOrCreate, rc);
    dataFiles.timeLogPath = at.timeLog;
    return dataFiles.timeLog ? 0 : 2;
}
