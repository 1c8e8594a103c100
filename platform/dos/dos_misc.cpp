// Clock, current directory, errno translation and the whole-file buffer of the
// file layer.
#include "dos.h"
#include "dos_syscalls.h"
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <new>

APIRET DosErrorFromErrno(int err) {
    switch (err) {
    case 0: return NO_ERROR;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: case ELOOP: return ERROR_FILENAME_EXCED_RANGE;
    case EEXIST: return ERROR_OPEN_FAILED;
    case EIO: return ERROR_WRITE_FAULT;
    default: return ERROR_GEN_FAILURE;
    }
}

APIRET DosQueryCurrentDir(char* buffer, size_t cb) {
    if (!buffer || cb == 0) return ERROR_GEN_FAILURE;
    buffer[0] = 0;
    if (!getcwd(buffer, cb)) {
        buffer[0] = 0;
        return DosErrorFromErrno(errno);
    }
    return NO_ERROR;
}

LONG DosTimeNow() { return LONG(dosSyscalls.time(nullptr)); }

// Read when the process starts, so the count runs from program start.
static const auto processStart = std::chrono::steady_clock::now();

ULONG DosMillisecondsSinceStart() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                    processStart);
    return ULONG(ms.count());
}

DosBuffer DosAllocBuffer(ULONG size) {
    DosBuffer b;
    if (size == 0) return b;
    b.data.reset(new (std::nothrow) BYTE[size]());
    if (b.data) b.size = size;
    return b;
}
