// The file, clock and memory services the program calls. Implemented in
// platform/dos/ on POSIX; every system call goes through the table of
// dos_syscalls.h so that tests can make any call fail.
//
// A handle denies sharing with an exclusive, non-blocking flock taken at open:
// another instance of this program fails to open the same file, other programs
// can still read it (POSIX locks are advisory).
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include "os2def.h"

// Return codes. The numbers are this layer's own.
enum : APIRET {
    NO_ERROR = 0,
    ERROR_FILE_NOT_FOUND = 1,        // ENOENT
    ERROR_PATH_NOT_FOUND = 2,        // ENOTDIR
    ERROR_ACCESS_DENIED = 3,         // EACCES, EPERM, EROFS
    ERROR_SHARING_VIOLATION = 4,     // the lock is held by another opener
    ERROR_DISK_FULL = 5,             // ENOSPC, EDQUOT, EFBIG
    ERROR_INVALID_HANDLE = 6,        // EBADF or handle 0
    ERROR_NOT_ENOUGH_MEMORY = 7,     // ENOMEM
    ERROR_FILENAME_EXCED_RANGE = 8,  // ENAMETOOLONG, ELOOP
    ERROR_OPEN_FAILED = 9,           // EEXIST, or the file is not there for an open-only
    ERROR_WRITE_FAULT = 10,          // EIO and other write errors
    ERROR_GEN_FAILURE = 11,          // anything else
    ERROR_INVALID_PROCID = 12,       // not a running child of this process
    ERROR_INVALID_PARAMETER = 13,    // a call made with arguments it does not take
    ERROR_IS_DIRECTORY = 14,         // EISDIR, or a folder opened where a file was meant
    ERROR_NOT_REGULAR_FILE = 15,     // ENXIO, or a FIFO, device or socket opened as a file
};

// Open actions (combine one "if exists" with one "if new").
enum : ULONG {
    OPEN_ACTION_FAIL_IF_EXISTS = 0x0000,
    OPEN_ACTION_OPEN_IF_EXISTS = 0x0001,
    OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002,
    OPEN_ACTION_FAIL_IF_NEW = 0x0000,
    OPEN_ACTION_CREATE_IF_NEW = 0x0010,
};

// Open modes. The program opens its data files read-write with sharing denied;
// vellmora opens them read-only with OPEN_SHARE_DENYNONE, which takes no lock
// at all, so it never keeps the program from its files.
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

APIRET DosOpen(const char* fileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2);
APIRET DosClose(HFILE hf);
// One read / one write of at most cb bytes; *pcbActual gets the count done.
APIRET DosRead(HFILE hf, PVOID buffer, ULONG cb, PULONG pcbActual);
APIRET DosWrite(HFILE hf, const void* buffer, ULONG cb, PULONG pcbActual);
// Moves the file position; *pibActual (may be null) gets the new position.
APIRET DosSetFilePtr(HFILE hf, LONG ib, ULONG method, PULONG pibActual);
APIRET DosSetFileSize(HFILE hf, ULONG cbSize);
APIRET DosQueryFileSize(HFILE hf, PULONG pcbSize);
// Size and modification time (with nanoseconds) of an open file: two equal
// stamps taken around a read say that the file did not change in between.
struct FILESTAMP {
    ULONG size;
    long long mtimeSeconds;
    long mtimeNanoseconds;
};
APIRET DosQueryFileStamp(HFILE hf, FILESTAMP* stamp);
// Which file it is: the device and inode of an open file, or of a path.
// Two equal ids name one file, whatever the paths or links that reach it.
struct FILEID {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FILEID&) const = default;
};
APIRET DosQueryFileId(HFILE hf, FILEID* id);
APIRET DosQueryPathId(const char* path, FILEID* id);
// Flushes the file's data to the disk (fdatasync).
APIRET DosResetBuffer(HFILE hf);

// Writing a file whole for the outside (vellmora's --output). A link is
// followed to its target. A regular file, new or old, is written under a
// temporary name in its folder (hf) and renamed over the target when
// committed, so no reader sees half of it; an old file's permissions are
// kept, and its owner where the system allows; a new one gets 0600 less the
// umask. A device, FIFO, socket or terminal is opened and written directly
// (temp empty), never replaced; a folder is refused. Until it is committed or
// abandoned, SIGINT, SIGTERM and SIGHUP remove the temporary file before they
// end the process (one replacement at a time). On failure errno tells why.
struct DOSREPLACEMENT {
    HFILE hf = 0;      // written with DosWrite
    std::string path;  // the target, links followed
    std::string temp;  // the temporary file, "" when the target is written directly
};
APIRET DosOpenReplacement(const char* name, DOSREPLACEMENT* r);
// Syncs, closes and renames into place (a direct target: closes). On failure
// the temporary file is removed and the target is as it was.
APIRET DosCommitReplacement(DOSREPLACEMENT* r);
// Closes and removes the temporary file; the target stays as it was.
void DosAbandonReplacement(DOSREPLACEMENT* r);
// True when path, links followed, names the file open as hf.
bool DosIsSameFile(HFILE hf, const char* path);
// Puts the file at from in the place of to in one step (rename): an existing
// file at to is replaced, and a reader sees either the old file or the new.
APIRET DosReplaceFile(const char* from, const char* to);
// Removes the file at path.
APIRET DosDelete(const char* path);

