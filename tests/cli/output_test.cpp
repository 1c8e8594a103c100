// vellmora report --output never replaces what the name is not: a table of
// targets (a device, a FIFO, a symlink, a hard link, files of their own
// mode, a new file) each checked on what the name is afterwards and on
// what it holds; a failed sync or rename of the output keeps the old file;
// a run killed while writing leaves no temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <functional>
#include "dos_syscalls.h"
#include "tests/support/cli_support.h"
#include "tests/support/wait.h"

namespace {
constexpr int64_t NOW = 1774864800;

void writeFixture() {
    WriteFileBytes("client.pro", Concat({ProjectBytes("Audit", 0, 17), ProjectBytes("Other", 0, 5)}));
    WriteFileBytes("client.prd", Concat({StartEventBytes(1774850400, 17), StopEventBytes(1774854900, {17}),
                                         StartEventBytes(1774854000, 5), StopEventBytes(1774854900, {5})}));
}

const std::string oldText = "the old report\n";

std::string csvReport(const TempDir& dir) {
    return RunCli({"report", "--dir", dir.path(), "--format", "csv"}, NOW).out;
}

CliRun reportTo(const TempDir& dir, const std::string& output) {
    return RunCli({"report", "--dir", dir.path(), "--format", "csv", "--output", output}, NOW);
}

struct stat statOf(const std::string& path, bool followLinks = true) {
    struct stat st {};
    if ((followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) st.st_mode = 0;
    return st;
}

// Names in the folder that are temporary files of an output.
std::string tempFilesIn(const TempDir& dir) {
    std::string found;
    for (const std::string& name : FileNamesIn(dir.path()))
        if (name.find(".tmp-") != std::string::npos) found += name + " ";
    return found;
}

std::string linkTarget(const std::string& path) {
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? "" : std::string(buf, size_t(n));
}

// Reads the FIFO to its end in a child of its own (which gives up after 10 s
// if no writer comes) into `into`; the child's pid.
pid_t readFifoInto(const std::string& fifo, const std::string& into) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        int in = open(fifo.c_str(), O_RDONLY);
        int out = open(into.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char buf[4096];
        for (ssize_t n; in >= 0 && (n = read(in, buf, sizeof buf)) > 0;) (void)!write(out, buf, size_t(n));
        _exit(in >= 0 ? 0 : 1);
    }
    return pid;
}

bool reaped(pid_t pid, int& status) {
    return WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 15);
}
}  // namespace

TEST(CliOutput, EachKindOfTargetIsWrittenAsWhatItIs) {
    struct Target {
        const char* name;
        std::function<void()> make;  // in the folder, before the run
        int code;
        std::function<void(const std::string& report)> judge;
    } targets[] = {
        {"a device, through a link to it", [] { ASSERT_EQ(symlink("/dev/null", "null.csv"), 0); }, 0,
         [](const std::string&) {
             EXPECT_EQ(linkTarget("null.csv"), "/dev/null");
             EXPECT_TRUE(S_ISCHR(statOf("/dev/null").st_mode));
         }},
        {"a device that refuses the write", [] { ASSERT_EQ(symlink("/dev/full", "full.csv"), 0); }, 2,
         [](const std::string&) {
             EXPECT_EQ(linkTarget("full.csv"), "/dev/full");
             EXPECT_TRUE(S_ISCHR(statOf("/dev/full").st_mode));
         }},
        {"a symlink to a file of mode 0640",
         [] {
             WriteTextFile("real.csv", oldText);
             chmod("real.csv", 0640);
             ASSERT_EQ(symlink("real.csv", "link.csv"), 0);
         },
         0,
         [](const std::string& report) {
             EXPECT_EQ(linkTarget("link.csv"), "real.csv");
             EXPECT_EQ(ReadTextFile("real.csv"), report);
             EXPECT_EQ(statOf("real.csv").st_mode & 07777, 0640u);
         }},
        {"a hard link",
         [] {
             WriteTextFile("one.csv", oldText);
             ASSERT_EQ(link("one.csv", "two.csv"), 0);
         },
         0,
         [](const std::string& report) {
             EXPECT_EQ(ReadTextFile("one.csv"), report);
             EXPECT_EQ(ReadTextFile("two.csv"), oldText);  // the other name keeps its bytes
         }},
        {"a hard link to the log", [] { ASSERT_EQ(link("client.prd", "log.csv"), 0); }, 2,
         [](const std::string&) { EXPECT_EQ(statOf("log.csv").st_nlink, 2u); }},
        {"a file of mode 0600",
         [] {
             WriteTextFile("private.csv", oldText);
             chmod("private.csv", 0600);
         },
         0,
         [](const std::string& report) {
             EXPECT_EQ(ReadTextFile("private.csv"), report);
             EXPECT_EQ(statOf("private.csv").st_mode & 07777, 0600u);
         }},
        {"a new file", [] {}, 0,
         [](const std::string& report) {
             EXPECT_EQ(ReadTextFile("new.csv"), report);
             EXPECT_EQ(statOf("new.csv").st_mode & 07777, 0600u);  // billing data: the owner's only
         }},
        {"a new file under umask 0277", [] { umask(0277); }, 0,
         [](const std::string& report) {
             umask(022);
             EXPECT_EQ(ReadTextFile("new.csv"), report);
             EXPECT_EQ(statOf("new.csv").st_mode & 07777, 0400u);
         }},
        {"a link to a file not there yet", [] { ASSERT_EQ(symlink("sub/made.csv", "dangling.csv"), 0); }, 0,
         [](const std::string& report) {
             EXPECT_EQ(linkTarget("dangling.csv"), "sub/made.csv");
             EXPECT_EQ(ReadTextFile("sub/made.csv"), report);
         }},
        {"a folder", [] { mkdir("folder.csv", 0755); }, 2,
         [](const std::string&) { EXPECT_TRUE(S_ISDIR(statOf("folder.csv").st_mode)); }},
    };
    const char* outputs[] = {"null.csv",    "full.csv", "link.csv", "one.csv",      "log.csv",
                             "private.csv", "new.csv",  "new.csv",  "dangling.csv", "folder.csv"};
    umask(022);
    size_t k = 0;
    for (const Target& t : targets) {
        TempDir dir;
        writeFixture();
        mkdir("sub", 0755);
        const Bytes log = ReadFileBytes("client.prd");
        const std::string report = csvReport(dir);
        t.make();
        CliRun r = reportTo(dir, outputs[k++]);
        EXPECT_EQ(r.code, t.code) << t.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << t.name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), t.code ? 1 : 0) << t.name << ": " << r.err;
        t.judge(report);
        EXPECT_EQ(tempFilesIn(dir), "") << t.name;
        EXPECT_EQ(ReadFileBytes("client.prd"), log) << t.name;
    }
    umask(022);
}

