// FindOnPath: the current directory, then each ':'-separated directory of an
// environment variable. Absent directories and files (ENOENT, ENOTDIR) are
// passed over; any other failure (EACCES, ELOOP, ...) ends the search empty.
#include "core/find_on_path.h"
#include <cstdlib>
#include "dos.h"

static std::string currentDir() {
    char buf[4096];
    if (DosQueryCurrentDir(buf, sizeof buf) != NO_ERROR) return "";
    return buf;
}

static std::string joinPath(const std::string& dir, const std::string& name) {
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

static bool isPassedOver(APIRET rc) {
    return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND;
}

std::string FindOnPath(const std::string& fileName, const char* envVar) {
    if (fileName.empty()) return "";
    std::string cwd = currentDir();
    if (cwd.empty()) return "";
    APIRET rc = DosQueryPathExists(fileName.c_str());
    if (rc == NO_ERROR) return fileName[0] == '/' ? fileName : joinPath(cwd, fileName);
    if (!isPassedOver(rc)) return "";

    const char* list = envVar ? std::getenv(envVar) : nullptr;
    if (!list) return "";
    std::string entries(list);
    size_t begin = 0;
    while (begin <= entries.size()) {
        size_t end = entries.find(':', begin);
        if (end == std::string::npos) end = entries.size();
        std::string dir = entries.substr(begin, end - begin);
        begin = end + 1;
        if (dir.empty()) continue;
        std::string candidate = joinPath(dir, fileName);
        rc = DosQueryPathExists(candidate.c_str());
        if (rc == NO_ERROR) return candidate[0] == '/' ? candidate : joinPath(cwd, candidate);
        if (!isPassedOver(rc)) return "";
    }
    return "";
}
