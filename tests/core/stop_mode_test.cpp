// The stop mode as a whole process: which argument selects it, how it finds
// the data files, and its exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>
#include <optional>
#include "app/command_line.h"
#include "core/data_files.h"
#include "tests/support/deep_dir.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {
// Runs client.exe with one argument in the current directory and PATH = path.
int runClient(const std::string& arg, const std::string& path) {
    ProcessSpec command{{"client.exe", arg}, "", SanitizerEnv()};
    command.env.push_back("PATH=" + path);
    return RunProcess(command, 120, CLIENT_EXE).code;
}
const Bytes running = Concat({ProjectBytes("A", 1, 3), ProjectBytes("B", 0, 4)});
}  // namespace

TEST(CommandLine, OnlyAnArgumentStartingWithSSelectsTheStopMode) {
    struct {
        std::vector<const char*> args;
        bool stop;
    } cases[] = {
        {{"client.exe"}, false},        {{"client.exe", "x"}, false},        {{"client.exe", "-s"}, false},
        {{"client.exe", ""}, false},    {{"client.exe", "s"}, true},         {{"client.exe", "S"}, true},
        {{"client.exe", "stop"}, true}, {{"client.exe", "sync", "x"}, true},
    };
    for (auto& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(SelectsStopMode(int(argv.size()), argv.data()), c.stop)
            << (argv.size() > 1 ? argv[1] : "(none)");
    }
}

TEST(StopMode, ExitCodesFollowWhatWasFound) {
    struct {
        bool pro, prd;
        int code;
    } cases[] = {{false, false, 1}, {false, true, 1}, {true, false, 2}, {true, true, 0}};
    for (auto& c : cases) {
        TempDir dir;
        if (c.pro) WriteFileBytes("client.pro", running);
        if (c.prd) WriteFileBytes("client.prd", {});
        EXPECT_EQ(runClient("stop", "/nonexistent"), c.code) << c.pro << c.prd;
        Bytes stopped = Concat({ProjectBytes("A", 0, 3), ProjectBytes("B", 0, 4)});
        if (c.pro) { EXPECT_EQ(ReadFileBytes("client.pro"), c.code == 0 ? stopped : running); }
        if (c.prd) { EXPECT_EQ(ReadFileBytes("client.prd").size(), c.code == 0 ? 16u : 0u); }
    }
}

TEST(StopMode, EachFileIsFoundByItsOwnSearch) {
    TempDir dir;
    mkdir("elsewhere", 0755);
    WriteFileBytes("client.pro", running);
    WriteFileBytes("elsewhere/client.prd", {});
    EXPECT_EQ(runClient("S", dir.file("missing") + ":" + dir.file("elsewhere")), 0);
    EXPECT_EQ(ReadFileBytes("elsewhere/client.prd").size(), 16u);
    EXPECT_EQ(ReadFileBytes("client.pro")[52], 0);
}

TEST(StopMode, EmptyProjectFileStillEndsWithZero) {
    TempDir dir;
    WriteFileBytes("client.pro", {});
    WriteFileBytes("client.prd", {});
    EXPECT_EQ(runClient("s", "/nonexistent"), 0);
    EXPECT_TRUE(ReadFileBytes("client.pro").empty());
    EXPECT_TRUE(ReadFileBytes("client.prd").empty());
}

TEST(StopMode, FileHeldByAnotherInstanceIsNotTouched) {
    struct {
        const char* held;
        int code;
    } cases[] = {{"client.pro", 1}, {"client.prd", 2}};
    for (auto& c : cases) {
        TempDir dir;
        WriteFileBytes("client.pro", running);
        WriteFileBytes("client.prd", {});
        HFILE hf = OpenDataFile(dir.file(c.held), OPEN_ACTION_OPEN_IF_EXISTS);
        ASSERT_NE(hf, 0u);
        EXPECT_EQ(runClient("s", "/nonexistent"), c.code) << c.held;
        DosClose(hf);
        EXPECT_EQ(ReadFileBytes("client.pro"), running);
        EXPECT_TRUE(ReadFileBytes("client.prd").empty());
    }
}

