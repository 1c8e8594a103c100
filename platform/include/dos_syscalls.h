// The table through which every system call of platform/dos/ is made, and the
// fault injection that tests use on it (after SQLite's test_syscall.c).
// A test arms a fault on one kind of call: the Nth call from now fails with a
// chosen errno, once or from then on, or (writes only) writes half of what was
// asked, or ends the process as a crash would.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>
#include <ctime>

struct DosSyscalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buf, size_t n);
    ssize_t (*write)(int fd, const void* buf, size_t n);
    off_t (*lseek)(int fd, off_t off, int whence);
    int (*ftruncate)(int fd, off_t size);
    int (*fstat)(int fd, struct stat* st);
    int (*stat)(const char* path, struct stat* st);
    int (*flock)(int fd, int op);
    int (*fdatasync)(int fd);
    time_t (*time)(time_t* t);
};

// The live table; tests may also replace an entry directly.
extern DosSyscalls dosSyscalls;
// The real calls, to restore from.
extern const DosSyscalls dosDefaultSyscalls;

enum DosCall { DOS_OPEN, DOS_CLOSE, DOS_READ, DOS_WRITE, DOS_LSEEK, DOS_FTRUNCATE,
               DOS_FSTAT, DOS_STAT, DOS_FLOCK, DOS_FDATASYNC, DOS_CALL_COUNT };

enum DosFaultMode {
    DOS_FAULT_ONCE,        // the Nth call fails, later ones work
    DOS_FAULT_PERSISTENT,  // the Nth call and every later one fail
    DOS_FAULT_SHORT,       // writes only: the Nth call writes half (at least 0) and reports it
    DOS_FAULT_CRASH,       // the Nth call ends the process with _exit(DOS_CRASH_EXIT) instead
};
constexpr int DOS_CRASH_EXIT = 86;

// Arms a fault: the nth (1-based) call of kind `call` from now fails with err.
void DosFaultArm(DosCall call, int nth, int err, DosFaultMode mode);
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
