// Folder syncs, the path of an open handle, and the lock list: what the
// rollback journal needs from the system beside the file calls.
#include "dos.h"
#include "dos_syscalls.h"
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

APIRET DosSyncFolderOf(const char* path) {
    if (!path || !*path) return ERROR_FILE_NOT_FOUND;
    std::string p(path);
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    int fd = dosSyscalls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return DosErrorFromErrno(errno);
    APIRET rc = dosSyscalls.fdatasync(fd) == 0 ? NO_ERROR : DosErrorFromErrno(errno);
    dosSyscalls.close(fd);
    return rc;
}

APIRET DosQueryFilePath(HFILE hf, std::string* path) {
    if (!path) return ERROR_GEN_FAILURE;
    path->clear();
    if (hf == 0) return ERROR_INVALID_HANDLE;
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", int(hf) - 1);
    ssize_t n = dosSyscalls.readlink(link, target, sizeof target);
    if (n <= 0) return DosErrorFromErrno(errno);
    // A full buffer may hold a cut-off name; a removed file is no path.
    std::string s(target, size_t(n));
    if (size_t(n) >= sizeof target || s[0] != '/' ||
        (s.size() > 10 && s.compare(s.size() - 10, 10, " (deleted)") == 0))
        return ERROR_FILE_NOT_FOUND;
    *path = s;
    return NO_ERROR;
}

APIRET DosQueryFileLocked(const char* path, BOOL* locked) {
    if (!locked) return ERROR_GEN_FAILURE;
    *locked = FALSE;
    struct stat st;
    if (!path || !*path) return ERROR_FILE_NOT_FOUND;
    if (dosSyscalls.stat(path, &st) != 0) return DosErrorFromErrno(errno);
    // Each line: "N: FLOCK  ADVISORY  WRITE PID MAJ:MIN:INODE START END",
    // the device numbers in hex, the inode in decimal.
    char want[64];
    std::snprintf(want, sizeof want, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
                  (unsigned long long)st.st_ino);
    int fd = dosSyscalls.open("/proc/locks", O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return DosErrorFromErrno(errno);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = dosSyscalls.read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    int err = n < 0 ? errno : 0;
    dosSyscalls.close(fd);
    if (err) return DosErrorFromErrno(err);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at) + " ";
        // A waiting request ("-> FLOCK ...") is not a lock that is held.
        if (line.find("FLOCK") != std::string::npos && line.find("->") == std::string::npos &&
            line.find(want) != std::string::npos) {
            *locked = TRUE;
            break;
        }
        at = end + 1;
    }
    return NO_ERROR;
}
