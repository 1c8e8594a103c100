// Finding a child's descendants through /proc and pinning each with a pidfd.
// A descendant is taken only when, after it is pinned, its parent is still
// the process it was listed under: a pid that ended and was reused between
// the listing and the pin is not a descendant and is let go.
#include "dos_tree.h"
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include "dos_syscalls.h"

namespace {

// A descendant tree has no business being larger; the walk stops there.
constexpr size_t TREE_MAX = 4096;

// The text of a small /proc file ("" when it cannot be read).
std::string dtReadProcFile(const std::string& path) {
    int fd = dosSyscalls.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return "";
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = dosSyscalls.read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, size_t(n));
        if (text.size() > 1 << 20) break;
    }
    dosSyscalls.close(fd);
    return text;
}

// The pids listed in /proc/PID/task/*/children: the children of every thread.
std::vector<pid_t> dtChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = dosSyscalls.opendir(tasks.c_str());
    if (!dir) return children;
    while (dirent* e = dosSyscalls.readdir(dir)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::string text = dtReadProcFile(tasks + "/" + e->d_name + "/children");
        const char* p = text.c_str();
        for (char* end = nullptr;; p = end) {
            long child = std::strtol(p, &end, 10);
            if (end == p) break;
            if (child > 0) children.push_back(pid_t(child));
        }
    }
    dosSyscalls.closedir(dir);
    return children;
}

// The parent pid in /proc/PID/stat (after the name in parentheses), or -1.
pid_t dtParentOf(pid_t pid) {
    std::string stat = dtReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 > stat.size()) return -1;
    // ") S 1234 ...": the state, then the parent.
    return pid_t(std::strtol(stat.c_str() + close + 4, nullptr, 10));
}

bool dtEnded(int pidfd) {
    pollfd p{pidfd, POLLIN, 0};
    int n;
    do { n = dosSyscalls.poll(&p, 1, 0); } while (n < 0 && errno == EINTR);
    // A pidfd turns readable when its process ends; one that cannot be asked
    // counts as running, so that the caller's bounded wait decides.
    return n > 0;
}

}  // namespace

DosPinnedTree DosPinDescendants(pid_t root) {
    DosPinnedTree tree;
    struct Parent {
        pid_t pid;
        int pidfd;  // -1 for root, whose pid cannot be reused while it is unreaped
    };
    std::vector<Parent> queue{{root, -1}};
    for (size_t next = 0; next < queue.size() && tree.pidfds.size() < TREE_MAX; next++) {
        Parent parent = queue[next];
        std::vector<pid_t> children = dtChildrenOf(parent.pid);
        // The list is the parent's own only if it still ran after it was read.
        if (parent.pidfd >= 0 && dtEnded(parent.pidfd)) continue;
        for (pid_t child : children) {
            if (tree.pidfds.size() >= TREE_MAX) break;
            int fd = dosSyscalls.pidfd_open(child, 0);
            if (fd < 0) continue;
            if (dtParentOf(child) != parent.pid) {
                dosSyscalls.close(fd);
                continue;
            }
            tree.pidfds.push_back(fd);
            queue.push_back({child, fd});
        }
    }
    return tree;
}

void DosSignalPinned(const DosPinnedTree& tree, int sig) {
    for (int fd : tree.pidfds)
        if (!dtEnded(fd)) dosSyscalls.pidfd_send_signal(fd, sig, nullptr, 0);
}

bool DosPinnedEnded(const DosPinnedTree& tree) {
    for (int fd : tree.pidfds)
        if (!dtEnded(fd)) return false;
    return true;
}

void DosReleasePinned(DosPinnedTree& tree) {
    for (int fd : tree.pidfds) dosSyscalls.close(fd);
    tree.pidfds.clear();
}