// Syncs the folder that holds path (its last '/' part, or the current
// directory), so that a file created or removed there keeps its name or its
// absence through a power cut.
APIRET DosSyncFolderOf(const char* path);
// The absolute path of an open file, as the system names it (readlink of
// /proc/self/fd/N); "" with a non-zero code when unknown or removed.
APIRET DosQueryFilePath(HFILE hf, std::string* path);
// Whether some process holds the open-time lock (sharing denied) of the file
// at path, found in the system's list of locks (/proc/locks) without taking
// or probing the lock itself.
APIRET DosQueryFileLocked(const char* path, BOOL* locked);

// File status of a path: NO_ERROR when it exists, else the mapped errno.
APIRET DosQueryPathExists(const char* path);
// The same, and in *pAttr (may be null) FILE_DIRECTORY when the path is a
// directory once links are followed, else FILE_NORMAL.
enum : ULONG { FILE_DIRECTORY = 0x0010 };
APIRET DosQueryPathInfo(const char* path, PULONG pAttr);
// True when path exists and is not a directory once links are followed.
bool DosIsFile(const char* path);
// True when path is a regular file (links followed) that this process may
// execute, as a shell's command search asks.
bool DosIsExecutable(const char* path);
// True when path is a socket once links are followed (a per-user bus's).
bool DosIsSocket(const char* path);
// The current directory into buffer (at most cb bytes with its NUL); on
// failure an empty string and the mapped errno (ERANGE, a longer path, is
// ERROR_GEN_FAILURE; a removed directory is ERROR_FILE_NOT_FOUND).
APIRET DosQueryCurrentDir(char* buffer, size_t cb);

// Calls visit(dir) for each entry of a ':'-separated list, in order, skipping empty
// entries; stops early when visit returns false. The caller keeps its own rule on what
// ends a search. (A null list visits nothing.)
void DosWalkPathList(const char* list, const std::function<bool(const std::string& dir)>& visit);
// dir and name joined by one '/' (none added when dir is empty or ends in '/').
std::string DosJoinPath(const std::string& dir, const std::string& name);
// The absolute folder of the running program's own file, with a trailing '/',
// links followed (readlink of /proc/self/exe through the syscall table); "" when unknown.
std::string DosQueryProgramFolder();

// Processes.
typedef ULONG PID;
struct RESULTCODES {
    ULONG codeTerminate;
    ULONG codeResult;
};  // EXEC_ASYNC: codeTerminate = new pid
constexpr ULONG EXEC_ASYNC = 2;
constexpr ULONG DKP_PROCESSTREE = 0;
// Starts the program at the absolute path pName (no search of any kind) asynchronously,
// with posix_spawn, in a process group of its own, the environment and the working
// directory inherited (pEnv must be null). argv comes from the argument block pArg the
// way the OS/2 C runtime splits it: argv[0] is the block's first NUL-terminated string,
// then the second string split on blanks ("epm\0 PRINTFL.DAT\0\0\0" -> "epm", "PRINTFL.DAT").
// On success *pRes->codeTerminate is the pid; failure returns a non-zero code and pid 0.
// pObjname, when given, gets an empty string (no failing module is named here).
APIRET DosExecPgm(char* pObjname, LONG cbObjname, ULONG execFlag, const char* pArg, const char* pEnv,
                  RESULTCODES* pRes, const char* pName);
// TRUE while pid is a child of ours that has not ended (waitpid(pid, WNOHANG));
// a child found ended is reaped here. FALSE for 0 and for anything not our child.
BOOL DosChildRunning(PID pid);
// Ends the process tree of pid, only if pid is a running child of ours: its process
// group and every descendant found through /proc when it is called (also those in a
// session of their own). SIGTERM to all, a bounded wait of about two seconds for them
// to end, then SIGKILL to all, and the child reaped. Else does nothing, returns non-zero.
APIRET DosKillProcess(ULONG action, PID pid);
// Puts SIGCHLD back to its default disposition (the window program calls it at start).
void DosResetChildSignal();
// Replaces the running program with the one at the absolute path (execv, no
// search), argv as given. Returns only on failure, with the mapped errno.
APIRET DosExecReplace(const char* path, char* const* argv);

// Seconds since 1970-01-01 UTC, as a signed 32-bit count.
LONG DosTimeNow();
// Sleeps about that many milliseconds (nanosleep; a signal may end it early).
void DosSleep(ULONG milliseconds);
// Milliseconds since the process started, from a monotonic clock; 0 when
// the clock cannot be read.
ULONG DosMillisecondsSinceStart();

// The moment the machine last booted, in seconds since 1970-01-01 UTC: now
// less the uptime (sysinfo), so within a second of the kernel's own count.
// On failure *bootTime is 0 and the mapped errno is returned.
APIRET DosQueryBootTime(LONG* bootTime);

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
