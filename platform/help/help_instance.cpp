// Help instances. This layer does not read help libraries yet: it looks for
// the named library (current directory, then HELP, then beside the
// executable); none found gives no handle, and a library that is found gives
// an instance reporting HMERR_OPEN_LIB_FILE, which the caller destroys.
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "help.h"

namespace {

constexpr ULONG MAX_INSTANCES = 4;
// Instance handles live in a range of their own, apart from window handles.
constexpr HWND HELP_HANDLE_BASE = 0x7F000000;
bool instanceUsed[MAX_INSTANCES];
HWND associatedFrame[MAX_INSTANCES];

bool hlpIsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string hlpJoin(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The directory of the running executable, or "".
std::string hlpProgramDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, size_t(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Where the library lies, or "" when it is nowhere to be found.
std::string hlpFindLibrary(const std::string& name) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return hlpIsFile(name) ? name : "";
    if (hlpIsFile(name)) return name;
    if (const char* list = std::getenv("HELP")) {
        std::string dirs = list;
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            std::string dir = dirs.substr(start, end - start);
            if (!dir.empty() && hlpIsFile(hlpJoin(dir, name))) return hlpJoin(dir, name);
            start = end + 1;
        }
    }
    std::string besideProgram = hlpProgramDir();
    if (!besideProgram.empty() && hlpIsFile(hlpJoin(besideProgram, name)))
        return hlpJoin(besideProgram, name);
    return "";
}

int hlpSlot(HWND hwndHelp) {
    if (hwndHelp < HELP_HANDLE_BASE || hwndHelp >= HELP_HANDLE_BASE + MAX_INSTANCES) return -1;
    int slot = int(hwndHelp - HELP_HANDLE_BASE);
    return instanceUsed[slot] ? slot : -1;
}

}  // namespace

HWND WinCreateHelpInstance(HAB, PHELPINIT phinit) {
    if (!phinit) return 0;
    std::string library = hlpFindLibrary(phinit->pszHelpLibraryName ? phinit->pszHelpLibraryName : "");
    if (library.empty()) {
        phinit->ulReturnCode = HMERR_OPEN_LIB_FILE;
        return 0;
    }
    for (ULONG i = 0; i < MAX_INSTANCES; ++i) {
        if (instanceUsed[i]) continue;
        instanceUsed[i] = true;
        associatedFrame[i] = 0;
        phinit->ulReturnCode = HMERR_OPEN_LIB_FILE;   // reading libraries comes later
        return HELP_HANDLE_BASE + i;
    }
    phinit->ulReturnCode = HMERR_OPEN_LIB_FILE;
    return 0;
}

BOOL WinAssociateHelpInstance(HWND hwndHelp, HWND hwndApp) {
    if (hwndHelp == 0) {
        for (ULONG i = 0; i < MAX_INSTANCES; ++i)
            if (associatedFrame[i] == hwndApp) associatedFrame[i] = 0;
        return TRUE;
    }
    int slot = hlpSlot(hwndHelp);
    if (slot < 0) return FALSE;
    associatedFrame[slot] = hwndApp;
    return TRUE;
}

BOOL WinDestroyHelpInstance(HWND hwndHelp) {
    int slot = hlpSlot(hwndHelp);
    if (slot < 0) return FALSE;
    instanceUsed[slot] = false;
    associatedFrame[slot] = 0;
    return TRUE;
}
