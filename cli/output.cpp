// The report's output: stdout or a temporary file renamed into place.
#include "cli/output.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

// Compares device and inode instead of names, so another spelling of the path or a link to the
// file still matches. An empty path or a failed stat matches nothing.
static bool outSameFile(const struct stat& a, const std::string& path) {
    struct stat b;
    return !path.empty() && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int OpenCliOutput(const std::string& path, FILE* standardOut, const Snapshot& s, CliOutput& o,
                  std::string& error) {
    o = CliOutput{};
    if (path.empty()) {
        o.f = standardOut;
        return 0;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && (outSameFile(st, s.proPath) || outSameFile(st, s.prdPath))) {
        error = path + ": is a data file; the report is not written over it";
        return 2;
    }
    // The name extends the path itself, so the temporary file lies in the same folder and rename
    // can replace the target in one step.
    std::string tmpl = path + ".tmp-XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return 2;
    }
    // mkstemp creates the file with mode 0600. This widens it to what the umask allows: 027 gives
    // 0640. The umask can only be read by setting it, hence the second call that puts it back.
    fchmod(
        fd, 0644 & ~[] {
            mode_t m = umask(0);
            umask(m);
            return m;
        }());
    o.f = fdopen(fd, "w");
    if (!o.f) {
        close(fd);
        unlink(tmpl.c_str());
        error = path + ": cannot be written";
        return 2;
    }
    o.tempPath = tmpl;
    o.path = path;
    return 0;
}

int FinishCliOutput(CliOutput& o, std::string& error) {
    if (o.path.empty()) {
        if (std::fflush(o.f) != 0 || std::ferror(o.f)) {
            error = std::string("standard output: cannot be written (") + std::strerror(errno) + ")";
            return 2;
        }
        return 0;
    }
    bool ok = std::fflush(o.f) == 0 && !std::ferror(o.f) && fsync(fileno(o.f)) == 0;
    int err = errno;
    // The stream is closed even after a failure, but its error counts only when nothing failed
    // before, so the message names the first cause.
    if (std::fclose(o.f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    o.f = nullptr;
    if (ok && rename(o.tempPath.c_str(), o.path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(o.tempPath.c_str());
        error = o.path + ": cannot be written (" + std::strerror(err) + ")";
        return 2;
    }
    return 0;
}

void AbandonCliOutput(CliOutput& o) {
    // Leaves stdout alone, and does nothing after FinishCliOutput, which has set f to null.
    if (o.path.empty() || !o.f) return;
    std::fclose(o.f);
    o.f = nullptr;
    unlink(o.tempPath.c_str());
}
