// The window mode's way in: client.exe becomes vellmora-window from its own
// folder as the same process (pid, working directory, argv), and says in one
// line on stderr, with exit code 1, when that program is not there or cannot
// be run, or its own folder is unknown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <algorithm>
#include <filesystem>
#include "app/window_handover.h"
#include "dos_syscalls.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {
struct ProgramRun {
    pid_t pid = 0;
    int code = -1;
    std::string err;
};

// Runs program with argv in the current directory, stderr to a file.
ProgramRun runProgram(const std::string& program, std::vector<std::string> args) {
    std::string errFile = std::filesystem::current_path().string() + "/stderr.txt";
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ProgramRun r;
    r.pid = fork();
    if (r.pid == 0) {
        if (!freopen(errFile.c_str(), "w", stderr)) _exit(126);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(r.pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadTextFile(errFile);
    return r;
}
}  // namespace

#ifdef WINDOW_PROGRAM_BUILT
namespace {
std::string linkTarget(const std::string& path) {
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, size_t(n)) : "";
}

// The NUL-separated strings of a /proc file (cmdline, environ).
std::vector<std::string> procStrings(const std::string& path) {
    std::string all = ReadTextFile(path);
    std::vector<std::string> out;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos) end = all.size();
        out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// How many of process pid's descriptors are open on path.
int opensOf(const std::string& proc, const std::string& path) {
    int n = 0;
    std::error_code gone;  // the process may have ended
    for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", gone))
        if (linkTarget(fd.path().string()) == path) n++;
    return n;
}
}  // namespace

// client.exe started under another name, offscreen, in a folder that holds
// both data files: the same process goes on as the window program from
// client.exe's folder, with the working directory, argv and environment it
// was given, and each data file open once (none carried across the exec).
TEST(WindowHandOver, ClientBecomesTheWindowProgramAsTheSameProcess) {
    TempDir dir;
    WriteFileBytes("client.pro", ProjectBytes("Audit", 0, 7));
    WriteFileBytes("client.prd", {});
    std::vector<std::string> env = SanitizerEnv();
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("PATH=/usr/bin:/bin");
    env.push_back("HOME=" + dir.path());
    env.push_back("VM_HANDOVER_MARK=kept across the exec");
    pid_t pid = StartProcess({{"given name", "x", "two words"}, dir.path(), env}, dir.file("out.txt"),
                             dir.file("err.txt"), CLIENT_EXE);
    ASSERT_GT(pid, 0);
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string pro = dir.file("client.pro"), prd = dir.file("client.prd");
    const std::string window = std::filesystem::canonical(WINDOW_EXE).string();
    bool up = WaitUntil(
        [&] {
            return linkTarget(proc + "/exe") == window && opensOf(proc, pro) > 0 && opensOf(proc, prd) > 0;
        },
        60);
    EXPECT_TRUE(up) << "the window program did not come up with its data files open: "
                    << ReadTextFile(dir.file("err.txt"));
    EXPECT_EQ(linkTarget(proc + "/cwd"), dir.path());
    EXPECT_EQ(procStrings(proc + "/cmdline"), (std::vector<std::string>{"given name", "x", "two words"}));
    std::vector<std::string> seenEnv = procStrings(proc + "/environ");
    EXPECT_NE(std::find(seenEnv.begin(), seenEnv.end(), "VM_HANDOVER_MARK=kept across the exec"),
              seenEnv.end());
    EXPECT_EQ(opensOf(proc, pro), 1);
    EXPECT_EQ(opensOf(proc, prd), 1);
    EndProcess(pid);
}

// The real window program, offscreen, in a folder whose client.pro is a FIFO:
// it is not waited on; the start ends as for a project file that cannot be
// opened, without a box (the program would wait for an answer then).
TEST(WindowHandOver, AFifoAsTheProjectFileEndsTheStartWithoutWaiting) {
    TempDir dir;
    FifoGuard fifo(dir.file("client.pro"), 30);
    WriteFileBytes("client.prd", {});
    std::vector<std::string> env = SanitizerEnv();
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("PATH=/nonexistent");
    env.push_back("HOME=" + dir.path());
    ProcessResult r = RunProcess({{"client.exe"}, dir.path(), env}, 60, CLIENT_EXE);
    EXPECT_FALSE(fifo.blocked());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFileBytes("client.prd"), Bytes{});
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
        ProgramRun r = runProgram(dir.file("bin/client.exe"), {"client.exe"});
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
