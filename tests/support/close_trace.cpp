// Test support: a trace of the closes made through the system-call table.
#include "tests/support/close_trace.h"
#include <unistd.h>
#include <climits>
#include "dos_syscalls.h"

namespace {
std::vector<std::string> closedNames;
int (*untracedClose)(int) = nullptr;

// Notes the file behind fd, then closes it with the call the trace replaced.
int traceClose(int fd) {
    char target[PATH_MAX];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    std::string name = n > 0 ? std::string(target, size_t(n)) : "?";
    closedNames.push_back(name.substr(name.rfind('/') + 1));
    return untracedClose(fd);
}
}  // namespace

CloseTrace::CloseTrace() {
    closedNames.clear();
    untracedClose = dosSyscalls.close;
    dosSyscalls.close = traceClose;
}

CloseTrace::~CloseTrace() { dosSyscalls.close = untracedClose; }

const std::vector<std::string>& CloseTrace::closed() const { return closedNames; }
