// The window program vellmora-window: client.exe hands over to it with execv
// for the window mode, so it runs as the same process with client.exe's
// argv. It puts SIGCHLD back to its default first (children are waited for).
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include "dos.h"
#include "ui/startup.h"

// For the hand-over test only: when VM_TEST_WINDOW_REPORT names a file, the
// program writes its pid, working directory and argv there and ends.
static bool reportForTest(int argc, char** argv) {
    const char* path = std::getenv("VM_TEST_WINDOW_REPORT");
    if (!path || !*path) return false;
    std::FILE* f = std::fopen(path, "w");
    if (!f) return true;
    char cwd[PATH_MAX];
    std::fprintf(f, "pid=%d\ncwd=%s\n", int(getpid()),
                 DosQueryCurrentDir(cwd, sizeof cwd) == NO_ERROR ? cwd : "?");
    for (int i = 0; i < argc; i++) std::fprintf(f, "argv[%d]=%s\n", i, argv[i]);
    std::fclose(f);
    return true;
}

int main(int argc, char** argv) {
    DosResetChildSignal();
    if (reportForTest(argc, argv)) return 0;
    return RunWindowMode();
}
