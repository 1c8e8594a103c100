// Test support: a current directory deeper than PATH_MAX (see deep_dir.h).
#include "tests/support/deep_dir.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <stdexcept>

namespace {
// Builds a chain of equally named directories and enters each in turn, so every call passes a
// short relative name however long the absolute path grows. The constructor counts the levels it
// entered; the destructor climbs that many and deletes the chain from its top, which relies on the
// current directory being the deepest one again by then.
const std::string step(200, 'd');

// Removes name below the directory dirFd, whatever it holds, by relative calls.
void removeBelow(int dirFd, const char* name) {
    // Files and symbolic links go here; a directory refuses a plain unlink and has to be emptied
    // first.
    if (unlinkat(dirFd, name, 0) == 0) return;
    int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) return;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return;
    }
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            removeBelow(dirfd(d), e->d_name);
    }
    closedir(d);
    unlinkat(dirFd, name, AT_REMOVEDIR);
}
}  // namespace

DeepCurrentDir::DeepCurrentDir(size_t length) {
    char buf[8192];
    size_t depth = getcwd(buf, sizeof buf) ? std::strlen(buf) : 0;
    while (depth <= length) {
        if (mkdir(step.c_str(), 0755) != 0 || chdir(step.c_str()) != 0)
            throw std::runtime_error("cannot go deeper");
        levels_++;
        // Each level adds 201 characters, the name and its slash: from a depth of 20, a length of
        // 4096 takes 21 levels.
        depth += step.size() + 1;
    }
}

DeepCurrentDir::~DeepCurrentDir() {
    for (int i = 0; i < levels_; i++)
        if (chdir("..") != 0) return;
    if (levels_ > 0) removeBelow(AT_FDCWD, step.c_str());
}
