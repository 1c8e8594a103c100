// vellmora as a whole process: bad arguments and dates give exit code 2 and
// one line on stderr; it reads while another process holds the program's
// locks; and the stop mode gets its locks while vellmora is reading.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <optional>
#include "core/data_files.h"
#include "tests/support/cli_support.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace {
std::string readAll(int fd) {
    std::string s;
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, size_t(n));
    return s;
}

// program with args, run in the current directory with PATH=/nonexistent.
ProcessSpec commandOf(const std::string& program, const std::vector<std::string>& args) {
    ProcessSpec command{{program}, "", SanitizerEnv()};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.env.push_back("PATH=/nonexistent");
    return command;
}

ProcessResult run(const std::string& program, const std::vector<std::string>& args) {
    return RunProcess(commandOf(program, args));
}

// Runs program with its standard output going to outFile (not read back).
ProcessResult runWithOutputTo(const std::string& outFile, const std::string& program,
                              const std::vector<std::string>& args) {
    ProcessResult r;
    const std::string errFile = "stderr.txt";
    pid_t pid = StartProcess(commandOf(program, args), outFile, errFile);
    r.code = WaitProcess(pid, 120);
    if (r.code == -2) {
        EndProcess(pid);
        r.code = -1;
    }
    r.err = ReadTextFile(errFile);
    return r;
}

const Bytes pro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 1, 2)});
const Bytes prd = Concat({StartEventBytes(1000, 1), StopEventBytes(2000, {1}), StartEventBytes(3000, 2)});

// Whether process pid has a file whose path ends in name open.
bool holdsOpen(pid_t pid, const std::string& name) {
    std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = opendir(fdDir.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        char target[4096];
        ssize_t n = readlink((fdDir + "/" + e->d_name).c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        std::string t(target, size_t(n));
        if (t.size() >= name.size() && t.compare(t.size() - name.size(), name.size(), name) == 0)
            found = true;
    }
    closedir(d);
    return found;
}
}  // namespace

TEST(CliProcess, BadArgumentsAndDatesGiveExitTwoAndOneLine) {
    TempDir dir;
    WriteFileBytes("client.pro", pro);
    WriteFileBytes("client.prd", prd);
    std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"report", "--format", "xml"},
        {"report", "--from", "2026-13-01"},
        {"report", "--from", "2026-02-30"},
        {"report", "--to", "tomorrow"},
        {"report", "--from", "2026-03-10T25:00"},
        {"report", "--from", "2026-3-10"},
        {"report", "--id", "abc"},
        {"report", "--id", "-1"},
        {"report", "--id", "4294967296"},
        {"report", "--format"},
        {"report", "--project", "\xFF"},
        {"report", "--project", "\xE6\x97\xA5"},  // no Windows-1252 byte for it
        {"status", "--nope"},
        {"check", "extra"},
        {"report", "--dir", dir.file("missing")},
        {"report", "--output", "client.prd"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        ProcessResult p = run(VELLMORA_EXE, args);
        EXPECT_EQ(p.code, 2) << shown;
        EXPECT_EQ(p.out, "") << shown;
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << shown << "\n" << p.err;
        EXPECT_EQ(p.err.rfind("vellmora: ", 0), 0u) << shown << "\n" << p.err;
    }
    EXPECT_EQ(ReadFileBytes("client.prd"), prd);
}

// Run from a copy in a folder of its own: the build folder may hold data
// files (scripts/run makes them there), which vellmora would find beside itself.
TEST(CliProcess, MissingFilesNameTheFileAndGiveExitTwo) {
    TempDir dir;
    mkdir("prog", 0755);
    std::filesystem::copy_file(VELLMORA_EXE, "prog/vellmora");
    chmod("prog/vellmora", 0755);
    WriteFileBytes("client.pro", pro);
    ProcessResult p = run(dir.path() + "/prog/vellmora", {"status"});
    EXPECT_EQ(p.code, 2);
    EXPECT_EQ(p.err.rfind("vellmora: client.prd: not found", 0), 0u) << p.err;
}

