// The system-call table of platform/dos and its fault injection. Every
// system call of platform/dos/ is made through dosSyscalls; tests install
// counting wrappers that fail the Nth call of a kind, as SQLite tests its OS layer.
// Both the real table and the wrappers are built from DOS_SYSCALL_TABLE's rows.
#include "dos_syscalls.h"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// open is variadic; the table holds a plain three-argument call.
static int sysOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
// mkstemp with its descriptor O_CLOEXEC, as every handle of the layer is.
static int sysMkstemp(char* name) { return ::mkostemp(name, O_CLOEXEC); }
// The pidfd calls by number: Debian 12's <sys/pidfd.h> does not declare them for C++.
static int sysPidfdOpen(pid_t pid, unsigned flags) { return int(::syscall(SYS_pidfd_open, pid, flags)); }
static int sysPidfdKill(int pidfd, int sig, siginfo_t* info, unsigned flags) {
    return int(::syscall(SYS_pidfd_send_signal, pidfd, sig, info, flags));
}

// Both tables are constant-initialized: other files' start-up code may call
// through them (the clock that DosMillisecondsSinceStart counts from).
#define DOS_SYSCALL_REAL(E, member, type, real, fail) real,
constexpr DosSyscalls dosDefaultSyscalls = {DOS_SYSCALL_TABLE(DOS_SYSCALL_REAL)};
#undef DOS_SYSCALL_REAL
constinit DosSyscalls dosSyscalls = dosDefaultSyscalls;

namespace {
#define DOS_SYSCALL_NAME(E, member, type, real, fail) #member,
const char* const callNames[DOS_CALL_COUNT] = {DOS_SYSCALL_TABLE(DOS_SYSCALL_NAME)};
#undef DOS_SYSCALL_NAME

struct Fault {
    int nth = 0;  // 0: not armed
    int err = 0;
    DosFaultMode mode = DOS_FAULT_ONCE;
};
Fault faults[DOS_CALL_COUNT];
int counts[DOS_CALL_COUNT];
time_t fixedTime = 0;

enum Hit { HIT_NONE, HIT_FAIL, HIT_SHORT };

// Counts the call and says whether it must fail (with errno and *err set),
// be shortened, or crash (it does not return then).
Hit faultHit(DosCall call, int* err) {
    int n = ++counts[call];
    const Fault& f = faults[call];
    if (f.nth == 0) return HIT_NONE;
    bool hit = (n == f.nth) || (f.mode == DOS_FAULT_PERSISTENT && n > f.nth);
    if (!hit) return HIT_NONE;
    if (f.mode == DOS_FAULT_CRASH) _exit(DOS_CRASH_EXIT);
    *err = f.err;
    errno = f.err;
    return f.mode == DOS_FAULT_SHORT ? HIT_SHORT : HIT_FAIL;
}

ssize_t shortWrite(int fd, const void* buffer, size_t n) {
    return dosDefaultSyscalls.write(fd, buffer, n / 2);
}

time_t fixedOrRealTime(time_t* t) {
    if (fixedTime == 0) return dosDefaultSyscalls.time(t);
    if (t) *t = fixedTime;
    return fixedTime;
}

// The counting wrapper of one row: a captureless generic lambda, which turns
// into a pointer of the row's type. A short fault shortens writes and fails
// every other call. A failed closedir still frees its stream, as glibc's does.
#define DOS_SYSCALL_FAULTING(E, member, type, real, fail)          \
    [](auto... a) -> decltype(dosDefaultSyscalls.member(a...)) {   \
        int err = 0;                                               \
        Hit hit = faultHit(E, &err);                               \
        if (hit == HIT_SHORT) {                                    \
            if constexpr (E == DOS_WRITE) return shortWrite(a...); \
        }                                                          \
        if constexpr (E == DOS_CLOSEDIR) {                         \
            if (hit != HIT_NONE) {                                 \
                dosDefaultSyscalls.closedir(a...);                 \
                errno = err;                                       \
            }                                                      \
        }                                                          \
        if (hit != HIT_NONE) return fail;                          \
        if constexpr (E == DOS_TIME)                               \
            return fixedOrRealTime(a...);                          \
        else                                                       \
            return dosDefaultSyscalls.member(a...);                \
    },
const DosSyscalls faultingSyscalls = {DOS_SYSCALL_TABLE(DOS_SYSCALL_FAULTING)};
#undef DOS_SYSCALL_FAULTING
}  // namespace

const char* DosCallName(DosCall call) { return call >= 0 && call < DOS_CALL_COUNT ? callNames[call] : ""; }

DosCall DosCallNamed(const char* name) {
    for (int i = 0; i < DOS_CALL_COUNT; i++)
        if (name && std::strcmp(callNames[i], name) == 0) return DosCall(i);
    return DOS_CALL_COUNT;
}

void DosFaultArm(DosCall call, int nth, int err, DosFaultMode mode) {
    counts[call] = 0;
    faults[call] = Fault{nth, err, mode};
}

bool DosFaultArm(const char* name, int nth, int err, DosFaultMode mode) {
    DosCall call = DosCallNamed(name);
    if (call == DOS_CALL_COUNT) return false;
    DosFaultArm(call, nth, err, mode);
    return true;
}

void DosFaultReset() {
    for (int i = 0; i < DOS_CALL_COUNT; i++) {
        faults[i] = Fault{};
        counts[i] = 0;
    }
}

int DosFaultCount(DosCall call) { return counts[call]; }

void DosFaultInstall() {
    DosFaultReset();
    dosSyscalls = faultingSyscalls;
}

void DosFaultUninstall() {
    DosFaultReset();
    fixedTime = 0;
    dosSyscalls = dosDefaultSyscalls;
}

void DosFaultSetTime(time_t t) {
    fixedTime = t;
    if (dosSyscalls.time == dosDefaultSyscalls.time) dosSyscalls.time = fixedOrRealTime;
}
