// Child processes: start one in a process group of its own, ask whether it
// still runs, end it with its whole tree (its group and every descendant), and
// replace the running program.
// Only our own children are touched: every call first asks waitpid, which
// knows nothing of other processes, so a stale or foreign pid does nothing.
#include "dos.h"
#include "dos_syscalls.h"
#include "dos_tree.h"
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <vector>

extern char** environ;

// argv from an argument block: the first string, then the second split on blanks.
static std::vector<std::string> splitArgumentBlock(const char* block, const char* program) {
    std::vector<std::string> args;
    if (!block) {
        args.emplace_back(program);
        return args;
    }
    args.emplace_back(block);
    const char* p = block + args[0].size() + 1;
    while (*p) {
        while (*p == ' ' || *p == '\t') p++;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t') p++;
        if (p > start) args.emplace_back(start, p);
    }
    return args;
}

APIRET DosExecPgm(char* pObjname, LONG cbObjname, ULONG execFlag, const char* pArg, const char* pEnv,
                  RESULTCODES* pRes, const char* pName) {
    if (pObjname && cbObjname > 0) pObjname[0] = 0;
    if (!pRes) return ERROR_INVALID_PARAMETER;
    pRes->codeTerminate = 0;
    pRes->codeResult = 0;
    if (execFlag != EXEC_ASYNC || pEnv) return ERROR_INVALID_PARAMETER;
    if (!pName || pName[0] != '/') return ERROR_FILE_NOT_FOUND;

    std::vector<std::string> args = splitArgumentBlock(pArg, pName);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Its own group (so the tree can be ended as one), an empty signal mask
    // and the signals a parent may ignore back at their defaults.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return ERROR_NOT_ENOUGH_MEMORY;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGCHLD, SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    pid_t pid = 0;
    int rc = dosSyscalls.posix_spawn(&pid, pName, nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return DosErrorFromErrno(rc);
    pRes->codeTerminate = ULONG(pid);
    return NO_ERROR;
}

// A pid that can name one child of ours (0 and negative ones would name groups).
static bool isChildPid(PID pid) { return pid != 0 && pid <= PID(INT_MAX); }

BOOL DosChildRunning(PID pid) {
    if (!isChildPid(pid)) return FALSE;
    int status = 0;
    pid_t r;
    do { r = dosSyscalls.waitpid(pid_t(pid), &status, WNOHANG); } while (r < 0 && errno == EINTR);
    return r == 0 ? TRUE : FALSE;
}

// True once the child has ended; it stays a zombie (not reaped), so that its
// pid and group id cannot be handed to another process meanwhile.
static bool childEnded(pid_t pid) {
    siginfo_t info{};
    if (dosSyscalls.waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
    return info.si_pid == pid;
}

APIRET DosKillProcess(ULONG action, PID pid) {
    if (action != DKP_PROCESSTREE) return ERROR_INVALID_PARAMETER;
    if (!DosChildRunning(pid)) return ERROR_INVALID_PROCID;
    pid_t child = pid_t(pid);
    // The tree is the child's process group and every descendant found now
    // through /proc, also one that left the group or the session (setsid).
    DosPinnedTree descendants = DosPinDescendants(child);
    // About two seconds for the tree to end by itself (none if the signal
    // could not be sent, or the wait cannot be timed).
    bool termSent = dosSyscalls.kill(-child, SIGTERM) == 0;
    DosSignalPinned(descendants, SIGTERM);
    if (termSent) {
        const timespec tick{0, 10 * 1000 * 1000};
        for (int waited = 0; waited < 2000 && !(childEnded(child) && DosPinnedEnded(descendants));
             waited += 10)
            if (dosSyscalls.nanosleep(&tick, nullptr) != 0 && errno != EINTR) break;
    }
    // The rest of the group and of the tree, or a child that ignores SIGTERM
    // (or left the group), is ended for sure; the child is still unreaped, so
    // its pid is its own and a kill of it succeeds even once it has ended. If
    // that kill fails, the child is not waited for: the wait could last for ever.
    dosSyscalls.kill(-child, SIGKILL);
    DosSignalPinned(descendants, SIGKILL);
    DosReleasePinned(descendants);
    if (dosSyscalls.kill(child, SIGKILL) != 0) return DosErrorFromErrno(errno);
    int status = 0;
    pid_t r;
    do { r = dosSyscalls.waitpid(child, &status, 0); } while (r < 0 && errno == EINTR);
    return r == child ? NO_ERROR : DosErrorFromErrno(errno);
}

void DosResetChildSignal() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    dosSyscalls.sigaction(SIGCHLD, &sa, nullptr);
}

APIRET DosExecReplace(const char* path, char* const* argv) {
    if (!path || path[0] != '/' || !argv) return ERROR_FILE_NOT_FOUND;
    dosSyscalls.execv(path, argv);
    return DosErrorFromErrno(errno);
}
