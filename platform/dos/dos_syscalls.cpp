// The system-call table of the file layer and its fault injection. Every
// system call of platform/dos/ is made through dosSyscalls; tests install
// counting wrappers that fail the Nth call of a kind, as SQLite tests its OS layer.
#include "dos_syscalls.h"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

static int sysOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

const DosSyscalls dosDefaultSyscalls = {
    sysOpen, ::close, ::read, ::write, ::lseek, ::ftruncate, ::fstat, ::stat, ::flock,
    ::fdatasync, ::time,
};
DosSyscalls dosSyscalls = dosDefaultSyscalls;

namespace {
struct Fault {
    int nth = 0;       // 0: not armed
    int err = 0;
    DosFaultMode mode = DOS_FAULT_ONCE;
    bool tripped = false;
};
Fault faults[DOS_CALL_COUNT];
int counts[DOS_CALL_COUNT];
time_t fixedTime = 0;

// Counts the call and says whether it must fail (with errno set), or crash.
bool faultHit(DosCall call, DosFaultMode* mode) {
    int n = ++counts[call];
    Fault& f = faults[call];
    if (f.nth == 0) return false;
    bool hit = (n == f.nth) || (f.mode == DOS_FAULT_PERSISTENT && n > f.nth);
    if (!hit) return false;
    if (f.mode == DOS_FAULT_CRASH) _exit(DOS_CRASH_EXIT);
    *mode = f.mode;
    errno = f.err;
    return true;
}

#define FAULTED(call, failValue)                                  \
    do {                                                          \
        DosFaultMode m;                                           \
        if (faultHit(call, &m)) return failValue;                 \
    } while (0)

int fOpen(const char* p, int fl, mode_t md) { FAULTED(DOS_OPEN, -1); return dosDefaultSyscalls.open(p, fl, md); }
int fClose(int fd) { FAULTED(DOS_CLOSE, -1); return dosDefaultSyscalls.close(fd); }
ssize_t fRead(int fd, void* b, size_t n) { FAULTED(DOS_READ, -1); return dosDefaultSyscalls.read(fd, b, n); }
ssize_t fWrite(int fd, const void* b, size_t n) {
    DosFaultMode m;
    if (faultHit(DOS_WRITE, &m)) {
        if (m != DOS_FAULT_SHORT) return -1;
        return dosDefaultSyscalls.write(fd, b, n / 2);
    }
    return dosDefaultSyscalls.write(fd, b, n);
}
off_t fLseek(int fd, off_t o, int w) { FAULTED(DOS_LSEEK, -1); return dosDefaultSyscalls.lseek(fd, o, w); }
int fFtruncate(int fd, off_t s) { FAULTED(DOS_FTRUNCATE, -1); return dosDefaultSyscalls.ftruncate(fd, s); }
int fFstat(int fd, struct stat* st) { FAULTED(DOS_FSTAT, -1); return dosDefaultSyscalls.fstat(fd, st); }
int fStat(const char* p, struct stat* st) { FAULTED(DOS_STAT, -1); return dosDefaultSyscalls.stat(p, st); }
int fFlock(int fd, int op) { FAULTED(DOS_FLOCK, -1); return dosDefaultSyscalls.flock(fd, op); }
int fFdatasync(int fd) { FAULTED(DOS_FDATASYNC, -1); return dosDefaultSyscalls.fdatasync(fd); }
time_t fTime(time_t* t) {
    if (fixedTime == 0) return dosDefaultSyscalls.time(t);
    if (t) *t = fixedTime;
    return fixedTime;
}
}  // namespace

void DosFaultArm(DosCall call, int nth, int err, DosFaultMode mode) {
    counts[call] = 0;
    faults[call] = Fault{nth, err, mode, false};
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
    dosSyscalls = DosSyscalls{fOpen, fClose, fRead, fWrite, fLseek, fFtruncate, fFstat, fStat,
                              fFlock, fFdatasync, fTime};
}

void DosFaultUninstall() {
    DosFaultReset();
    fixedTime = 0;
    dosSyscalls = dosDefaultSyscalls;
}

void DosFaultSetTime(time_t t) {
    fixedTime = t;
    dosSyscalls.time = fTime;
}
