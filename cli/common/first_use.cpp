// Making the data files on the command line's first use, through the same
// first-use opener as the window's.
#include "cli/common/first_use.h"
#include "cli/common/exit_codes.h"
#include "cli/common/snapshot.h"
#include "core/data_file_search.h"
#include "core/data_files.h"
#include "dos.h"

namespace {

// The folder of path ("" for a bare name: the current directory).
std::string fuFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Where first use puts the files: --dir, beside client.exe along PATH, then
// beside vellmora's own file. Both "" when there is no such place.
DataFilePaths fuPlaces(const std::string& dir) {
    if (!dir.empty()) return {DosJoinPath(dir, PROJECT_FILE_NAME), DosJoinPath(dir, TIME_LOG_NAME)};
    DataFilePaths beside = DataFilesBesideProgram();
    if (!beside.projectFile.empty()) return beside;
    std::string folder = DosQueryProgramFolder();  // links followed
    if (folder.empty() || DosQueryPathExists((folder + PROGRAM_FILE_NAME).c_str()) != NO_ERROR) return {};
    return {folder + PROJECT_FILE_NAME, folder + TIME_LOG_NAME};
}

// The folder as a line shows it: without its closing '/'.
std::string fuShown(std::string folder) {
    if (folder.empty()) return "the current directory";
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The line for a file first use cannot make, by the failed open's code.
std::string fuCannotMake(const std::string& path, APIRET rc) {
    const char* why = rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILE_NOT_FOUND ? "no such folder"
                      : rc == ERROR_ACCESS_DENIED                              ? "permission denied"
                                                                               : "the open failed";
    return path + ": cannot be made (" + why + ")";
}

// True with at empty when a data file is found; true with the first-use
// places in at when none is; false after one line when there is no place.
bool fuLook(const CliContext& ctx, DataFilePaths& at) {
    at = {};
    DataFilePaths found = FindDataFilesFor(ctx.dir);
    if (!found.projectFile.empty() || !found.timeLog.empty()) return true;
    at = fuPlaces(ctx.dir);
    if (!at.projectFile.empty()) return true;
    CliError(ctx,
             "no data files yet, and no client.exe along PATH or beside vellmora to make them "
             "beside: name their folder with --dir DIR");
    return false;
}

}  // namespace

bool LookForDataFilesOnFirstUse(const CliContext& ctx, bool& none) {
    DataFilePaths at;
    none = false;
    if (!fuLook(ctx, at)) return false;
    if (at.projectFile.empty()) return true;
    const std::string folder = fuFolderOf(at.projectFile);
    if (!folder.empty() && DosQueryPathExists(folder.c_str()) != NO_ERROR) {
        CliError(ctx, fuCannotMake(at.projectFile, ERROR_PATH_NOT_FOUND));
        return false;
    }
    none = true;
    CliError(ctx, std::string("no data files yet: the import would make ") + PROJECT_FILE_NAME + " and " +
                      TIME_LOG_NAME + " in " + fuShown(folder) + "; nothing made (--dry-run)");
    return true;
}

bool MakeDataFilesOnFirstUse(const CliContext& ctx) {
    DataFilePaths at;
    if (!fuLook(ctx, at)) return false;
    if (at.projectFile.empty()) return true;
    APIRET rc = NO_ERROR;
    int failed = OpenFirstUseDataFiles(at, &rc);
    CloseDataFiles();
    if (failed) {
        CliError(ctx, fuCannotMake(failed == 1 ? at.projectFile : at.timeLog, rc));
        return false;
    }
    CliError(ctx, std::string("made ") + PROJECT_FILE_NAME + " and " + TIME_LOG_NAME + " in " +
                      fuShown(fuFolderOf(at.projectFile)));
    return true;
}
