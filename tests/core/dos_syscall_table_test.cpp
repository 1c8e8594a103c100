// The system-call table: every call in it can be failed by its name, and
// the service that makes it reports (or survives) the failure.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include "dos.h"
#include "dos_syscalls.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {
// What each test step has at hand: an open file and a running child.
struct Scene {
    HFILE hf = 0;
    PID child = 0;
};

HFILE openFile(const std::string& path, ULONG mode) {
    HFILE hf = 0;
    ULONG action = 0;
    DosOpen(path.c_str(), &hf, &action, 0, FILE_NORMAL,
            OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, mode | OPEN_ACCESS_READWRITE, nullptr);
    return hf;
}

PID startSleeper() {
    setenv("VM_CHILD_MODE", "sleep", 1);
    RESULTCODES res{};
    DosExecPgm(nullptr, 0, EXEC_ASYNC, "child\0\0", nullptr, &res, PROCESS_CHILD);
    return res.codeTerminate;
}

// A child whose grandchild left for a session of its own, with a child there.
struct SessionTree {
    PID child = 0;
    pid_t grandchild = 0, greatGrandchild = 0;
};

SessionTree startSessionTree() {
    SessionTree t;
    setenv("VM_CHILD_MODE", "setsid-tree", 1);
    setenv("VM_CHILD_REPORT", "tree", 1);
    RESULTCODES res{};
    if (DosExecPgm(nullptr, 0, EXEC_ASYNC, "child\0\0", nullptr, &res, PROCESS_CHILD) != NO_ERROR) return t;
    t.child = res.codeTerminate;
    std::string text;
    WaitUntil([&] { return !(text = ReadTextFile("tree")).empty() && text.back() == '\n'; }, 10);
    int gc = 0, ggc = 0;
    if (std::sscanf(text.c_str(), "%d %d", &gc, &ggc) == 2) {
        t.grandchild = gc;
        t.greatGrandchild = ggc;
    }
    return t;
}