// A FIFO or a device in a data file's place is not a data file: the stop
// mode ends at once with that file's exit code and the other file untouched
// (a FIFO as the log used to be opened, and a stop written to the real project file).
TEST(StopMode, DataFileThatIsNotARegularFileGivesItsExitCode) {
    struct {
        const char* file;
        const char* kind;
        int code;
    } cases[] = {
        {"client.pro", "fifo", 1},      {"client.prd", "fifo", 2},      {"client.pro", "/dev/zero", 1},
        {"client.prd", "/dev/full", 2}, {"client.prd", "/dev/null", 2},
    };
    for (auto& c : cases) {
        TempDir dir;
        WriteFileBytes("client.pro", running);
        WriteFileBytes("client.prd", {});
        unlink(c.file);
        std::optional<FifoGuard> fifo;
        if (std::string(c.kind) == "fifo")
            fifo.emplace(dir.file(c.file), 20);
        else
            ASSERT_EQ(symlink(c.kind, c.file), 0);
        EXPECT_EQ(runClient("s", "/nonexistent"), c.code) << c.file << " " << c.kind;
        EXPECT_FALSE(fifo && fifo->blocked()) << c.file << " " << c.kind;
        if (std::string(c.file) == "client.prd") { EXPECT_EQ(ReadFileBytes("client.pro"), running); }
    }
}

TEST(StopMode, FindsItsFilesInACurrentDirectoryLongerThanPathMax) {
    TempDir dir;
    DeepCurrentDir deep(5000);
    WriteFileBytes("client.pro", running);
    WriteFileBytes("client.prd", {});
    EXPECT_EQ(runClient("s", "/nonexistent"), 0);
    EXPECT_EQ(ReadFileBytes("client.pro")[52], 0);
    EXPECT_EQ(ReadFileBytes("client.prd").size(), 16u);
}

// The current directory holds no data file the search can use: it was
// removed, or holds a folder by the file's name. The real files in a later
// PATH directory are found and the timer is stopped there.
TEST(StopMode, FindsTheFilesOnPathPastACurrentDirectoryWithoutThem) {
    struct {
        const char* name;
        bool removeCurrent;
        const char* folder;  // made in the current directory
    } cases[] = {
        {"removed current directory", true, nullptr},
        {"folder client.pro", false, "client.pro"},
        {"folder client.prd", false, "client.prd"},
    };
    for (auto& c : cases) {
        TempDir dir;
        for (const char* d : {"data", "here"}) mkdir(d, 0755);
        WriteFileBytes("data/client.pro", running);
        WriteFileBytes("data/client.prd", {});
        ASSERT_EQ(chdir("here"), 0);
        if (c.folder) mkdir(c.folder, 0755);
        if (c.removeCurrent) { ASSERT_EQ(rmdir(dir.file("here").c_str()), 0); }
        int32_t before = int32_t(time(nullptr));
        EXPECT_EQ(runClient("s", dir.file("missing") + ":" + dir.file("data")), 0) << c.name;
        int32_t after = int32_t(time(nullptr));
        EXPECT_EQ(ReadFileBytes(dir.file("data/client.pro")),
                  Concat({ProjectBytes("A", 0, 3), ProjectBytes("B", 0, 4)}))
            << c.name;
        Bytes log = ReadFileBytes(dir.file("data/client.prd"));
        ASSERT_EQ(log.size(), 16u) << c.name;
        // One stop event of project 3, made while client.exe ran.
        int32_t stoppedAt = int32_t(log[8] | log[9] << 8 | log[10] << 16 | uint32_t(log[11]) << 24);
        EXPECT_EQ(log, StopEventBytes(stoppedAt, {3})) << c.name;
        EXPECT_GE(stoppedAt, before) << c.name;
        EXPECT_LE(stoppedAt, after) << c.name;
    }
}
