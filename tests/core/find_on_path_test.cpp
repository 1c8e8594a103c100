// The search for data and program files: the current directory, then PATH,
// with ENOENT/ENOTDIR and directories named like the file passed over, and
// any other failure ending the search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "core/find_on_path.h"
#include "dos_syscalls.h"
#include "tests/support/deep_dir.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {
// One byte is enough, since the search looks at what a name is and not at its content. Relative
// names land in the current directory, which TempDir has made the temporary one.
void touch(const std::string& p) { WriteFileBytes(p, Bytes{1}); }
}  // namespace

// The file exists in both places, so the result shows which one is looked at first.
TEST(FindOnPath, CurrentDirectoryComesFirst) {
    TempDir dir;
    mkdir("a", 0755);
    touch("client.pro");
    touch("a/client.pro");
    ScopedEnv env("VM_TEST_PATH", dir.file("a"));
    EXPECT_EQ(FindOnPath("client.pro", "VM_TEST_PATH"), dir.file("client.pro"));
}

TEST(FindOnPath, SearchesTheListInOrderAndPassesOverMissingPlaces) {
    TempDir dir;
    for (const char* d : {"a", "b", "c"}) mkdir(d, 0755);
    touch("notadir");
    touch("b/client.prd");
    touch("c/client.prd");
    // The third list has empty entries and a trailing slash. The empty entries and the missing
    // directory yield nothing, and b/ must join to b/client.prd without a doubled slash. An empty
    // expected string means not found.
    struct {
        std::string list;
        std::string expect;
    } cases[] = {
        {dir.file("a") + ":" + dir.file("b") + ":" + dir.file("c"), dir.file("b/client.prd")},
        {dir.file("c") + ":" + dir.file("b"), dir.file("c/client.prd")},
        {"::" + dir.file("missing") + "::" + dir.file("b") + "/", dir.file("b/client.prd")},
        {dir.file("notadir") + ":" + dir.file("c"), dir.file("c/client.prd")},  // ENOTDIR
        {"b", dir.file("b/client.prd")},  // a relative entry gives an absolute path
        {dir.file("a"), ""},
        {"", ""},
    };
    for (auto& c : cases) {
        ScopedEnv env("VM_TEST_PATH", c.list);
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
    // The link names itself, so stat of loop/client.prd cannot resolve its directory. The next
    // entry does hold the file: a search that took ELOOP for a missing place would return it, and
    // the empty result proves that it stopped.
    symlink("loop", "loop");  // stat through it fails with ELOOP
    ScopedEnv env("VM_TEST_PATH", dir.file("loop") + ":" + dir.file("b"));
    EXPECT_EQ(FindOnPath("client.prd", "VM_TEST_PATH"), "");
}

TEST(FindOnPath, AccessFailureInCurrentDirectoryEndsAtOnce) {
    TempDir dir;
    mkdir("b", 0755);
    touch("b/client.prd");
    ScopedEnv env("VM_TEST_PATH", dir.file("b"));
    DosFaultInstall();
    // The fault hits the first stat, the one for the current directory, and only once. Later stats
    // would succeed, so a search that went on would find b/client.prd.
    DosFaultArm(DOS_STAT, 1, EACCES, DOS_FAULT_ONCE);
    std::string found = FindOnPath("client.prd", "VM_TEST_PATH");
    // The faults come off before anything is checked. The second search then finds the file
    // through the same list, which shows that the empty result came from the fault alone.
    DosFaultUninstall();
    EXPECT_EQ(found, "");
    EXPECT_EQ(FindOnPath("client.prd", "VM_TEST_PATH"), dir.file("b/client.prd"));
}

TEST(FindOnPath, CurrentDirectoryLongerThanPathMaxStillHoldsItsFiles) {
    TempDir dir;
    mkdir("b", 0755);
    touch("b/client.prd");
    // The order matters here: b was made while the temporary directory was current, but client.pro
    // and near go into the deep one. Over 5000 bytes exceeds Linux's PATH_MAX of 4096, so an
    // absolute name for them is no use to open or stat.
    DeepCurrentDir deep(5000);
    touch("client.pro");
    mkdir("near", 0755);
    touch("near/client.prd");
    ScopedEnv env("VM_TEST_PATH", "near:" + dir.file("b"));
    // No absolute name that long can be opened: the relative names are given.
    EXPECT_EQ(FindOnPath("client.pro", "VM_TEST_PATH"), "client.pro");
    EXPECT_EQ(FindOnPath("client.prd", "VM_TEST_PATH"), "near/client.prd");
    // With the near copy gone the search moves to b, whose absolute name is still short and comes
    // back whole.
    unlink("near/client.prd");
    EXPECT_EQ(FindOnPath("client.prd", "VM_TEST_PATH"), dir.file("b/client.prd"));
}

TEST(FindOnPath, RemovedCurrentDirectoryGoesOnToTheList) {
    TempDir dir;
    mkdir("b", 0755);
    touch("b/client.prd");
    mkdir("gone", 0755);
    // The process stays inside a directory that is then removed, so looking there fails with
    // ENOENT. That counts as a missing place and the list is still tried.
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir(dir.file("gone").c_str()), 0);
    ScopedEnv env("VM_TEST_PATH", dir.file("b"));
    EXPECT_EQ(FindOnPath("client.prd", "VM_TEST_PATH"), dir.file("b/client.prd"));
}

TEST(FindOnPath, DirectoryNamedLikeTheFileIsPassedOver) {
    TempDir dir;
    // Parents stand before their children in this list, because mkdir makes one level at a time.
    for (const char* d : {"a", "b", "real", "a/client.pro", "real/client.pro"}) mkdir(d, 0755);
    mkdir("client.pro", 0755);
    // The target is absolute because a relative one would be resolved from b, where the link lies.
    ASSERT_EQ(symlink(dir.file("real/client.pro").c_str(), "b/client.pro"), 0);  // a directory after the link
    mkdir("c", 0755);
    touch("c/client.pro");
    mkdir("full", 0755);
    ASSERT_EQ(symlink("/dev/full", "full/client.pro"), 0);  // exists and is no directory: a hit
    // In the second list the device in full wins over the regular file in c, so only directories
    // are passed over. The third list meets nothing but directories, the current one's included,
    // and ends empty.
    struct {
        std::string list;
        std::string expect;
    } cases[] = {
        {dir.file("a") + ":" + dir.file("b") + ":" + dir.file("c"), dir.file("c/client.pro")},
        {dir.file("a") + ":" + dir.file("full") + ":" + dir.file("c"), dir.file("full/client.pro")},
        {dir.file("a") + ":" + dir.file("b"), ""},
    };
    for (auto& c : cases) {
        ScopedEnv env("VM_TEST_PATH", c.list);
        EXPECT_EQ(FindOnPath("client.pro", "VM_TEST_PATH"), c.expect) << c.list;
    }
}