// A FIFO, a device or a folder in a data file's place: every command ends at
// once with exit code 2 and one line naming the file and what it is (a FIFO
// used to hang the command in its open).
TEST(CliProcess, DataFilesThatAreNotRegularFilesGiveExitTwoNamingThem) {
    struct {
        const char* file;
        const char* kind;
        const char* says;
    } cases[] = {
        {"client.pro", "fifo", "not a regular file"},      {"client.prd", "fifo", "not a regular file"},
        {"client.pro", "/dev/zero", "not a regular file"}, {"client.prd", "/dev/full", "not a regular file"},
        {"client.pro", "folder", "is a directory"},        {"client.prd", "folder", "is a directory"},
    };
    for (auto& c : cases) {
        for (const char* command : {"status", "report", "check"}) {
            TempDir dir;
            std::string kind = c.kind, shown = std::string(c.file) + " " + c.kind + ", " + command;
            WriteFileBytes("client.pro", pro);
            WriteFileBytes("client.prd", prd);
            unlink(c.file);
            std::optional<FifoGuard> fifo;
            if (kind == "fifo")
                fifo.emplace(dir.file(c.file), 20);
            else if (kind == "folder")
                mkdir(c.file, 0755);
            else
                ASSERT_EQ(symlink(c.kind, c.file), 0);
            // A folder is passed over by the search, so it is named by --dir.
            ProcessResult p = RunProcess(commandOf(VELLMORA_EXE, {command, "--dir", dir.path()}), 30);
            EXPECT_FALSE(fifo && fifo->blocked()) << shown;
            EXPECT_EQ(p.code, 2) << shown;
            EXPECT_EQ(p.err, "vellmora: " + dir.file(c.file) + ": " + c.says + "\n") << shown;
        }
    }
}

