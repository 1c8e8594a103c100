// The window program run as a process in a folder of data files, on the
// test's own session bus, and the owner of its bus name as the bus says it.
#pragma once
#include <sys/types.h>
#include <string>
#include <vector>
#include "tests/support/process.h"

// The environment of the programs a test runs in dir: PATH, the bus, the
// headless platform, UTC, and the sanitizer settings.
std::vector<std::string> BusTestEnv(const std::string& dir, const std::string& busAddress);

// The process id of the program that owns the window's bus name, 0 when none.
pid_t BusNameOwnerPid(const std::string& busAddress);

class WindowProcess {
public:
    // Starts the window in dir; running() once it owns the bus name (10 s at most).
    WindowProcess(const std::string& dir, const std::string& busAddress);
    ~WindowProcess();  // ends it if it still runs
    bool running() const { return owned_; }
    pid_t pid() const { return pid_; }
    void Kill();  // SIGKILL, reaped
    int End();    // SIGTERM, bounded wait, reaped; its exit status

private:
    pid_t pid_ = 0;
    bool owned_ = false;
    std::string dir_;
};

// vellmora run in dir with args; its exit code and output.
ProcessResult RunVellmoraIn(const std::string& dir, const std::string& busAddress,
                            const std::vector<std::string>& args, int timeoutSeconds = 30);
