// Starting and ending the report viewer. The program search is the safe form:
// absolute PATH entries only, then the program's own folder. The child is
// reaped only by the dos process services, so an unreaped pid stays ours.
#include "report/viewer.h"
#include <array>
#include <cstdlib>
#include <string_view>
#include "report/report_writer.h"

PID viewerProcess = 0;

namespace {

constexpr const char* VIEWER_NAME = "epm.exe";
constexpr std::string_view VIEWER_PROGRAM = "epm";
constexpr std::string_view VIEWER_REPORT = REPORT_FILE_NAME;
constexpr size_t VIEWER_ARGS_SIZE = VIEWER_PROGRAM.size() + 1 + 1 + VIEWER_REPORT.size() + 3;

// The argument block: "epm", NUL, a blank and the report's name, three NULs.
constexpr std::array<char, VIEWER_ARGS_SIZE> vwArgumentBlock() {
    std::array<char, VIEWER_ARGS_SIZE> block{};  // every byte NUL to begin with
    size_t at = 0;
    for (char c : VIEWER_PROGRAM) block[at++] = c;
    at++;
    block[at++] = ' ';
    for (char c : VIEWER_REPORT) block[at++] = c;
    return block;
}
constexpr std::array<char, VIEWER_ARGS_SIZE> VIEWER_ARGS = vwArgumentBlock();
static_assert(std::string_view(VIEWER_ARGS.data(), VIEWER_ARGS.size()) ==
              std::string_view("epm\0 PRINTFL.DAT\0\0\0", 19));
constexpr LONG FAILED_MODULE_SIZE = 100;

}  // namespace

std::string FindViewerProgram() {
    std::string found;
    DosWalkPathList(std::getenv("PATH"), [&found](const std::string& dir) {
        if (dir[0] != '/') return true;  // relative entries name the current directory
        std::string candidate = DosJoinPath(dir, VIEWER_NAME);
        if (!DosIsExecutable(candidate.c_str())) return true;
        found = candidate;
        return false;
    });
    if (!found.empty()) return found;
    std::string folder = DosQueryProgramFolder();
    if (folder.empty()) return "";
    std::string candidate = DosJoinPath(folder, VIEWER_NAME);
    return DosIsExecutable(candidate.c_str()) ? candidate : "";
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
    if (DosExecPgm(failedModule, FAILED_MODULE_SIZE, EXEC_ASYNC, VIEWER_ARGS.data(), nullptr, &result,
                   program.c_str()) != NO_ERROR)
        return;
    viewerProcess = result.codeTerminate;
}
