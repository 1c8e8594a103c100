// The file layer: open actions, the share lock against a second opener, the
// lock taken before a replace truncates, handles a child cannot inherit, and
// the refusal of anything that is not a regular file, without waiting on it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>
#include "dos.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {
// Opens with read-write access and denies all sharing, so each handle from here holds the lock
// until it is closed. The action taken is handed back even when the open fails.
APIRET openWith(const std::string& path, ULONG action, HFILE* hf, ULONG* did = nullptr) {
    ULONG a = 0;
    APIRET rc = DosOpen(path.c_str(), hf, &a, 0, FILE_NORMAL, action,
                        OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr);
    if (did) *did = a;
    return rc;
}
}  // namespace

TEST(DosOpen, OpenActions) {
    TempDir dir;
    WriteFileBytes("there", Bytes{1, 2, 3});
    // The rows share one folder and run in order: the replace that empties "there" must stay after
    // the rows that expect its 3 bytes. Each absent file has a name of its own, since a row that
    // creates one would change what a later row finds.
    struct {
        const char* name;
        ULONG action;
        APIRET rc;
        ULONG did;
        size_t sizeAfter;
    } cases[] = {
        {"there", OPEN_ACTION_OPEN_IF_EXISTS, NO_ERROR, FILE_EXISTED, 3},
        {"absent1", OPEN_ACTION_OPEN_IF_EXISTS, ERROR_FILE_NOT_FOUND, 0, 0},
        {"absent2", OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR, FILE_CREATED, 0},
        {"there", OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR, FILE_EXISTED, 3},
        {"there", OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR, FILE_TRUNCATED, 0},
        {"absent3", OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, NO_ERROR, FILE_CREATED, 0},
    };
    for (auto& c : cases) {
        HFILE hf = 0;
        ULONG did = 0;
        EXPECT_EQ(openWith(dir.file(c.name), c.action, &hf, &did), c.rc) << c.name;
        // A refused open must leave neither a handle nor a new file behind.
        if (c.rc != NO_ERROR) {
            EXPECT_EQ(hf, 0u);
            EXPECT_FALSE(FileExists(c.name));
            continue;
        }
        EXPECT_EQ(did, c.did) << c.name;
        // Closed within the round, as a later row opens "there" again and would be refused while
        // this handle held the lock.
        DosClose(hf);
        EXPECT_EQ(ReadFileBytes(c.name).size(), c.sizeAfter) << c.name;
    }
}

TEST(DosOpen, SecondOpenerIsRefusedAndAReplaceDoesNotTruncate) {
    TempDir dir;
    WriteFileBytes("client.pro", Bytes{1, 2, 3});
    HFILE first = 0, second = 0;
    // Both openers are in this one process, so the lock has to belong to the open file and not to
    // the process.
    ASSERT_EQ(openWith(dir.file("client.pro"), OPEN_ACTION_OPEN_IF_EXISTS, &first), NO_ERROR);
    EXPECT_EQ(openWith(dir.file("client.pro"), OPEN_ACTION_OPEN_IF_EXISTS, &second), ERROR_SHARING_VIOLATION);
    // Truncating before taking the lock would still return the sharing violation but empty the
    // file; the byte comparison below catches that order.
    EXPECT_EQ(
        openWith(dir.file("client.pro"), OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, &second),
        ERROR_SHARING_VIOLATION);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(ReadFileBytes("client.pro"), (Bytes{1, 2, 3}));
    DosClose(first);
    // Opening works once the first handle is closed, which shows that the lock alone caused the
    // refusals.
    EXPECT_EQ(openWith(dir.file("client.pro"), OPEN_ACTION_OPEN_IF_EXISTS, &second), NO_ERROR);
    DosClose(second);
}

TEST(DosOpen, AChildProcessDoesNotKeepTheLock) {
    TempDir dir;
    WriteFileBytes("client.prd", Bytes{});
    HFILE hf = 0;
    ASSERT_EQ(openWith(dir.file("client.prd"), OPEN_ACTION_OPEN_IF_EXISTS, &hf), NO_ERROR);
    pid_t child;
    // Writable arrays, because argv takes pointers to non-const char and string literals do not
    // convert to that.
    char sh[] = "/bin/sh", c[] = "-c", cmd[] = "sleep 3";
    char* argv[] = {sh, c, cmd, nullptr};
    // Spawned directly with no file actions, so the child would inherit any descriptor not marked
    // close-on-exec. It sleeps long enough to be alive during the second open.
    ASSERT_EQ(posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv, environ), 0);
    // Closes this process's own descriptor. A copy inherited by the child would keep the lock
    // held, and the open below would get a sharing violation.
    DosClose(hf);
    HFILE again = 0;
    EXPECT_EQ(openWith(dir.file("client.prd"), OPEN_ACTION_OPEN_IF_EXISTS, &again), NO_ERROR);
    DosClose(again);
    // Ends the child without sitting out its sleep, then reaps it so that no zombie stays.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Every way the program opens a file, facing a FIFO (which would wait for a
