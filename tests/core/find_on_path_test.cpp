// The search for data and program files: the current directory, then PATH,
// with ENOENT/ENOTDIR passed over and any other failure ending the search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include "core/find_on_path.h"
#include "dos_syscalls.h"
#include "tests/support/temp_dir.h"

namespace {
struct PathEnv {
    std::string old;
    bool had;
    explicit PathEnv(const std::string& value) {
        const char* o = std::getenv("VM_TEST_PATH");
        had = o != nullptr;
        if (o) old = o;
        setenv("VM_TEST_PATH", value.c_str(), 1);
    }
    ~PathEnv() {
        if (had) setenv("VM_TEST_PATH", old.c_str(), 1);
        else unsetenv("VM_TEST_PATH");
    }
};
void touch(const std::string& p) { WriteFileBytes(p, Bytes{1}); }
}  // namespace

TEST(FindOnPath, CurrentDirectoryComesFirst) {
    TempDir dir;
    mkdir("a", 0755);
    touch("client.pro");
    touch("a/client.pro");
    PathEnv env(dir.file("a"));
    EXPECT_EQ(FindOnPath("client.pro", "VM_TEST_PATH"), dir.file("client.pro"));
}

TEST(FindOnPath, SearchesTheListInOrderAndPassesOverMissingPlaces) {
    TempDir dir;
    for (const char* d : {"a", "b", "c"}) mkdir(d, 0755);
    touch("notadir");
    touch("b/client.prd");
    touch("c/client.prd");
    struct { std::string list; std::string expect; } cases[] = {
        {dir.file("a") + ":" + dir.file("b") + ":" + dir.file("c"), dir.file("b/client.prd")},
        {dir.file("c") + ":" + dir.file("b"), dir.file("c/client.prd")},
        {"::" + dir.file("missing") + "::" + dir.file("b") + "/", dir.file("b/client.prd")},
        {dir.file("notadir") + ":" + dir.file("c"), dir.file("c/client.prd")},  // ENOTDIR
        {"b", dir.file("b/client.prd")},  // a relative entry gives an absolute path
        {dir.file("a"), ""},
        {"", ""},
    };
    for (auto& c : cases) {
        PathEnv env(c.list);
        EXPECT_EQ(FindOnPath("client.prd", "VM_TEST_PATH"), c.expect) << c.list;
    }
}

TEST(FindOnPath, UnsetVariableFindsOnlyTheCurrentDirectory) {
    TempDir dir;
    EXPECT_EQ(FindOnPath("client.prd", "VM_TEST_UNSET_VARIABLE"), "");
}

TEST(FindOnPath, OtherFailuresEndTheSearch) {
    TempDir dir;
    mkdir("b", 0755);
    touch("b/client.prd");
    symlink("loop", "loop");  // stat through it fails with ELOOP
    PathEnv env(dir.file("loop") + ":" + dir.file("b"));
    EXPECT_EQ(FindOnPath("client.prd", "VM_TEST_PATH"), "");
}

TEST(FindOnPath, AccessFailureInCurrentDirectoryEndsAtOnce) {
    TempDir dir;
    mkdir("b", 0755);
    touch("b/client.prd");
    PathEnv env(dir.file("b"));
    DosFaultInstall();
    DosFaultArm(DOS_STAT, 1, EACCES, DOS_FAULT_ONCE);
    std::string found = FindOnPath("client.prd", "VM_TEST_PATH");
    DosFaultUninstall();
    EXPECT_EQ(found, "");
    EXPECT_EQ(FindOnPath("client.prd", "VM_TEST_PATH"), dir.file("b/client.prd"));
}
