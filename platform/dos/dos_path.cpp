// Path lists and the running program's own folder. The walk only splits the
// list; what ends a search (a hit, a failure) is the caller's rule.
#include "dos.h"
#include "dos_syscalls.h"
#include <climits>

void DosWalkPathList(const char* list, const std::function<bool(const std::string& dir)>& visit) {
    if (!list) return;
    const char* begin = list;
    for (;;) {
        const char* end = begin;
        while (*end && *end != ':') end++;
        if (end > begin && !visit(std::string(begin, end))) return;
        if (!*end) return;
        begin = end + 1;
    }
}

std::string DosJoinPath(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string DosQueryProgramFolder() {
    char path[PATH_MAX];
    ssize_t n = dosSyscalls.readlink("/proc/self/exe", path, sizeof path);
    // A full buffer may hold a cut-off name: unknown rather than wrong.
    if (n <= 0 || size_t(n) >= sizeof path || path[0] != '/') return "";
    std::string s(path, size_t(n));
    return s.substr(0, s.rfind('/') + 1);
}