TEST(CliProcess, VersionAndHelpGoToStdout) {
    TempDir dir;
    ProcessResult v = run(VELLMORA_EXE, {"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, std::string(VELLMORA_VERSION) + "\n");
    // Each command's help names every option that holds for it, --dir too.
    const std::vector<std::pair<std::string, std::vector<std::string>>> options = {
        {"status", {"--dir"}},
        {"report",
         {"--dir", "--from", "--to", "--project", "--id", "--format", "--output", "--include-running"}},
        {"check", {"--dir", "--all"}},
        {"start", {"--dir", "PROJECT", "--id", "--at"}},
        {"stop", {"--dir", "PROJECT", "--id", "--at", "--all"}},
        {"switch", {"--dir", "PROJECT", "--id", "--at"}},
        {"new", {"--dir", "DESCRIPTION", "--start"}},
    };
    for (const auto& [sub, names] : options) {
        ProcessResult h = run(VELLMORA_EXE, {sub, "--help"});
        EXPECT_EQ(h.code, 0) << sub;
        EXPECT_NE(h.out.find("vellmora " + sub), std::string::npos) << h.out;
        for (const std::string& name : names)
            EXPECT_NE(h.out.find(name), std::string::npos) << sub << ": " << name << "\n" << h.out;
    }
    EXPECT_NE(run(VELLMORA_EXE, {"report", "--help"}).out.find("calendar week"), std::string::npos);
}

TEST(CliProcess, OutputThatCannotBeWrittenGivesExitTwoAndOneLine) {
    TempDir dir;
    WriteFileBytes("client.pro", pro);
    WriteFileBytes("client.prd", prd);
    const std::vector<std::vector<std::string>> commands = {
        {"status"}, {"check"}, {"report"}, {"report", "--format", "csv"}, {"--version"}};
    for (const auto& args : commands) {
        ProcessResult p = runWithOutputTo("/dev/full", VELLMORA_EXE, args);
        EXPECT_EQ(p.code, 2) << args[0];
        EXPECT_EQ(p.err.rfind("vellmora: standard output: cannot be written", 0), 0u)
            << args[0] << ": " << p.err;
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << args[0] << ": " << p.err;
    }
}

TEST(CliProcess, ReadsWhileAnotherProcessHoldsTheLocks) {
    TempDir dir;
    WriteFileBytes("client.pro", pro);
    WriteFileBytes("client.prd", prd);
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t holder = fork();
    if (holder == 0) {
        // Holds both files as the window does, until told to end.
        dataFiles.projectFile = OpenDataFile("client.pro", OPEN_ACTION_OPEN_IF_EXISTS);
        dataFiles.timeLog = OpenDataFile("client.prd", OPEN_ACTION_OPEN_IF_EXISTS);
        char c = dataFiles.projectFile && dataFiles.timeLog ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(run(CLIENT_EXE, {"s"}).code, 1);  // the locks are really held
    EXPECT_EQ(run(VELLMORA_EXE, {"check"}).code, 0);
    EXPECT_EQ(run(VELLMORA_EXE, {"status"}).code, 0);
    ProcessResult r = run(VELLMORA_EXE, {"report", "--format", "csv"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\r\nA,1,"), std::string::npos) << r.out;
    (void)!write(done[1], "x", 1);
    waitpid(holder, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST(CliProcess, StopModeGetsItsLocksWhileVellmoraReads) {
    TempDir dir;
    WriteFileBytes("client.pro", pro);
    // Many stops with no open start: check --all has a long list to write, and
    // blocks on a pipe nobody reads while it still walks the log.
    Bytes log = prd;
    for (int i = 0; i < 20000; i++) {
        Bytes stop = StopEventBytes(4000 + i, {1});
        log.insert(log.end(), stop.begin(), stop.end());
    }
    WriteFileBytes("client.prd", log);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t reader = fork();
    if (reader == 0) {
        dup2(out[1], 1);
        close(out[0]);
        setenv("PATH", "/nonexistent", 1);
        execl(VELLMORA_EXE, "vellmora", "check", "--all", (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    // Waits (bounded) until the reader blocks with the log open.
    ASSERT_TRUE(WaitUntil([&] { return holdsOpen(reader, "/client.prd"); }, 10));
    ProcessResult stop = run(CLIENT_EXE, {"s"});
    EXPECT_EQ(stop.code, 0);
    EXPECT_TRUE(holdsOpen(reader, "/client.prd"));  // still reading
    EXPECT_EQ(ReadFileBytes("client.pro"), Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2)}));
    EXPECT_EQ(ReadFileBytes("client.prd").size(), log.size() + 16);
    std::string listed = readAll(out[0]);
    close(out[0]);
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The 20000 stops, and B running since 1970, before this boot.
    EXPECT_NE(listed.find("20001 notes"), std::string::npos) << listed.substr(listed.size() - 200);
}

TEST(CliProcess, FindsTheFilesBesideItsOwnFileAfterFollowingLinks) {
    TempDir dir;
    mkdir("prog", 0755);
    mkdir("bin", 0755);
    mkdir("elsewhere", 0755);
    std::filesystem::copy_file(VELLMORA_EXE, "prog/vellmora");
    chmod("prog/vellmora", 0755);
    ASSERT_EQ(symlink("../prog/vellmora", "bin/vellmora"), 0);
    WriteFileBytes("prog/client.pro", pro);
    WriteFileBytes("prog/client.prd", prd);
    ASSERT_EQ(chdir("elsewhere"), 0);
    ProcessResult p = run(dir.path() + "/bin/vellmora", {"check"});
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_NE(p.out.find("2 project records, 3 events"), std::string::npos) << p.out;
    ASSERT_EQ(chdir(".."), 0);
}

// Under a memory limit (RLIMIT_AS), an input that would take more memory
// than it may have ends with its lines and exit code 2, never an abort on an
// exception, and leaves the files as they were: deep nesting is refused at
// its byte, a file too large to hold (sparse, 1 GiB) is said to be so.
TEST(CliProcess, ImportUnderAMemoryLimitSaysWhyAndExitsTwo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps far more than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer maps far more than the limit";
#endif
#endif
    TempDir dir;
    WriteFileBytes("client.pro", pro);
    WriteFileBytes("client.prd", prd);
    WriteTextFile("deep.json", std::string(10 << 20, '['));
    FILE* sparse = std::fopen("large.csv", "wb");
    ASSERT_TRUE(sparse && ftruncate(fileno(sparse), off_t(1) << 30) == 0);
    std::fclose(sparse);
    const struct {
        const char* file;
        std::string err;  // a line of stderr
        long lines;       // on stderr
    } cases[] = {
        {"deep.json", "deep.json:1: nested deeper than 32 levels at byte 32: no export is\n", 2},
        {"large.csv", "large.csv: too large to read into memory\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ProcessSpec spec = commandOf(VELLMORA_EXE, {"import", "--dir", dir.path(), c.file});
        spec.addressSpace = size_t(256) << 20;
        ProcessResult p = RunProcess(spec, 60);
        EXPECT_EQ(p.code, 2) << p.err;
        EXPECT_EQ(p.err.find("vellmora: "), 0u) << p.err;
        EXPECT_NE(p.err.find(c.err), std::string::npos) << p.err;
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), c.lines) << p.err;
        EXPECT_EQ(ReadFileBytes("client.pro"), pro);
        EXPECT_EQ(ReadFileBytes("client.prd"), prd);
    }
}
