// Writing a file whole for the outside (vellmora's --output). A regular file,
// new or old, is written under a temporary name in its folder and renamed
// over it once synced; a device, FIFO, socket or terminal is written
// directly, never replaced. Invariant: while a temporary file exists its name
// is in rpSignalTemp, so that SIGINT, SIGTERM and SIGHUP remove it before
// they end the process.
#include "dos.h"
#include "dos_syscalls.h"
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// The temporary file of the replacement in progress ("" for none), in a
// buffer a signal handler can read.
char rpSignalTemp[PATH_MAX + 16];
const int rpSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction rpOldActions[3];
bool rpHandlersSet[3];

void rpOnSignal(int sig) {
    if (rpSignalTemp[0]) dosSyscalls.unlink(rpSignalTemp);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    dosSyscalls.sigaction(sig, &dfl, nullptr);
    dosSyscalls.raise(sig);  // delivered, to its default end, once the handler returns
}

// A signal the process ignores (nohup's SIGHUP) stays ignored.
void rpCatchSignals() {
    for (int k = 0; k < 3; k++) {
        struct sigaction catcher {};
        catcher.sa_handler = rpOnSignal;
        rpHandlersSet[k] = dosSyscalls.sigaction(rpSignals[k], nullptr, &rpOldActions[k]) == 0 &&
                           rpOldActions[k].sa_handler != SIG_IGN &&
                           dosSyscalls.sigaction(rpSignals[k], &catcher, nullptr) == 0;
    }
}

void rpReleaseSignals() {
    rpSignalTemp[0] = 0;
    for (int k = 0; k < 3; k++)
        if (rpHandlersSet[k]) dosSyscalls.sigaction(rpSignals[k], &rpOldActions[k], nullptr);
}

// The name with every link followed (relative targets from the link's
// folder); a name that does not exist yet is the name itself. "" with errno
// set on failure.
std::string rpFollowLinks(const std::string& name) {
    std::string path = name;
    for (int hops = 0; hops < 40; hops++) {
        char target[PATH_MAX];
        ssize_t n = dosSyscalls.readlink(path.c_str(), target, sizeof target);
        if (n < 0) return errno == EINVAL || errno == ENOENT ? path : "";
        if (size_t(n) == sizeof target) return errno = ENAMETOOLONG, "";
        std::string to(target, size_t(n));
        size_t slash = path.rfind('/');
        path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
    }
    errno = ELOOP;
    return "";
}

// Gives the temporary file the old file's owner (where the system allows it:
// only root may give a file away; a group of one's own is tried after that)
// and its permissions.
bool rpKeepOwnerAndMode(int fd, const struct stat& old) {
    if (dosSyscalls.fchown(fd, old.st_uid, old.st_gid) != 0) dosSyscalls.fchown(fd, uid_t(-1), old.st_gid);
    return dosSyscalls.fchmod(fd, old.st_mode & 0777) == 0;
}

}  // namespace

APIRET DosOpenReplacement(const char* name, DOSREPLACEMENT* r) {
    *r = DOSREPLACEMENT{};
    if (!name || !*name) return errno = ENOENT, ERROR_FILE_NOT_FOUND;
    // What the name is, links followed by the system (which also knows the
    // links of /proc that name no path, such as /dev/stdout to a pipe).
    struct stat st;
    bool exists = dosSyscalls.stat(name, &st) == 0;
    if (!exists && errno != ENOENT) return DosErrorFromErrno(errno);
    if (exists && S_ISDIR(st.st_mode)) return errno = EISDIR, ERROR_ACCESS_DENIED;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, FIFO, socket or terminal: written as it is. A FIFO's open
        // waits for its reader, as a shell's redirection does.
        int fd;
        do {
            fd = dosSyscalls.open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return DosErrorFromErrno(errno);
        r->path = name;
        r->hf = HFILE(fd) + 1;
        return NO_ERROR;
    }
    // A regular file, or none yet: the one at the end of the links is replaced.
    std::string path = rpFollowLinks(name);
    if (path.empty()) return DosErrorFromErrno(errno);
    r->path = path;
    std::string temp = path + ".tmp-XXXXXX";
    if (temp.size() >= sizeof rpSignalTemp) return errno = ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE;
    rpCatchSignals();
    // The name is in place before the file is made: a signal in between
    // removes nothing, one after removes it.
    std::memcpy(rpSignalTemp, temp.c_str(), temp.size() + 1);
    int fd = dosSyscalls.mkstemp(rpSignalTemp);  // 0600 less the umask: billing data
    if (fd < 0) {
        int err = errno;
        rpReleaseSignals();
        return errno = err, DosErrorFromErrno(err);
    }
    r->temp = rpSignalTemp;
    r->hf = HFILE(fd) + 1;
    if (exists && !rpKeepOwnerAndMode(fd, st)) {
        int err = errno;
        DosAbandonReplacement(r);
        return errno = err, DosErrorFromErrno(err);
    }
    return NO_ERROR;
}

APIRET DosCommitReplacement(DOSREPLACEMENT* r) {
    if (r->hf == 0) return errno = EBADF, ERROR_INVALID_HANDLE;
    if (r->temp.empty()) {
        int fd = int(r->hf) - 1;
        r->hf = 0;
        return dosSyscalls.close(fd) == 0 ? NO_ERROR : DosErrorFromErrno(errno);
    }
    // Synced before the rename, so that the new name never stands for a file
    // whose bytes are not on the disk yet.
    APIRET rc = DosResetBuffer(r->hf);
    int err = errno;
    if (rc == NO_ERROR) {
        rc = DosClose(r->hf);
        err = errno;
        r->hf = 0;
    }
    if (rc == NO_ERROR && dosSyscalls.rename(r->temp.c_str(), r->path.c_str()) != 0) {
        err = errno;
        rc = DosErrorFromErrno(err);
    }
    if (rc != NO_ERROR) {
        DosAbandonReplacement(r);
        errno = err;
        return rc;
    }
    r->temp.clear();
    rpReleaseSignals();
    return NO_ERROR;
}

void DosAbandonReplacement(DOSREPLACEMENT* r) {
    if (r->hf) DosClose(r->hf);
    r->hf = 0;
    if (!r->temp.empty()) {
        dosSyscalls.unlink(r->temp.c_str());
        r->temp.clear();
        rpReleaseSignals();
    }
}

bool DosIsSameFile(HFILE hf, const char* path) {
    struct stat a, b;
    return hf != 0 && path && dosSyscalls.fstat(int(hf) - 1, &a) == 0 && dosSyscalls.stat(path, &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