// True when pid names no live process (gone, or a zombie).
bool gone(pid_t pid) {
    std::string stat = ReadTextFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

// Ends a session tree's child with the fault armed; true when the rest of
// the tree outlived it (the descendants could not be found or signalled).
// Whatever is left is ended by its pid afterwards.
bool treeOutlivesItsChild() {
    SessionTree t = startSessionTree();
    if (!t.child || !t.grandchild) return false;
    bool ended = DosKillProcess(DKP_PROCESSTREE, t.child) == NO_ERROR;
    bool outlived = !WaitUntil([&] { return gone(t.grandchild) && gone(t.greatGrandchild); }, 1);
    kill(t.grandchild, SIGKILL);
    kill(t.greatGrandchild, SIGKILL);
    return ended && outlived;
}

// The same; true when the whole tree still ended.
bool treeStillEnds() {
    SessionTree t = startSessionTree();
    if (!t.child || !t.grandchild) return false;
    bool ended = DosKillProcess(DKP_PROCESSTREE, t.child) == NO_ERROR;
    bool all = WaitUntil([&] { return gone(t.grandchild) && gone(t.greatGrandchild); }, 10);
    kill(t.grandchild, SIGKILL);
    kill(t.greatGrandchild, SIGKILL);
    return ended && all;
}

struct Row {
    DosFaultMode mode;
    // Makes the call through the layer; true when the failure was seen.
    std::function<bool(Scene&)> fails;
};

const std::map<std::string, Row> rows = {
    {"open", {DOS_FAULT_ONCE, [](Scene&) { return openFile("new", OPEN_SHARE_DENYNONE) == 0; }}},
    {"close", {DOS_FAULT_ONCE, [](Scene& s) { return DosClose(s.hf) != NO_ERROR; }}},
    {"read",
     {DOS_FAULT_ONCE,
      [](Scene& s) {
          BYTE b[4];
          ULONG n = 0;
          return DosRead(s.hf, b, sizeof b, &n) != NO_ERROR;
      }}},
    {"write",
     {DOS_FAULT_ONCE,
      [](Scene& s) {
          ULONG n = 0;
          return DosWrite(s.hf, "abcd", 4, &n) != NO_ERROR;
      }}},
    {"lseek",
     {DOS_FAULT_ONCE, [](Scene& s) { return DosSetFilePtr(s.hf, 0, FILE_BEGIN, nullptr) != NO_ERROR; }}},
    {"ftruncate", {DOS_FAULT_ONCE, [](Scene& s) { return DosSetFileSize(s.hf, 0) != NO_ERROR; }}},
    {"fstat",
     {DOS_FAULT_ONCE,
      [](Scene& s) {
          ULONG size = 0;
          return DosQueryFileSize(s.hf, &size) != NO_ERROR;
      }}},
    {"stat", {DOS_FAULT_ONCE, [](Scene&) { return DosQueryPathExists("file") != NO_ERROR; }}},
    {"mkstemp",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          DOSREPLACEMENT r;
          return DosOpenReplacement("new", &r) != NO_ERROR && r.hf == 0;
      }}},
    {"fchmod",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          DOSREPLACEMENT r;
          return DosOpenReplacement("file", &r) != NO_ERROR &&
                 FileNamesIn(".") == std::vector<std::string>{"file"};
      }}},
    // Only root may give a file away: a failed change of owner is passed over.
    {"fchown",
     {DOS_FAULT_PERSISTENT,
      [](Scene&) {
          DOSREPLACEMENT r;
          return DosOpenReplacement("file", &r) == NO_ERROR && DosCommitReplacement(&r) == NO_ERROR;
      }}},
    {"rename",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          DOSREPLACEMENT r;
          return DosOpenReplacement("file", &r) == NO_ERROR && DosCommitReplacement(&r) != NO_ERROR &&
                 ReadFileBytes("file") == Bytes{1, 2, 3} &&
                 FileNamesIn(".") == std::vector<std::string>{"file"};
      }}},
    {"unlink",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          DOSREPLACEMENT r;
          if (DosOpenReplacement("file", &r) != NO_ERROR) return false;
          std::string temp = r.temp;
          DosAbandonReplacement(&r);
          bool left = FileExists(temp);
          unlink(temp.c_str());
          return left;
      }}},
    // The signal that should end the process after the temporary file is
    // removed does not: the file is gone all the same.
    {"raise",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          DOSREPLACEMENT r;
          if (DosOpenReplacement("file", &r) != NO_ERROR) return false;
          kill(getpid(), SIGTERM);
          bool removed = !FileExists(r.temp);
          DosAbandonReplacement(&r);
          return removed;
      }}},
    {"flock", {DOS_FAULT_ONCE, [](Scene&) { return openFile("new", OPEN_SHARE_DENYREADWRITE) == 0; }}},
    {"fdatasync", {DOS_FAULT_ONCE, [](Scene& s) { return DosResetBuffer(s.hf) != NO_ERROR; }}},
    {"time", {DOS_FAULT_ONCE, [](Scene&) { return DosTimeNow() == -1; }}},
    // The tests have run for more than a millisecond by now.
    {"clock_gettime", {DOS_FAULT_ONCE, [](Scene&) { return DosMillisecondsSinceStart() == 0; }}},
    {"getcwd",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          char buf[PATH_MAX];
          return DosQueryCurrentDir(buf, sizeof buf) != NO_ERROR && buf[0] == 0;
      }}},
    {"readlink", {DOS_FAULT_ONCE, [](Scene&) { return DosQueryProgramFolder().empty(); }}},
    {"posix_spawn", {DOS_FAULT_ONCE, [](Scene&) { return startSleeper() == 0; }}},
    {"waitpid", {DOS_FAULT_ONCE, [](Scene& s) { return !DosChildRunning(s.child); }}},
    // A failed wait or sleep shortens the grace time; the tree still ends.
    {"waitid",
     {DOS_FAULT_PERSISTENT,
      [](Scene& s) {
          return DosKillProcess(DKP_PROCESSTREE, s.child) == NO_ERROR && !DosChildRunning(s.child);
      }}},
    {"nanosleep",
     {DOS_FAULT_PERSISTENT,
      [](Scene& s) {
          return DosKillProcess(DKP_PROCESSTREE, s.child) == NO_ERROR && !DosChildRunning(s.child);
      }}},
    {"kill",
     {DOS_FAULT_PERSISTENT,
      [](Scene& s) {
          return DosKillProcess(DKP_PROCESSTREE, s.child) != NO_ERROR && DosChildRunning(s.child);
      }}},
    {"sigaction",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          struct sigaction ignore {
          }, old{}, now{};
          ignore.sa_handler = SIG_IGN;
          sigaction(SIGCHLD, &ignore, &old);
          DosResetChildSignal();
          sigaction(SIGCHLD, &old, &now);
          return now.sa_handler == SIG_IGN;
      }}},
    {"execv",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          char name[] = "true";
          char* argv[] = {name, nullptr};
          return DosExecReplace("/bin/true", argv) != NO_ERROR;
      }}},
    {"access",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          chmod("file", 0755);
          return !DosIsExecutable("file");
      }}},
    // Descendants that cannot be listed, pinned or signalled outlive the
    // child; a failed close or poll still lets the whole tree end.
    {"opendir", {DOS_FAULT_ONCE, [](Scene&) { return treeOutlivesItsChild(); }}},
    {"readdir", {DOS_FAULT_ONCE, [](Scene&) { return treeOutlivesItsChild(); }}},
    {"closedir", {DOS_FAULT_PERSISTENT, [](Scene&) { return treeStillEnds(); }}},
    {"pidfd_open", {DOS_FAULT_PERSISTENT, [](Scene&) { return treeOutlivesItsChild(); }}},
    {"pidfd_send_signal", {DOS_FAULT_PERSISTENT, [](Scene&) { return treeOutlivesItsChild(); }}},
    {"poll", {DOS_FAULT_PERSISTENT, [](Scene&) { return treeStillEnds(); }}},
    {"sysinfo",
     {DOS_FAULT_ONCE,
      [](Scene&) {
          LONG boot = 1;
          return DosQueryBootTime(&boot) != NO_ERROR && boot == 0;
      }}},
};
}  // namespace

