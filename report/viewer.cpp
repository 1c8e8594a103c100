// Starting and ending the report viewer. The program search is the safe form:
// absolute PATH entries only, then the program's own folder. The child is
// reaped only by the dos process services, so an unreaped pid stays ours.
#include "report/viewer.h"
#include <cstdlib>

PID viewerProcess = 0;

namespace {

constexpr const char* VIEWER_NAME = "epm.exe";
// "epm", NUL, " PRINTFL.DAT", three NULs: 19 bytes with the literal's own NUL.
constexpr char VIEWER_ARGS[] = "epm\0 PRINTFL.DAT\0\0";
static_assert(sizeof VIEWER_ARGS == 19);
constexpr LONG FAILED_MODULE_SIZE = 100;

}  // namespace

std::string FindViewerProgram() {
    std::string found;
    DosWalkPathList(std::getenv("PATH"), [&found](const std::string& dir) {
        if (dir[0] != '/') return true;  // relative entries name the current directory
        std::string candidate = DosJoinPath(dir, VIEWER_NAME);
        if (!DosIsFile(candidate.c_str())) return true;
        found = candidate;
        return false;
    });
    if (!found.empty()) return found;
    std::string folder = DosQueryProgramFolder();
    if (folder.empty()) return "";
    std::string candidate = DosJoinPath(folder, VIEWER_NAME);
    return DosIsFile(candidate.c_str()) ? candidate : "";
}

void EndViewer() {
    if (viewerProcess != 0) DosKillProcess(DKP_PROCESSTREE, viewerProcess);  // one that ended is only reaped
    viewerProcess = 0;
}

void StartViewer() {
    EndViewer();
    std::string program = FindViewerProgram();
    if (program.empty()) return;
    char failedModule[FAILED_MODULE_SIZE] = {};
    RESULTCODES result{};
    if (DosExecPgm(failedModule, FAILED_MODULE_SIZE, EXEC_ASYNC, VIEWER_ARGS, nullptr, &result,
                   program.c_str()) != NO_ERROR)
        return;
    viewerProcess = result.codeTerminate;
}
