// Finding the data files: by name along PATH, or beside the program's file.
#include "core/data_file_search.h"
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
