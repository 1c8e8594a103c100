// The file, clock and memory services the program calls. Implemented in
// platform/dos/ on POSIX; every system call goes through the table of
// dos_syscalls.h so that tests can make any call fail.
//
// A handle denies sharing with an exclusive, non-blocking flock taken at open:
// another instance of this program fails to open the same file, other programs
// can still read it (POSIX locks are advisory).
#pragma once
#include <cstddef>
#include <memory>
#include "os2def.h"

// Return codes. The numbers are this layer's own.
enum : APIRET {
    NO_ERROR = 0,
    ERROR_FILE_NOT_FOUND = 1,     // ENOENT
    ERROR_PATH_NOT_FOUND = 2,     // ENOTDIR
    ERROR_ACCESS_DENIED = 3,      // EACCES, EPERM, EISDIR, EROFS
    ERROR_SHARING_VIOLATION = 4,  // the lock is held by another opener
    ERROR_DISK_FULL = 5,          // ENOSPC, EDQUOT, EFBIG
    ERROR_INVALID_HANDLE = 6,     // EBADF or handle 0
    ERROR_NOT_ENOUGH_MEMORY = 7,  // ENOMEM
    ERROR_FILENAME_EXCED_RANGE = 8, // ENAMETOOLONG, ELOOP
    ERROR_OPEN_FAILED = 9,        // EEXIST, or the file is not there for an open-only
    ERROR_WRITE_FAULT = 10,       // EIO and other write errors
    ERROR_GEN_FAILURE = 11,       // anything else
};

// Open actions (combine one "if exists" with one "if new").
enum : ULONG {
    OPEN_ACTION_FAIL_IF_EXISTS = 0x0000,
    OPEN_ACTION_OPEN_IF_EXISTS = 0x0001,
    OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002,
    OPEN_ACTION_FAIL_IF_NEW = 0x0000,
    OPEN_ACTION_CREATE_IF_NEW = 0x0010,
};

// Open modes. Read-write access with sharing denied is the only mode the
// program uses; the others are accepted for completeness.
enum : ULONG {
    OPEN_ACCESS_READONLY = 0x0000,
    OPEN_ACCESS_WRITEONLY = 0x0001,
    OPEN_ACCESS_READWRITE = 0x0002,
    OPEN_SHARE_DENYREADWRITE = 0x0010,
    OPEN_SHARE_DENYNONE = 0x0040,
};

enum : ULONG { FILE_NORMAL = 0 };

// What DosOpen did, in *pulAction.
enum : ULONG { FILE_EXISTED = 1, FILE_CREATED = 2, FILE_TRUNCATED = 3 };

// Origins of DosSetFilePtr.
enum : ULONG { FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2 };

APIRET DosOpen(const char* fileName, PHFILE phf, PULONG pulAction, ULONG cbFile,
               ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2);
APIRET DosClose(HFILE hf);
// One read / one write of at most cb bytes; *pcbActual gets the count done.
APIRET DosRead(HFILE hf, PVOID buffer, ULONG cb, PULONG pcbActual);
APIRET DosWrite(HFILE hf, const void* buffer, ULONG cb, PULONG pcbActual);
// Moves the file position; *pibActual (may be null) gets the new position.
APIRET DosSetFilePtr(HFILE hf, LONG ib, ULONG method, PULONG pibActual);
APIRET DosSetFileSize(HFILE hf, ULONG cbSize);
APIRET DosQueryFileSize(HFILE hf, PULONG pcbSize);
// Flushes the file's data to the disk (fdatasync).
APIRET DosResetBuffer(HFILE hf);

// File status of a path: NO_ERROR when it exists, else the mapped errno.
APIRET DosQueryPathExists(const char* path);
// The current directory, or an empty string when it cannot be had.
APIRET DosQueryCurrentDir(char* buffer, size_t cb);

// Seconds since 1970-01-01 UTC, as a signed 32-bit count.
LONG DosTimeNow();
// Milliseconds since the process started, from a monotonic clock.
ULONG DosMillisecondsSinceStart();

// The layer's one translation of errno into a return code.
APIRET DosErrorFromErrno(int err);

// Whole-file buffers come from here. A size of 0 fails, like malloc(0) on
// the system the program was first written for: an empty file then reads as
// an allocation failure, which the callers rely on.
struct DosBuffer {
    std::unique_ptr<BYTE[]> data;
    ULONG size = 0;
    explicit operator bool() const { return data != nullptr; }
    BYTE* get() const { return data.get(); }
};
DosBuffer DosAllocBuffer(ULONG size);
