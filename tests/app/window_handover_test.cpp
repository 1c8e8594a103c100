// The window mode's way in: client.exe becomes vellmora-window from its own
// folder as the same process (pid, working directory, argv), and says in one
// line on stderr, with exit code 1, when that program is not there or cannot
// be run, or its own folder is unknown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include "app/window_handover.h"
#include "dos_syscalls.h"
#include "tests/support/temp_dir.h"

namespace {
std::string readText(const std::string& path) {
    Bytes b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

struct ProgramRun {
    pid_t pid = 0;
    int code = -1;
    std::string err;
};

// Runs program with argv in the current directory, stderr to a file;
// reportTo, when set, asks the window program for its report.
ProgramRun runProgram(const std::string& program, std::vector<std::string> args,
                      const std::string& reportTo) {
    std::string errFile = std::filesystem::current_path().string() + "/stderr.txt";
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ProgramRun r;
    r.pid = fork();
    if (r.pid == 0) {
        if (!freopen(errFile.c_str(), "w", stderr)) _exit(126);
        if (!reportTo.empty()) setenv("VM_TEST_WINDOW_REPORT", reportTo.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(r.pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readText(errFile);
    return r;
}
}  // namespace

#ifdef WINDOW_PROGRAM_BUILT
TEST(WindowHandOver, ClientBecomesTheWindowProgramAsTheSameProcess) {
    TempDir dir;
    ProgramRun r = runProgram(CLIENT_EXE, {"given name", "x", "two words"}, dir.file("report"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readText(dir.file("report")), "pid=" + std::to_string(r.pid) + "\ncwd=" + dir.path() +
                                                "\nargv[0]=given name\nargv[1]=x\nargv[2]=two words\n");
}
#endif

TEST(WindowHandOver, MissingOrUnrunnableWindowProgramIsOneLineAndExitCodeOne) {
    struct {
        const char* name;
        std::string make;
        std::string says;
    } cases[] = {
        {"missing", "", "is missing"},
        {"not executable", "file", "cannot be executed"},
        {"a directory", "dir", "cannot be executed"},
    };
    for (auto& c : cases) {
        TempDir dir;
        mkdir("bin", 0755);
        std::filesystem::copy_file(CLIENT_EXE, "bin/client.exe");
        chmod("bin/client.exe", 0755);
        std::string window = dir.file("bin/vellmora-window");
        if (c.make == "file") WriteFileBytes(window, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
        if (c.make == "dir") mkdir(window.c_str(), 0755);
        // Something runnable by that name on PATH and in the current directory
        // must not be taken instead.
        ASSERT_EQ(symlink("/bin/true", "vellmora-window"), 0);
        setenv("VM_SAVED_PATH", getenv("PATH") ? getenv("PATH") : "", 1);
        setenv("PATH", dir.path().c_str(), 1);
        ProgramRun r = runProgram(dir.file("bin/client.exe"), {"client.exe"}, "");
        setenv("PATH", getenv("VM_SAVED_PATH"), 1);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.err, "client.exe: the window program " + window + " " + c.says + "\n") << c.name;
    }
}

TEST(WindowHandOver, UnknownOwnFolderIsOneLineAndExitCodeOne) {
    char name[] = "client.exe";
    char* argv[] = {name, nullptr};
    DosFaultInstall();
    DosFaultArm(DOS_READLINK, 1, EACCES, DOS_FAULT_PERSISTENT);
    testing::internal::CaptureStderr();
    int code = HandOverToWindowProgram(argv);
    std::string err = testing::internal::GetCapturedStderr();
    int execs = DosFaultCount(DOS_EXECV);
    DosFaultUninstall();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(execs, 0);
    EXPECT_EQ(err,
              "client.exe: the window program vellmora-window cannot be found: the folder of client.exe is "
              "unknown\n");
}
