// Clock, current directory, errno translation and the whole-file buffer of the
// file layer.
#include "dos.h"
#include "dos_syscalls.h"
#include <unistd.h>
#include <cerrno>
#include <ctime>
#include <new>

APIRET DosErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return NO_ERROR;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_FILENAME_EXCED_RANGE;
    case EEXIST:
        return ERROR_OPEN_FAILED;
    case EIO:
        return ERROR_WRITE_FAULT;
    case EISDIR:
        return ERROR_IS_DIRECTORY;
    case ENXIO:  // a FIFO without a reader, a socket, a device that is not there
        return ERROR_NOT_REGULAR_FILE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

APIRET DosQueryCurrentDir(char* buffer, size_t cb) {
    if (!buffer || cb == 0) return ERROR_GEN_FAILURE;
    buffer[0] = 0;
    if (!dosSyscalls.getcwd(buffer, cb)) {
        buffer[0] = 0;
        return DosErrorFromErrno(errno);
    }
    return NO_ERROR;
}

LONG DosTimeNow() { return LONG(dosSyscalls.time(nullptr)); }

void DosSleep(ULONG milliseconds) {
    const timespec t = {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    dosSyscalls.nanosleep(&t, nullptr);
}

APIRET DosQueryBootTime(LONG* bootTime) {
    *bootTime = 0;
    struct sysinfo info {};
    if (dosSyscalls.sysinfo(&info) != 0) return DosErrorFromErrno(errno);
    *bootTime = LONG(DosTimeNow() - info.uptime);
    return NO_ERROR;
}

// Milliseconds on the monotonic clock; -1 when it cannot be read.
static long long monotonicMilliseconds() {
    timespec ts;
    if (dosSyscalls.clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return -1;
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Read when the process starts, so the count runs from program start.
static const long long processStart = monotonicMilliseconds();

ULONG DosMillisecondsSinceStart() {
    long long now = monotonicMilliseconds();
    if (now < 0 || processStart < 0) return 0;
    return ULONG(now - processStart);
}

DosBuffer DosAllocBuffer(ULONG size) {
    DosBuffer b;
    if (size == 0) return b;
    b.data.reset(new (std::nothrow) BYTE[size]());
    if (b.data) b.size = size;
    return b;
}
