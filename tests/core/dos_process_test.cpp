// Child processes: how the argument block becomes argv, what a child
// inherits, when it counts as running, and how it is ended with its group.
// Only our own running children may ever be signalled.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include "dos.h"
#include "dos_syscalls.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {
// Starts the test child in the given mode with the argument block (given
// with its length, as it holds NULs). Returns its pid, 0 on failure.
PID startChild(const char* mode, const std::string& block, const std::string& report) {
    setenv("VM_CHILD_MODE", mode, 1);
    setenv("VM_CHILD_REPORT", report.c_str(), 1);
    RESULTCODES res{99, 99};
    APIRET rc = DosExecPgm(nullptr, 0, EXEC_ASYNC, block.data(), nullptr, &res, PROCESS_CHILD);
    EXPECT_EQ(rc, NO_ERROR);
    return rc == NO_ERROR ? res.codeTerminate : 0;
}

// True when pid names no live process (gone, or a zombie waiting for its parent).
bool processGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z';
}

bool reaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }

pid_t grandchildOf(const std::string& report) {
    std::string text;
    EXPECT_TRUE(WaitUntil([&] { return !(text = ReadTextFile(report)).empty() && text.back() == '\n'; }, 10));
    return pid_t(std::atoi(text.c_str()));
}

// An argument block from a literal, all its NULs kept.
template <size_t N>
std::string block(const char (&s)[N]) {
    return std::string(s, N);
}
}  // namespace

TEST(DosExecPgm, SplitsTheArgumentBlockLikeTheCRuntime) {
    struct {
        std::string block;
        std::string argv;
    } cases[] = {
        {block("epm\0 PRINTFL.DAT\0\0\0"), "argv[0]=epm\nargv[1]=PRINTFL.DAT\n"},
        {block("epm\0  a  b\tc \0\0"), "argv[0]=epm\nargv[1]=a\nargv[2]=b\nargv[3]=c\n"},
        {block("viewer\0\0\0"), "argv[0]=viewer\n"},
    };
    for (auto& c : cases) {
        TempDir dir;
        PID pid = startChild("report", c.block, dir.file("report"));
        ASSERT_NE(pid, 0u);
        ASSERT_TRUE(WaitUntil([&] { return !DosChildRunning(pid); }, 10));
        std::string text = ReadTextFile(dir.file("report"));
        EXPECT_EQ(text.substr(0, text.find("cwd=")), c.argv);
    }
}

TEST(DosExecPgm, ChildHasItsOwnGroupAndInheritsEnvironmentAndDirectory) {
    TempDir dir;
    setenv("VM_CHILD_MARK", "inherited value", 1);
    PID pid = startChild("report", block("child\0\0\0"), dir.file("report"));
    unsetenv("VM_CHILD_MARK");
    ASSERT_NE(pid, 0u);
    ASSERT_TRUE(WaitUntil([&] { return !DosChildRunning(pid); }, 10));
    std::string text = ReadTextFile(dir.file("report"));
    EXPECT_NE(text.find("cwd=" + dir.path() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("mark=inherited value\n"), std::string::npos) << text;
    EXPECT_NE(text.find("own group=yes\n"), std::string::npos) << text;
}

TEST(DosExecPgm, OnlyAnAbsolutePathStartsAProgramAndFailureGivesPidZero) {
    TempDir dir;
    struct {
        const char* name;
        const char* env;
        ULONG flag;
    } cases[] = {
        {"sh", nullptr, EXEC_ASYNC},  // no search of PATH
        {"/nonexistent/program", nullptr, EXEC_ASYNC},
        {"/bin/sh", "A=1\0\0", EXEC_ASYNC},  // no environment of its own
        {"/bin/sh", nullptr, 0},             // only asynchronous starts
    };
    for (auto& c : cases) {
        RESULTCODES res{99, 99};
        EXPECT_NE(DosExecPgm(nullptr, 0, c.flag, "sh\0\0", c.env, &res, c.name), NO_ERROR) << c.name;
        EXPECT_EQ(res.codeTerminate, 0u) << c.name;
    }
}

TEST(DosChildRunning, IsTrueUntilTheChildEndsThenItIsReaped) {
    TempDir dir;
    PID pid = startChild("until-file", block("child\0\0\0"), dir.file("go"));
    ASSERT_NE(pid, 0u);
    EXPECT_TRUE(DosChildRunning(pid));
    EXPECT_TRUE(DosChildRunning(pid));
    WriteFileBytes(dir.file("go"), {});
    EXPECT_TRUE(WaitUntil([&] { return !DosChildRunning(pid); }, 10));
    EXPECT_TRUE(reaped(pid_t(pid)));
    EXPECT_FALSE(DosChildRunning(pid));
}

TEST(DosKillProcess, EndsAChildAndItsGroupAfterGivingSigtermItsChance) {
    // A child that ignores SIGTERM is SIGKILLed once about two seconds are over.
    struct {
        const char* mode;
        std::chrono::milliseconds atLeast;
    } cases[] = {
        {"grandchild", std::chrono::milliseconds(0)},
        {"ignore-term", std::chrono::milliseconds(1900)},
    };
    for (auto& c : cases) {
        TempDir dir;
        PID pid = startChild(c.mode, block("child\0\0\0"), dir.file("report"));
        ASSERT_NE(pid, 0u);
        pid_t grandchild = grandchildOf(dir.file("report"));
        ASSERT_GT(grandchild, 0);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(DosKillProcess(DKP_PROCESSTREE, pid), NO_ERROR) << c.mode;
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.atLeast) << c.mode;
        EXPECT_FALSE(DosChildRunning(pid)) << c.mode;
        EXPECT_TRUE(reaped(pid_t(pid))) << c.mode;
        EXPECT_TRUE(WaitUntil([&] { return processGone(grandchild); }, 10)) << c.mode;
    }
}

