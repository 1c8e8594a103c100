// The hand-over to the window program: found in the folder of this program's
// own file (never by a relative name or a search of PATH), started with execv
// so that pid, working directory, environment and argv stay as they are.
// No data file is open at this point.
#include "app/window_handover.h"
#include <cstdio>
#include <string>
#include "dos.h"

int HandOverToWindowProgram(char** argv) {
    std::string folder = DosQueryProgramFolder();
    if (folder.empty()) {
        std::fprintf(
            stderr,
            "client.exe: the window program %s cannot be found: the folder of client.exe is unknown\n",
            WINDOW_PROGRAM);
        return 1;
    }
    std::string program = folder + WINDOW_PROGRAM;
    APIRET rc = DosExecReplace(program.c_str(), argv);
    bool missing = rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND;
    std::fprintf(stderr, "client.exe: the window program %s %s\n", program.c_str(),
                 missing ? "is missing" : "cannot be executed");
    return 1;
}
