// The real epm.exe, headless, started the way the time tracker starts it (in
// a process group of its own) and ended the way it ends it (SIGTERM to the
// group): unsaved changes survive in NAME.unsaved, no changes means nothing
// written, and a file that cannot be read gives a message that SIGTERM ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using namespace std::string_literals;

// epm.exe running in the current directory with "epm" as argv[0], its
// stdout or stderr on a pipe. A generous bound on every wait keeps a broken
// editor from hanging the suite; it is not a measure of speed.
class Editor {
public:
    Editor(std::vector<std::string> args, int watchedFd) {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], watchedFd);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        args.insert(args.begin(), "epm");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, EPM_EXE, &actions, &attr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        close(fds[1]);
        out_ = fds[0];
    }

    ~Editor() {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }

    // Reads the watched output until it holds text; false at its end or after 30 s.
    bool WaitFor(const std::string& text) {
        for (int waited = 0; seen_.find(text) == std::string::npos;) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 100) == 0) {
                if (++waited > 300) return false;
                continue;
            }
            char buf[512];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            seen_.append(buf, size_t(n));
        }
        return true;
    }

    // Sends SIGTERM to the editor's process group, as the program ends its viewer.
    void Terminate() { EXPECT_EQ(kill(-pid_, SIGTERM), 0); }

    // The wait status once the editor has ended; -1 if it had not after 30 s.
    int WaitEnd() {
        for (int i = 0; i < 3000; ++i) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return status;
            }
            usleep(10000);
        }
        return -1;
    }

    const std::string& seen() const { return seen_; }

private:
    pid_t pid_ = 0;
    int out_ = -1;
    std::string seen_;
};

bool EndedBySigterm(int status) { return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM; }

// A report block as the summary writes it, with a Latin-1 description.
std::string ReportBytes() {
    std::string field = "K\xF6ln audit"s;
    field.resize(51, '\0');
    std::string line = "\nMon Mar  1 09:15:00 1993\n   1.50 Hours \n";
    line.resize(70, '\0');
    return "\n\r"s + field + "\r\0"s + line;
}

TEST(EpmProcess, SigtermWithUnsavedChangesWritesNameUnsavedBesideTheFile) {
    TempDir dir;
    const std::string report = ReportBytes();
    WriteTextFile(dir.file("PRINTFL.DAT"), report);
    Editor epm({"--test-type", "Typed\n", "PRINTFL.DAT"}, STDOUT_FILENO);
    ASSERT_TRUE(epm.WaitFor("ready\n"));
    epm.Terminate();
    EXPECT_TRUE(EndedBySigterm(epm.WaitEnd()));
    // Typed at the start of the text, saved as shown in the encoding it was read in.
    EXPECT_EQ(ReadTextFile(dir.file("PRINTFL.DAT.unsaved")),
              "Typed\n\nK\xF6ln audit\n\nMon Mar  1 09:15:00 1993\n   1.50 Hours \n");
    EXPECT_EQ(ReadTextFile(dir.file("PRINTFL.DAT")), report);
    EXPECT_EQ(FileNamesIn(dir.path()), (std::vector<std::string>{"PRINTFL.DAT", "PRINTFL.DAT.unsaved"}));
}

TEST(EpmProcess, SigtermWithoutChangesEndsAndWritesNothing) {
    TempDir dir;
    const std::string report = ReportBytes();
    WriteTextFile(dir.file("PRINTFL.DAT"), report);
    Editor epm({"--test-ready", "PRINTFL.DAT"}, STDOUT_FILENO);
    ASSERT_TRUE(epm.WaitFor("ready\n"));
    epm.Terminate();
    EXPECT_TRUE(EndedBySigterm(epm.WaitEnd()));
    EXPECT_EQ(ReadTextFile(dir.file("PRINTFL.DAT")), report);
    EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"PRINTFL.DAT"});
}

TEST(EpmProcess, MissingFileTypedIntoAndEndedKeepsTheTextUnsaved) {
    TempDir dir;
    Editor epm({"--test-type", "new text", "PRINTFL.DAT"}, STDOUT_FILENO);
    ASSERT_TRUE(epm.WaitFor("ready\n"));
    epm.Terminate();
    EXPECT_TRUE(EndedBySigterm(epm.WaitEnd()));
    EXPECT_EQ(ReadTextFile(dir.file("PRINTFL.DAT.unsaved")), "new text");
    EXPECT_FALSE(FileExists(dir.file("PRINTFL.DAT")));
}

// A file that cannot be read is named in a message (a box, and a line on
// stderr), and the editor still ends on SIGTERM while the box is up.
TEST(EpmProcess, UnreadableFileGivesAMessageAndSigtermStillEnds) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("PRINTFL.DAT"));
    Editor epm({"PRINTFL.DAT"}, STDERR_FILENO);
    ASSERT_TRUE(epm.WaitFor("PRINTFL.DAT could not be read: It is a folder, not a file.\n")) << epm.seen();
    epm.Terminate();
    EXPECT_TRUE(EndedBySigterm(epm.WaitEnd()));
    EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"PRINTFL.DAT"});
}

}  // namespace
