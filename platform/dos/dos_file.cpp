// Files with share modes on POSIX. "Sharing denied" is an exclusive,
// non-blocking flock taken at open, so a second instance of the program fails
// at once; other programs are not kept out (POSIX locks are advisory).
// Handles are file descriptors + 1, so that 0 stays "not open". Every handle is
// O_CLOEXEC: a child that inherited it (the editor) would keep the lock alive.
// Only regular files are opened: every open is non-blocking (a FIFO would wait
// for a writer for ever) and the handle is refused unless it names a regular file.
#include "dos.h"
#include "dos_syscalls.h"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

static int fdOf(HFILE hf) { return hf == 0 ? -1 : int(hf) - 1; }

// NO_ERROR when the open descriptor is a regular file, else what it is.
static APIRET doRegularFile(int fd) {
    struct stat st;
    if (dosSyscalls.fstat(fd, &st) != 0) return DosErrorFromErrno(errno);
    if (S_ISREG(st.st_mode)) return NO_ERROR;
    return S_ISDIR(st.st_mode) ? ERROR_IS_DIRECTORY : ERROR_NOT_REGULAR_FILE;
}

APIRET DosOpen(const char* fileName, PHFILE phf, PULONG pulAction, ULONG /*cbFile*/, ULONG /*ulAttribute*/,
               ULONG fsOpenFlags, ULONG fsOpenMode, PVOID /*peaop2*/) {
    if (!phf) return ERROR_GEN_FAILURE;
    *phf = 0;
    if (!fileName || !*fileName) return ERROR_FILE_NOT_FOUND;
    ULONG ifExists = fsOpenFlags & 0x000F;
    bool createIfNew = (fsOpenFlags & OPEN_ACTION_CREATE_IF_NEW) != 0;
    int access = (fsOpenMode & 0x0003) == OPEN_ACCESS_READWRITE   ? O_RDWR
                 : (fsOpenMode & 0x0003) == OPEN_ACCESS_WRITEONLY ? O_WRONLY
                                                                  : O_RDONLY;
    int flags = access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (!createIfNew && ifExists == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;

    // Create exclusively first, so that "created" and "existed" are told apart
    // without a race; fall back to opening the file that is there.
    bool existed = true;
    int fd = -1;
    if (createIfNew) {
        fd = dosSyscalls.open(fileName, flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            existed = false;
        else if (errno != EEXIST || ifExists == OPEN_ACTION_FAIL_IF_EXISTS)
            return DosErrorFromErrno(errno);
    }
    if (fd < 0) {
        fd = dosSyscalls.open(fileName, flags, 0666);
        if (fd < 0) return DosErrorFromErrno(errno);
    }
    // Before the lock and any truncation: a device, FIFO or folder is left as it is.
    if (APIRET rc = doRegularFile(fd); rc != NO_ERROR) {
        dosSyscalls.close(fd);
        return rc;
    }
    // OPEN_SHARE_DENYNONE takes no lock and probes for none: such a reader
    // never refuses, or is refused by, an opener that denies sharing.
    if (!(fsOpenMode & OPEN_SHARE_DENYNONE) && dosSyscalls.flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        dosSyscalls.close(fd);
        return err == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : DosErrorFromErrno(err);
    }
    ULONG action = existed ? FILE_EXISTED : FILE_CREATED;
    // A replace truncates only once the lock is ours.
    if (existed && ifExists == OPEN_ACTION_REPLACE_IF_EXISTS) {
        if (dosSyscalls.ftruncate(fd, 0) != 0) {
            int err = errno;
            dosSyscalls.close(fd);
            return DosErrorFromErrno(err);
        }
        action = FILE_TRUNCATED;
    }
    if (pulAction) *pulAction = action;
    *phf = HFILE(fd) + 1;
    return NO_ERROR;
}

APIRET DosClose(HFILE hf) {
    int fd = fdOf(hf);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    return dosSyscalls.close(fd) == 0 ? NO_ERROR : DosErrorFromErrno(errno);
}

APIRET DosRead(HFILE hf, PVOID buffer, ULONG cb, PULONG pcbActual) {
    if (pcbActual) *pcbActual = 0;
    int fd = fdOf(hf);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    ULONG done = 0;
    // Reads of regular files come back short only at the end or on a signal:
    // go on until the count is read, the end is reached or an error comes.
    while (done < cb) {
        ssize_t n = dosSyscalls.read(fd, static_cast<BYTE*>(buffer) + done, cb - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (pcbActual) *pcbActual = done;
            return DosErrorFromErrno(errno);
        }
        if (n == 0) break;
        done += ULONG(n);
    }
    if (pcbActual) *pcbActual = done;
    return NO_ERROR;
}

APIRET DosWrite(HFILE hf, const void* buffer, ULONG cb, PULONG pcbActual) {
    if (pcbActual) *pcbActual = 0;
    int fd = fdOf(hf);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    // One write call: an append must land whole or be cut back by its caller,
    // so a short count is handed up rather than completed by a second write.
    ssize_t n;
    do { n = dosSyscalls.write(fd, buffer, cb); } while (n < 0 && errno == EINTR);
    if (n < 0) return DosErrorFromErrno(errno);
    if (pcbActual) *pcbActual = ULONG(n);
    return NO_ERROR;
}

APIRET DosSetFilePtr(HFILE hf, LONG ib, ULONG method, PULONG pibActual) {
    int fd = fdOf(hf);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    off_t pos = dosSyscalls.lseek(fd, off_t(ib), whence);
    if (pos < 0) return DosErrorFromErrno(errno);
    if (pos > off_t(UINT32_MAX)) return ERROR_GEN_FAILURE;
    if (pibActual) *pibActual = ULONG(pos);
    return NO_ERROR;
}

APIRET DosSetFileSize(HFILE hf, ULONG cbSize) {
    int fd = fdOf(hf);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    return dosSyscalls.ftruncate(fd, off_t(cbSize)) == 0 ? NO_ERROR : DosErrorFromErrno(errno);
}

APIRET DosQueryFileStamp(HFILE hf, FILESTAMP* stamp) {
    if (!stamp) return ERROR_GEN_FAILURE;
    *stamp = FILESTAMP{};
    int fd = fdOf(hf);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    struct stat st;
    if (dosSyscalls.fstat(fd, &st) != 0) return DosErrorFromErrno(errno);
    // The formats count in 32 bits; a larger file is refused rather than misread.
    if (st.st_size > off_t(UINT32_MAX)) return ERROR_GEN_FAILURE;
    stamp->size = ULONG(st.st_size);
    stamp->mtimeSeconds = (long long)st.st_mtim.tv_sec;
    stamp->mtimeNanoseconds = long(st.st_mtim.tv_nsec);
    return NO_ERROR;
}

APIRET DosQueryFileId(HFILE hf, FILEID* id) {
    if (!id) return ERROR_GEN_FAILURE;
    *id = FILEID{};
    int fd = fdOf(hf);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    struct stat st;
    if (dosSyscalls.fstat(fd, &st) != 0) return DosErrorFromErrno(errno);
    *id = FILEID{(unsigned long long)st.st_dev, (unsigned long long)st.st_ino};
    return NO_ERROR;
}

APIRET DosQueryPathId(const char* path, FILEID* id) {
    if (!id) return ERROR_GEN_FAILURE;
    *id = FILEID{};
    if (!path || !*path) return ERROR_FILE_NOT_FOUND;
    struct stat st;
    if (dosSyscalls.stat(path, &st) != 0) return DosErrorFromErrno(errno);
    *id = FILEID{(unsigned long long)st.st_dev, (unsigned long long)st.st_ino};
    return NO_ERROR;
}

APIRET DosQueryFileSize(HFILE hf, PULONG pcbSize) {
    FILESTAMP stamp;
    APIRET rc = DosQueryFileStamp(hf, &stamp);
    if (pcbSize) *pcbSize = stamp.size;  // 0 on failure
    return rc;
}

APIRET DosResetBuffer(HFILE hf) {
    int fd = fdOf(hf);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    return dosSyscalls.fdatasync(fd) == 0 ? NO_ERROR : DosErrorFromErrno(errno);
}

APIRET DosReplaceFile(const char* from, const char* to) {
    if (!from || !*from || !to || !*to) return ERROR_FILE_NOT_FOUND;
    return dosSyscalls.rename(from, to) == 0 ? NO_ERROR : DosErrorFromErrno(errno);
}

APIRET DosDelete(const char* path) {
    if (!path || !*path) return ERROR_FILE_NOT_FOUND;
    return dosSyscalls.unlink(path) == 0 ? NO_ERROR : DosErrorFromErrno(errno);
}

APIRET DosQueryPathExists(const char* path) { return DosQueryPathInfo(path, nullptr); }

APIRET DosQueryPathInfo(const char* path, PULONG pAttr) {
    if (pAttr) *pAttr = FILE_NORMAL;
    struct stat st;
    if (!path || !*path) return ERROR_FILE_NOT_FOUND;
    if (dosSyscalls.stat(path, &st) != 0) return DosErrorFromErrno(errno);
    if (pAttr && S_ISDIR(st.st_mode)) *pAttr = FILE_DIRECTORY;
    return NO_ERROR;
}

bool DosIsFile(const char* path) {
    ULONG attr = FILE_NORMAL;
    return DosQueryPathInfo(path, &attr) == NO_ERROR && attr != FILE_DIRECTORY;
}

bool DosIsExecutable(const char* path) {
    struct stat st;
    if (!path || !*path || dosSyscalls.stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return dosSyscalls.access(path, X_OK) == 0;
}

bool DosIsSocket(const char* path) {
    struct stat st;
    return path && *path && dosSyscalls.stat(path, &st) == 0 && S_ISSOCK(st.st_mode);
}
