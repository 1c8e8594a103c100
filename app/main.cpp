// The entry point. A first argument beginning with "s" or "S" runs the stop
// mode: find and open both data files, stop every running timer, exit.
// Anything else loads the window module beside this executable and hands over.
// This executable links no GUI library, so the stop mode starts like a small C
// program; the module takes core from here, so its state exists once.
#include <dlfcn.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <string>
#include "app/command_line.h"
#include "core/data_files.h"
#include "core/find_on_path.h"
#include "core/stop_all.h"

// Exit codes of the stop mode.
enum { EXIT_STOPPED = 0, EXIT_NO_PROJECT_FILE = 1, EXIT_NO_TIME_LOG = 2, EXIT_WRITE_FAILED = 3 };

static int runStopMode() {
    dataFiles.projectFile = OpenDataFile(FindOnPath("client.pro", "PATH"), OPEN_ACTION_OPEN_IF_EXISTS);
    if (!dataFiles.projectFile) return EXIT_NO_PROJECT_FILE;
    dataFiles.timeLog = OpenDataFile(FindOnPath("client.prd", "PATH"), OPEN_ACTION_OPEN_IF_EXISTS);
    if (!dataFiles.timeLog) {
        CloseDataFiles();
        return EXIT_NO_TIME_LOG;
    }
    int rc = StopAllTimers();
    CloseDataFiles();
    return rc == 2 ? EXIT_WRITE_FAILED : EXIT_STOPPED;
}

// The folder of this executable, with its trailing '/'.
static std::string ownFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = 0;
    std::string s(path);
    return s.substr(0, s.rfind('/') + 1);
}

static int runWindowMode(int argc, char** argv) {
    std::string module = ownFolder() + "vellmora-window.so";
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "client.exe: the window mode cannot be loaded: %s\n", dlerror());
        return 1;
    }
    auto windowMain = reinterpret_cast<int (*)(int, char**)>(dlsym(handle, "VellmoraWindowMain"));
    if (!windowMain) {
        std::fprintf(stderr, "client.exe: the window mode cannot be loaded: %s\n", dlerror());
        return 1;
    }
    return windowMain(argc, argv);
}

int main(int argc, char** argv) {
    if (SelectsStopMode(argc, argv)) return runStopMode();
    return runWindowMode(argc, argv);
}
