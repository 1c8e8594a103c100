// The report's output: stdout, or a file replaced through the file layer,
// written by a stdio stream whose writes go through DosWrite.
#include "cli/report/output.h"
#include <algorithm>
#include <cerrno>
#include <cstring>

// The stream's writes: all of size bytes through DosWrite, or -1.
static ssize_t outWrite(void* cookie, const char* data, size_t size) {
    // The cookie points at the handle inside CliOutput, so that object must not move or die while
    // the stream is open.
    HFILE hf = *static_cast<HFILE*>(cookie);
    size_t done = 0;
    while (done < size) {
        // Pieces of at most 1 GiB keep the length within ULONG: 2.5 GiB goes out as 1, 1 and 0.5.
        ULONG piece = ULONG(std::min<size_t>(size - done, 1u << 30)), n = 0;
        if (DosWrite(hf, data + done, piece, &n) != NO_ERROR) return -1;
        // A write that succeeds with no bytes would repeat for ever, so it ends as an error, with
        // errno set for the message.
        if (n == 0) return errno = ENOSPC, -1;
        done += n;
    }
    return ssize_t(done);
}

static std::string outCannot(const std::string& name, int err) {
    return name + ": cannot be written (" + std::strerror(err) + ")";
}

bool OpenCliOutput(const std::string& name, FILE* standardOut, const Snapshot& s, CliOutput& o,
                   std::string& error) {
    o.f = nullptr;
    o.name = name;
    o.file = DOSREPLACEMENT{};
    if (name.empty()) {
        o.f = standardOut;
        return true;
    }
    // Checked before the replacement is opened, against the snapshot's open files and not their
    // names.
    if (DosIsSameFile(s.pro, name.c_str()) || DosIsSameFile(s.prd, name.c_str())) {
        error = name + ": is a data file; the report is not written over it";
        return false;
    }
    if (DosOpenReplacement(name.c_str(), &o.file) != NO_ERROR) {
        error = errno == EISDIR ? name + ": is a directory" : outCannot(name, errno);
        return false;
    }
    // There is no close function, so fclose leaves the handle open for DosCommitReplacement or
    // DosAbandonReplacement to deal with.
    cookie_io_functions_t io = {nullptr, outWrite, nullptr, nullptr};
    o.f = fopencookie(&o.file.hf, "w", io);
    if (!o.f || std::setvbuf(o.f, nullptr, _IOFBF, 1 << 16) != 0) {
        // Saved first, because the clean-up calls below may change errno.
        int err = errno;
        if (o.f) std::fclose(o.f);
        o.f = nullptr;
        DosAbandonReplacement(&o.file);
        error = outCannot(name, err);
        return false;
    }
    return true;
}

bool FinishCliOutput(CliOutput& o, std::string& error) {
    if (o.name.empty()) {
        if (std::fflush(o.f) == 0 && !std::ferror(o.f)) return true;
        error = std::string("standard output: cannot be written (") + std::strerror(errno) + ")";
        return false;
    }
    // The flush sends the last buffered bytes through outWrite, so it must come before the commit.
    // ferror also catches a write that failed earlier, while the report was being produced.
    bool written = std::fflush(o.f) == 0 && !std::ferror(o.f);
    int err = errno;
    std::fclose(o.f);  // the stream only; the file is the replacement's
    o.f = nullptr;
    // An incomplete report is dropped here and never reaches the commit that would put it in
    // place.
    if (!written) {
        DosAbandonReplacement(&o.file);
        error = outCannot(o.name, err);
        return false;
    }
    if (DosCommitReplacement(&o.file) != NO_ERROR) {
        error = outCannot(o.name, errno);
        return false;
    }
    return true;
}