// Descendants that left the group for a session of their own (as an editor
// may start a helper with setsid) end with the tree too, the great-grandchild
// found through the grandchild; when they ignore SIGTERM, SIGKILL ends them.
TEST(DosKillProcess, EndsDescendantsInANewSessionToo) {
    struct {
        const char* mode;
        std::chrono::milliseconds atLeast;
    } cases[] = {
        {"setsid-tree", std::chrono::milliseconds(0)},
        {"setsid-tree-ignore-term", std::chrono::milliseconds(1900)},
    };
    for (auto& c : cases) {
        TempDir dir;
        PID pid = startChild(c.mode, block("child\0\0\0"), dir.file("report"));
        ASSERT_NE(pid, 0u);
        std::string text;
        ASSERT_TRUE(WaitUntil(
            [&] { return !(text = ReadTextFile(dir.file("report"))).empty() && text.back() == '\n'; }, 10));
        pid_t grandchild = 0, greatGrandchild = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "%d %d", &grandchild, &greatGrandchild), 2) << text;
        EXPECT_NE(getpgid(grandchild), pid_t(pid)) << "the grandchild left the group";
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(DosKillProcess(DKP_PROCESSTREE, pid), NO_ERROR) << c.mode;
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.atLeast) << c.mode;
        EXPECT_TRUE(reaped(pid_t(pid))) << c.mode;
        EXPECT_TRUE(WaitUntil([&] { return processGone(grandchild); }, 10)) << c.mode;
        EXPECT_TRUE(WaitUntil([&] { return processGone(greatGrandchild); }, 10)) << c.mode;
        // Whatever is left is not left running after the test.
        kill(grandchild, SIGKILL);
        kill(greatGrandchild, SIGKILL);
    }
}

TEST(DosKillProcess, LeavesAloneWhatIsNotARunningChildOfOurs) {
    TempDir dir;
    // A grandchild is alive but not our child; a reaped child is no longer ours.
    PID pid = startChild("grandchild", block("child\0\0\0"), dir.file("report"));
    ASSERT_NE(pid, 0u);
    pid_t grandchild = grandchildOf(dir.file("report"));
    PID ended = startChild("report", block("child\0\0\0"), dir.file("other"));
    ASSERT_TRUE(WaitUntil([&] { return !DosChildRunning(ended); }, 10));

    DosFaultInstall();
    for (PID other : {PID(0), PID(grandchild), ended, PID(getpid()), PID(0xFFFFFFFF)}) {
        EXPECT_FALSE(DosChildRunning(other)) << other;
        EXPECT_NE(DosKillProcess(DKP_PROCESSTREE, other), NO_ERROR) << other;
    }
    EXPECT_EQ(DosFaultCount(DOS_KILL), 0);
    DosFaultUninstall();
    EXPECT_FALSE(processGone(grandchild));
    EXPECT_TRUE(DosChildRunning(pid));
    EXPECT_EQ(DosKillProcess(DKP_PROCESSTREE, pid), NO_ERROR);
}

TEST(DosResetChildSignal, PutsSigchldBackToItsDefault) {
    struct sigaction ignore {
    }, old{}, now{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &old);
    DosResetChildSignal();
    sigaction(SIGCHLD, nullptr, &now);
    sigaction(SIGCHLD, &old, nullptr);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}
