// Whole-file reading and replacing saves for the editor, on POSIX calls.
// The invariant: the file named by the user is only ever changed by one
// rename of a complete, synced temporary file.
#include "tools/epm/epm_file.h"
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

std::string TooLarge(size_t limit) {
    if (limit >= (size_t(1) << 20)) return "It is larger than " + std::to_string(limit >> 20) + " MB.";
    return "It is larger than " + std::to_string(limit) + " bytes.";
}

// The folder part of path ("." when it has none) and the name part.
void SplitPath(const std::string& path, std::string* dir, std::string* name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        *dir = ".";
        *name = path;
    } else {
        *dir = slash == 0 ? "/" : path.substr(0, slash);
        *name = path.substr(slash + 1);
    }
}

// The path a save must replace: the target of a symbolic link, else path.
std::string SaveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;  // a dangling link is replaced by the new file
    std::string target = real;
    std::free(real);
    return target;
}

// Writes bytes whole to fd, syncs it and closes it (in every case): 0, or
// the errno of the first call that failed.
int WriteSyncClose(int fd, std::string_view bytes) {
    int err = 0;
    for (size_t done = 0; done < bytes.size() && err == 0;) {
        const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w >= 0)
            done += size_t(w);
        else if (errno != EINTR)
            err = errno;
    }
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    return err;
}

}  // namespace

FileRead ReadWholeFile(const std::string& path, size_t limit) {
    FileRead r;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            r.status = ReadStatus::Missing;
        } else {
            r.error = ErrnoText(errno);
        }
        return r;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        r.error = ErrnoText(errno);
    } else if (S_ISDIR(st.st_mode)) {
        r.error = "It is a folder, not a file.";
    } else if (!S_ISREG(st.st_mode)) {
        r.error = "It is not a regular file.";
    } else if (uint64_t(st.st_size) > limit) {
        r.error = TooLarge(limit);
    } else {
        // One spare byte beyond the size shows a file that grew while read.
        std::string bytes(size_t(st.st_size) + 1, '\0');
        size_t got = 0;
        int err = 0;
        while (got <= limit) {
            if (got == bytes.size()) bytes.resize(std::min(limit + 1, got * 2));
            const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0) break;
            got += size_t(n);
        }
        if (err != 0) {
            r.error = ErrnoText(err);
        } else if (got > limit) {
            r.error = TooLarge(limit);
        } else {
            bytes.resize(got);
            r.bytes = std::move(bytes);
            r.status = ReadStatus::Ok;
        }
    }
    close(fd);
    return r;
}

std::string WriteFileReplacing(const std::string& path, std::string_view bytes) {
    const std::string target = SaveTarget(path);
    std::string dir, name;
    SplitPath(target, &dir, &name);
    if (name.empty()) return "The name is a folder.";

    // A fresh name beside the target; O_EXCL so nothing existing is touched,
    // mode 0666 so the umask applies as for any new file.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/." + name + ".epm-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return ErrnoText(errno);
    }
    if (fd < 0) return ErrnoText(EEXIST);

    // The old file's permissions before any byte is written, so the text is
    // never readable by more than the old file allowed.
    struct stat old;
    int err = 0;
    if (stat(target.c_str(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) {
        err = errno;
        close(fd);
    } else {
        err = WriteSyncClose(fd, bytes);
    }
    if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        unlink(temp.c_str());
        return ErrnoText(err);
    }
    // The rename itself reaches the disk with the folder.
    const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return "";
}

std::string StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/vellmora";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] == '/' ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
            homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return "";
    return homeDir + "/.local/state/vellmora";
}

std::string WriteNewFileIn(const std::string& folder, const std::string& name, std::string_view bytes,
                           std::string* error) {
    if (folder.empty()) {
        *error = "No home folder is known.";
        return "";
    }
    // Each missing folder on the way, private to the user.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = ErrnoText(errno);
            return "";
        }
        if (slash == std::string::npos) break;
    }
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = stem.size() == name.size() ? "" : name.substr(dot);
    for (int n = 1; n <= 1000; ++n) {
        const std::string path = folder + "/" + (n == 1 ? name : stem + "." + std::to_string(n) + extension);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            *error = ErrnoText(errno);
            return "";
        }
        if (const int err = WriteSyncClose(fd, bytes); err != 0) {
            unlink(path.c_str());
            *error = ErrnoText(err);
            return "";
        }
        return path;
    }
    *error = ErrnoText(EEXIST);
    return "";
}