// writer), devices (/dev/full as a report would be truncated), a socket and a
// folder: refused at once, no handle, nothing waited on or changed.
TEST(DosOpen, RefusesWhatIsNotARegularFileWithoutWaiting) {
    struct {
        const char* name;
        ULONG action, mode;
    } opens[] = {
        {"shared reader", OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE},
        {"data file", OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE},
        {"first use", OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
         OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE},
        {"report", OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
         OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE},
        {"write only", OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE},
    };
    // The names starting with /dev/ double as link targets below; the other three pick a branch. A
    // folder has an error code of its own.
    struct {
        const char* kind;
        APIRET rc;
    } kinds[] = {
        {"fifo", ERROR_NOT_REGULAR_FILE},      {"/dev/zero", ERROR_NOT_REGULAR_FILE},
        {"/dev/full", ERROR_NOT_REGULAR_FILE}, {"/dev/null", ERROR_NOT_REGULAR_FILE},
        {"socket", ERROR_NOT_REGULAR_FILE},    {"folder", ERROR_IS_DIRECTORY},
    };
    for (auto& k : kinds) {
        for (auto& o : opens) {
            // A fresh folder for each of the 30 pairs, as every round needs the name client.pro
            // free.
            TempDir dir;
            std::string kind = k.kind;
            // Filled for the FIFO rounds only, and declared out here so that the guard lives until
            // blocked() is asked after the open.
            std::optional<FifoGuard> fifo;
            if (kind == "fifo") fifo.emplace(dir.file("client.pro"));
            int sock = -1;
            if (kind == "socket") {
                sock = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                std::string path = dir.file("client.pro");
                // Strictly less, because copy() writes no terminator: the zeroed address must keep
                // at least one byte after the path.
                ASSERT_LT(path.size(), sizeof addr.sun_path);
                path.copy(addr.sun_path, path.size());
                // Binding is what makes the socket appear in the folder under this name.
                ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            } else if (kind == "folder") {
                mkdir("client.pro", 0755);
            } else if (kind != "fifo") {
                // The device is reached through a symbolic link, so the check has to judge the
                // link's target and not the name it was given.
                ASSERT_EQ(symlink(k.kind, "client.pro"), 0);
            }
            // Neither zero nor a handle obtained here, so the zero expected below proves that a
            // refused open clears it.
            HFILE hf = 99;
            ULONG action = 0;
            APIRET rc = DosOpen(dir.file("client.pro").c_str(), &hf, &action, 0, FILE_NORMAL, o.action,
                                o.mode, nullptr);
            EXPECT_EQ(rc, k.rc) << k.kind << ", " << o.name;
            EXPECT_EQ(hf, 0u) << k.kind << ", " << o.name;
            EXPECT_FALSE(fifo && fifo->blocked()) << "the open waited: " << k.kind << ", " << o.name;
            // Closes only a handle the open really gave: 0 means refused and 99 means never
            // written.
            if (hf != 0 && hf != 99) DosClose(hf);
            if (sock >= 0) close(sock);
        }
    }
}

TEST(DosAllocBuffer, SizeZeroFails) {
    // A failed allocation tests as false, so callers can check the buffer itself.
    EXPECT_FALSE(DosAllocBuffer(0));
    DosBuffer b = DosAllocBuffer(64);
    ASSERT_TRUE(b);
    EXPECT_EQ(b.size, 64u);
}

TEST(DosFileId, AHandleAndEveryPathToItsFileGiveOneIdAndOtherFilesAnother) {
    TempDir dir;
    WriteFileBytes("a", Bytes{1});
    // Same content as "a", so that only the file's identity can tell the two apart.
    WriteFileBytes("b", Bytes{1});
    ASSERT_EQ(symlink((dir.path() + "/a").c_str(), "link"), 0);
    HFILE hf = 0;
    ASSERT_EQ(openWith("a", OPEN_ACTION_OPEN_IF_EXISTS, &hf), NO_ERROR);
    // The missing id starts non-zero to show that a failed query resets it to the empty id.
    FILEID open, byPath, byLink, byAbsolute, other, missing{1, 1};
    EXPECT_EQ(DosQueryFileId(hf, &open), NO_ERROR);
    EXPECT_EQ(DosQueryPathId("a", &byPath), NO_ERROR);
    EXPECT_EQ(DosQueryPathId("link", &byLink), NO_ERROR);
    EXPECT_EQ(DosQueryPathId((dir.path() + "/a").c_str(), &byAbsolute), NO_ERROR);
    EXPECT_EQ(DosQueryPathId("b", &other), NO_ERROR);
    EXPECT_EQ(DosQueryPathId("absent", &missing), ERROR_FILE_NOT_FOUND);
    DosClose(hf);
    // Rules out ids that match merely because all of them stayed zero.
    EXPECT_NE(open.inode, 0u);
    EXPECT_EQ(byPath, open);
    EXPECT_EQ(byLink, open);
    EXPECT_EQ(byAbsolute, open);
    EXPECT_NE(other, open);
    EXPECT_EQ(missing, FILEID{});
}
