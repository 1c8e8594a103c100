// FindOnPath: the current directory, then each ':'-separated directory of an
// environment variable. Absent places and files (ENOENT, ENOTDIR) and
// directories with the file's name are passed over; any other failure
// (EACCES, ELOOP, ...) ends the search empty.
#include "core/find_on_path.h"
#include <climits>
#include <cstdlib>
#include "dos.h"

// The hit as the caller gets it: absolute where that can be opened.
static std::string asFound(const std::string& path) {
    if (path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (DosQueryCurrentDir(cwd, sizeof cwd) != NO_ERROR) return path;
    std::string absolute = DosJoinPath(cwd, path);
    return absolute.size() < PATH_MAX ? absolute : path;
}

enum Look { LOOK_HIT, LOOK_PASS, LOOK_END };

static Look look(const std::string& candidate) {
    ULONG attr = FILE_NORMAL;
    APIRET rc = DosQueryPathInfo(candidate.c_str(), &attr);
    if (rc == NO_ERROR) return attr & FILE_DIRECTORY ? LOOK_PASS : LOOK_HIT;
    return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND ? LOOK_PASS : LOOK_END;
}

std::string FindOnPath(const std::string& fileName, const char* envVar) {
    if (fileName.empty()) return "";
    Look l = look(fileName);
    if (l == LOOK_HIT) return asFound(fileName);
    if (l == LOOK_END) return "";

    std::string found;
    DosWalkPathList(envVar ? std::getenv(envVar) : nullptr, [&](const std::string& dir) {
        std::string candidate = DosJoinPath(dir, fileName);
        l = look(candidate);
        if (l == LOOK_HIT) found = asFound(candidate);
        return l == LOOK_PASS;
    });
    return found;
}