TEST(DosSyscallTable, EveryCallFailsWhenArmedByName) {
    for (int i = 0; i < DOS_CALL_COUNT; i++) {
        std::string name = DosCallName(DosCall(i));
        auto row = rows.find(name);
        ASSERT_NE(row, rows.end()) << "no step makes the call " << name;
        TempDir dir;
        Scene s;
        WriteFileBytes("file", {1, 2, 3});
        s.hf = openFile("file", OPEN_SHARE_DENYNONE);
        s.child = startSleeper();
        ASSERT_NE(s.hf, 0u);
        ASSERT_NE(s.child, 0u);

        DosFaultInstall();
        ASSERT_TRUE(DosFaultArm(name.c_str(), 1, EIO, row->second.mode)) << name;
        bool failed = row->second.fails(s);
        int calls = DosFaultCount(DosCall(i));
        DosFaultUninstall();
        EXPECT_GE(calls, 1) << name << " was not called";
        EXPECT_TRUE(failed) << name;

        if (DosChildRunning(s.child)) DosKillProcess(DKP_PROCESSTREE, s.child);
        if (name != "close") DosClose(s.hf);
    }
}

TEST(DosSyscallTable, NamesAndCallsMatch) {
    for (int i = 0; i < DOS_CALL_COUNT; i++) EXPECT_EQ(DosCallNamed(DosCallName(DosCall(i))), DosCall(i));
    EXPECT_EQ(DosCallNamed("no such call"), DOS_CALL_COUNT);
    EXPECT_FALSE(DosFaultArm("no such call", 1, EIO, DOS_FAULT_ONCE));
}