TEST(CliOutput, AFifoIsWrittenIntoNotReplaced) {
    TempDir dir;
    writeFixture();
    ASSERT_EQ(mkfifo("pipe.csv", 0600), 0);
    pid_t reader = readFifoInto(dir.file("pipe.csv"), dir.file("got.csv"));
    CliRun r = reportTo(dir, "pipe.csv");
    int status = 0;
    ASSERT_TRUE(reaped(reader, status));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader saw no writer";
    EXPECT_TRUE(S_ISFIFO(statOf("pipe.csv").st_mode));
    EXPECT_EQ(ReadTextFile("got.csv"), csvReport(dir));
    EXPECT_EQ(tempFilesIn(dir), "");
}

// Owned by another user: as root the replacement keeps the owner too.
TEST(CliOutput, AFileOfAnotherOwnerKeepsItsOwnerWhereAllowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
    TempDir dir;
    writeFixture();
    WriteTextFile("theirs.csv", oldText);
    ASSERT_EQ(chown("theirs.csv", 1234, 5678), 0);
    CliRun r = reportTo(dir, "theirs.csv");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(statOf("theirs.csv").st_uid, 1234u);
    EXPECT_EQ(statOf("theirs.csv").st_gid, 5678u);
    EXPECT_EQ(ReadTextFile("theirs.csv"), csvReport(dir));
}

// A failure at each step of writing the output: exit 2, one line naming the
// file, the old report as it was, no temporary file left.
TEST(CliOutput, AFailedStepKeepsTheOldFile) {
    struct Step {
        const char* call;
        int err;
    } steps[] = {{"mkstemp", EACCES}, {"write", ENOSPC}, {"fdatasync", EIO}, {"rename", EIO}};
    for (const Step& s : steps) {
        TempDir dir;
        writeFixture();
        WriteTextFile("out.csv", oldText);
        DosFaultInstall();
        ASSERT_TRUE(DosFaultArm(s.call, 1, s.err, DOS_FAULT_PERSISTENT)) << s.call;
        CliRun r = reportTo(dir, "out.csv");
        int calls = DosFaultCount(DosCallNamed(s.call));
        DosFaultUninstall();
        EXPECT_GE(calls, 1) << s.call << " was not called";
        EXPECT_EQ(r.code, 2) << s.call;
        EXPECT_EQ(r.err.rfind("vellmora: out.csv: cannot be written (", 0), 0u) << s.call << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << s.call << ": " << r.err;
        EXPECT_EQ(ReadTextFile("out.csv"), oldText) << s.call;
        EXPECT_EQ(tempFilesIn(dir), "") << s.call;
    }
}

// Killed while it writes (its first write to the temporary file waits for
// the signal): the old report stays and no temporary file is left.
namespace {
int toParent = -1;
ssize_t writeThenWait(int fd, const void* b, size_t n) {
    if (fd > 2) {
        (void)!dosDefaultSyscalls.write(toParent, "w", 1);
        sleep(10);
    }
    return dosDefaultSyscalls.write(fd, b, n);
}
}  // namespace

TEST(CliOutput, KilledMidWriteLeavesNoTemporaryFile) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir dir;
        writeFixture();
        WriteTextFile("out.csv", oldText);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            toParent = ready[1];
            dosSyscalls.write = writeThenWait;
            reportTo(dir, "out.csv");
            _exit(0);
        }
        close(ready[1]);
        char c = 0;
        EXPECT_EQ(read(ready[0], &c, 1), 1) << "the child never wrote";
        close(ready[0]);
        EXPECT_NE(tempFilesIn(dir), "") << "the temporary file is there while it writes";
        kill(child, sig);
        int status = 0;
        ASSERT_TRUE(reaped(child, status)) << sig;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << ": status " << status;
        EXPECT_EQ(ReadTextFile("out.csv"), oldText) << sig;
        EXPECT_EQ(tempFilesIn(dir), "") << sig;
    }
}

// /dev/stdout, /dev/fd/N: links through /proc to a pipe, which is written
// into, as a shell's redirection writes it.
TEST(CliOutput, APipeNamedThroughDevFdIsWrittenInto) {
    TempDir dir;
    writeFixture();
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    CliRun r = reportTo(dir, "/dev/fd/" + std::to_string(p[1]));
    close(p[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    close(p[0]);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(got, csvReport(dir));
    EXPECT_EQ(tempFilesIn(dir), "");
}
