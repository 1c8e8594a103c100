// The walk of a ':'-separated list and the running program's own folder.
#include <gtest/gtest.h>
#include <cerrno>
#include <string>
#include <vector>
#include "dos.h"
#include "dos_syscalls.h"

namespace {
// Collects the visited folders, asking to go on while fewer than stopAfter are held. With 2, the
// first visit returns true (1 < 2) and the second false, so the second folder is still recorded.
// The default exceeds every list here.
std::vector<std::string> walk(const char* list, size_t stopAfter = 100) {
    std::vector<std::string> seen;
    DosWalkPathList(list, [&](const std::string& dir) {
        seen.push_back(dir);
        return seen.size() < stopAfter;
    });
    return seen;
}
using Dirs = std::vector<std::string>;
}  // namespace

TEST(DosWalkPathList, VisitsEachEntryInOrderSkippingEmptyOnes) {
    // A trailing slash stays as written, and a null list counts as empty.
    struct {
        const char* list;
        Dirs dirs;
    } cases[] = {
        {"/a:/b:c", {"/a", "/b", "c"}},
        {"::/a:::/b/::", {"/a", "/b/"}},
        {"/only", {"/only"}},
        {"", {}},
        {":", {}},
        {nullptr, {}},
    };
    for (auto& c : cases) EXPECT_EQ(walk(c.list), c.dirs) << (c.list ? c.list : "(null)");
}

TEST(DosWalkPathList, StopsWhenTheVisitSaysSo) { EXPECT_EQ(walk("/a:/b:/c", 2), (Dirs{"/a", "/b"})); }

TEST(DosQueryProgramFolder, IsTheFolderOfTheRunningProgram) {
    // The tests are built beside client.exe.
    std::string client = CLIENT_EXE;
    // The folder keeps its final slash, so a file name can be appended directly.
    EXPECT_EQ(DosQueryProgramFolder(), client.substr(0, client.rfind('/') + 1));
}

TEST(DosQueryProgramFolder, IsEmptyWhenTheLinkCannotBeRead) {
    DosFaultInstall();
    // Fails the first readlink only.
    DosFaultArm(DOS_READLINK, 1, EACCES, DOS_FAULT_ONCE);
    std::string folder = DosQueryProgramFolder();
    // Taken out before the check, so that the fault layer does not reach later tests.
    DosFaultUninstall();
    EXPECT_EQ(folder, "");
}
