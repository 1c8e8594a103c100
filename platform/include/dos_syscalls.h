// The table through which every system call of platform/dos/ is made, and the
// fault injection that tests use on it (after SQLite's aSyscall table and
// test_syscall.c). One row of DOS_SYSCALL_TABLE adds a call: its name, its
// type, the real call, and what it returns when a fault fails it.
// A test arms a fault on one kind of call: the Nth call from now fails with a
// chosen errno, once or from then on, or (writes only) writes half of what was
// asked, or ends the process as a crash would.
#pragma once
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <cstddef>
#include <ctime>
#include <type_traits>

// X(DOS_NAME, member, type, real call, value returned by a failed call).
// The real calls are defined in dos_syscalls.cpp; a failed call also sets errno
// to the armed error, except posix_spawn, which returns the error itself.
#define DOS_SYSCALL_TABLE(X)                                                                               \
    X(DOS_OPEN, open, int (*)(const char*, int, mode_t), sysOpen, -1)                                      \
    X(DOS_CLOSE, close, int (*)(int), ::close, -1)                                                         \
    X(DOS_READ, read, ssize_t (*)(int, void*, size_t), ::read, -1)                                         \
    X(DOS_WRITE, write, ssize_t (*)(int, const void*, size_t), ::write, -1)                                \
    X(DOS_LSEEK, lseek, off_t (*)(int, off_t, int), ::lseek, -1)                                           \
    X(DOS_FTRUNCATE, ftruncate, int (*)(int, off_t), ::ftruncate, -1)                                      \
    X(DOS_FSTAT, fstat, int (*)(int, struct stat*), ::fstat, -1)                                           \
    X(DOS_STAT, stat, int (*)(const char*, struct stat*), ::stat, -1)                                      \
    X(DOS_MKSTEMP, mkstemp, int (*)(char*), sysMkstemp, -1)                                                \
    X(DOS_FCHMOD, fchmod, int (*)(int, mode_t), ::fchmod, -1)                                              \
    X(DOS_FCHOWN, fchown, int (*)(int, uid_t, gid_t), ::fchown, -1)                                        \
    X(DOS_RENAME, rename, int (*)(const char*, const char*), ::rename, -1)                                 \
    X(DOS_UNLINK, unlink, int (*)(const char*), ::unlink, -1)                                              \
    X(DOS_RAISE, raise, int (*)(int), ::raise, -1)                                                         \
    X(DOS_FLOCK, flock, int (*)(int, int), ::flock, -1)                                                    \
    X(DOS_FDATASYNC, fdatasync, int (*)(int), ::fdatasync, -1)                                             \
    X(DOS_TIME, time, time_t (*)(time_t*), ::time, -1)                                                     \
    X(DOS_CLOCK_GETTIME, clock_gettime, int (*)(clockid_t, timespec*), ::clock_gettime, -1)                \
    X(DOS_GETCWD, getcwd, char* (*)(char*, size_t), ::getcwd, nullptr)                                     \
    X(DOS_READLINK, readlink, ssize_t (*)(const char*, char*, size_t), ::readlink, -1)                     \
    X(DOS_POSIX_SPAWN, posix_spawn,                                                                        \
      int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,            \
              char* const*, char* const*),                                                                 \
      ::posix_spawn, err)                                                                                  \
    X(DOS_WAITPID, waitpid, pid_t (*)(pid_t, int*, int), ::waitpid, -1)                                    \
    X(DOS_WAITID, waitid, int (*)(idtype_t, id_t, siginfo_t*, int), ::waitid, -1)                          \
    X(DOS_NANOSLEEP, nanosleep, int (*)(const timespec*, timespec*), ::nanosleep, -1)                      \
    X(DOS_KILL, kill, int (*)(pid_t, int), ::kill, -1)                                                     \
    X(DOS_SIGACTION, sigaction, int (*)(int, const struct sigaction*, struct sigaction*), ::sigaction, -1) \
    X(DOS_EXECV, execv, int (*)(const char*, char* const*), ::execv, -1)                                   \
    X(DOS_ACCESS, access, int (*)(const char*, int), ::access, -1)                                         \
    X(DOS_OPENDIR, opendir, DIR* (*)(const char*), ::opendir, nullptr)                                     \
    X(DOS_READDIR, readdir, dirent* (*)(DIR*), ::readdir, nullptr)                                         \
    X(DOS_CLOSEDIR, closedir, int (*)(DIR*), ::closedir, -1)                                               \
    X(DOS_PIDFD_OPEN, pidfd_open, int (*)(pid_t, unsigned), sysPidfdOpen, -1)                              \
    X(DOS_PIDFD_SEND_SIGNAL, pidfd_send_signal, int (*)(int, int, siginfo_t*, unsigned), sysPidfdKill, -1) \
    X(DOS_POLL, poll, int (*)(pollfd*, nfds_t, int), ::poll, -1)                                           \
    X(DOS_SYSINFO, sysinfo, int (*)(struct sysinfo*), ::sysinfo, -1)

#define DOS_SYSCALL_MEMBER(E, member, type, real, fail) std::type_identity_t<type> member;
struct DosSyscalls {
    DOS_SYSCALL_TABLE(DOS_SYSCALL_MEMBER)
};
#undef DOS_SYSCALL_MEMBER

// The live table; tests may also replace an entry directly.
extern DosSyscalls dosSyscalls;
// The real calls, to restore from.
extern const DosSyscalls dosDefaultSyscalls;

#define DOS_SYSCALL_ENUM(E, member, type, real, fail) E,
enum DosCall { DOS_SYSCALL_TABLE(DOS_SYSCALL_ENUM) DOS_CALL_COUNT };
#undef DOS_SYSCALL_ENUM

enum DosFaultMode {
    DOS_FAULT_ONCE,        // the Nth call fails, later ones work
    DOS_FAULT_PERSISTENT,  // the Nth call and every later one fail
    DOS_FAULT_SHORT,       // writes only: the Nth call writes half (at least 0) and reports it
    DOS_FAULT_CRASH,       // the Nth call ends the process with _exit(DOS_CRASH_EXIT) instead
};
constexpr int DOS_CRASH_EXIT = 86;

// The name of a call ("write", "posix_spawn"), and the call of a name
// (DOS_CALL_COUNT when there is none).
const char* DosCallName(DosCall call);
DosCall DosCallNamed(const char* name);
// Arms a fault: the nth (1-based) call of kind `call` from now fails with err.
void DosFaultArm(DosCall call, int nth, int err, DosFaultMode mode);
// The same by the call's name; false when no call has that name.
bool DosFaultArm(const char* name, int nth, int err, DosFaultMode mode);
// Disarms every fault and zeroes the counters.
void DosFaultReset();
// Calls of that kind made since the last reset (counted whether armed or not
// while the fault layer is installed).
int DosFaultCount(DosCall call);
// Puts the counting wrappers into the table / puts the real calls back.
void DosFaultInstall();
void DosFaultUninstall();
// Fixes the clock that DosTimeNow reads (tests' byte fixtures); 0 = real clock.
void DosFaultSetTime(time_t t);
