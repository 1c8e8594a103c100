// Headless flow support. The pump posts a marker to the queue and takes
// messages until the latest marker comes back with nothing taken in between.
#include "tests/support/ui_flow.h"
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "core/data_files.h"
#include "res/client.h"
#include "ui/app_state.h"
#include "ui/startup.h"

namespace {

constexpr ULONG PUMP_MARKER = WM_USER + 0x7F0;
constexpr const char* CHILD_ENV = "VM_UI_CHILD_FLOW";
constexpr const char* CHILD_LOG = "boxes.log";

void restoreEnv(const char* name, bool had, const std::string& value) {
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

UiSandbox::UiSandbox() {
    if (const char* p = std::getenv("PATH")) hadPath_ = true, oldPath_ = p;
    if (const char* h = std::getenv("HELP")) hadHelp_ = true, oldHelp_ = h;
    std::filesystem::create_directory(dir_.file("bin"));
    WriteFileBytes(bin("client.exe"), {});
    setenv("PATH", dir_.file("bin").c_str(), 1);
    unsetenv("HELP");
}

UiSandbox::~UiSandbox() {
    restoreEnv("PATH", hadPath_, oldPath_);
    restoreEnv("HELP", hadHelp_, oldHelp_);
}

bool Pumped::TookCommand(USHORT cmd) const {
    for (const QMSG& m : taken)
        if (m.msg == WM_COMMAND && m.hwnd == hwndClient && SHORT1FROMMP(m.mp1) == cmd) return true;
    return false;
}

bool Pumped::TookProjectRequest(LONG mp1, LONG mp2) const {
    for (const QMSG& m : taken)
        if (m.msg == WM_PROJECTREQUEST && m.hwnd == hwndClient && LONGFROMMP(m.mp1) == mp1 &&
            LONGFROMMP(m.mp2) == mp2)
            return true;
    return false;
}

Pumped PumpUntilIdle() {
    // A modal loop run by a dispatched message takes (and drops) the marker
    // posted before it, so a new marker follows every dispatch; only the
    // latest counts.
    Pumped result;
    uintptr_t latest = 0;
    WinPostQueueMsg(hmqMain, PUMP_MARKER, MPFROMLONG(latest), MPVOID);
    QMSG q{};
    while (WinGetMsg(habMain, &q, 0, 0, 0)) {
        if (q.msg == PUMP_MARKER) {
            if (uintptr_t(q.mp1) == latest) return result;
            continue;
        }
        result.taken.push_back(q);
        WinDispatchMsg(habMain, &q);
        WinPostQueueMsg(hmqMain, PUMP_MARKER, MPFROMLONG(++latest), MPVOID);
    }
    result.quit = true;
    return result;
}

void UiFlow::TearDown() {
    if (running) ShutDownNow();
    script.CheckAllSeen();
}

Pumped UiFlow::Start(const std::function<void()>& expectThen) {
    script.ExpectNoHelpBox();
    if (expectThen) expectThen();
    EXPECT_EQ(StartUp(), 0);
    running = hwndFrame != 0;
    return PumpUntilIdle();
}

Pumped UiFlow::Command(USHORT cmd) {
    WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    return PumpUntilIdle();
}

void UiFlow::ShutDownNow() {
    EXPECT_EQ(ShutDown(), 0);
    running = false;
}

int RunWindowModeInChild(const std::string& dir, const std::string& pathValue,
                         std::vector<std::string>* boxes) {
    // Everything the child needs is made before fork: after it, only
    // chdir, execve and _exit.
    std::string pathEntry = "PATH=" + pathValue;
    std::string childEntry = std::string(CHILD_ENV) + "=1";
    std::vector<std::string> env = {pathEntry, childEntry, "QT_QPA_PLATFORM=offscreen"};
    // A sanitizer build's options (leak suppressions among them) reach the child too.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // This very test program, run again by its kernel name (no lookup of its path).
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), nullptr};

    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        execve(self.c_str(), argv, envp.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    if (boxes) {
        boxes->clear();
        std::ifstream log(dir + "/" + CHILD_LOG);
        for (std::string line; std::getline(log, line);) boxes->push_back(line);
    }
    return WEXITSTATUS(status);
}

int ChildWindowModeMain() {
    PmSetModalHook([](const PmModalStart& start) -> ULONG {
        if (FILE* log = std::fopen(CHILD_LOG, "a")) {
            std::fprintf(log, "%s|%s|0x%X\n", start.caption.c_str(), start.text.c_str(),
                         unsigned(start.style));
            std::fclose(log);
        }
        if (!start.messageBox) WinDismissDlg(start.hwnd, DID_CANCEL);
        return MBID_OK;
    });
    // A flow that does not end the process during start-up is ended at once,
    // so that a wrong outcome shows as exit code 0 rather than a hang.
    int rc = StartUp();
    if (rc != 0) return rc;
    RequestQuit();
    RunMessageLoop();
    return ShutDown();
}
