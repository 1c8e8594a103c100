// The real epm.exe, headless, started the way the time tracker starts it (in
// a process group of its own) and ended the way it ends it (SIGTERM to the
// group): unsaved changes survive in NAME.unsaved, no changes means nothing
// written, and a file that cannot be read gives a message that SIGTERM ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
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
    // env: "NAME=value" entries put in place of the test's own; "NAME" alone
    // leaves NAME out.
    Editor(std::vector<std::string> args, int watchedFd, const std::vector<std::string>& env = {}) {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // -1 watches stdout and stderr together.
        for (int fd : {STDOUT_FILENO, STDERR_FILENO})
            if (watchedFd == fd || watchedFd < 0) posix_spawn_file_actions_adddup2(&actions, fds[1], fd);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        args.insert(args.begin(), "epm");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            bool replaced = false;
            for (const std::string& given : env)
                replaced |= var.compare(0, given.find('=') + 1, given.substr(0, given.find('=')) + "=") == 0;
            if (!replaced) vars.push_back(var);
        }
        for (const std::string& given : env)
            if (given.find('=') != std::string::npos) vars.push_back(given);
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, EPM_EXE, &actions, &attr, argv.data(), envp.data()), 0);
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

// Where NAME.unsaved cannot be written beside the file, the typed text goes to
// the user's state folder, under a name no earlier copy has, and the editor
// says where.
TEST(EpmProcess, SigtermKeepsTheTextInTheStateFolderWhenItCannotGoBesideTheFile) {
    TempDir dir;
    const std::string state = dir.file("state"), home = dir.file("home");
    struct Case {
        const char* name;
        std::vector<std::string> env;
        bool folderGone;           // the file's folder removed while open
        std::string earlierCopy;   // a copy already in the state folder
        std::string expectedPath;  // where the text goes
    } cases[] = {
        {"BesideIsAFolder",
         {"XDG_STATE_HOME=" + state, "HOME=" + home},
         false,
         "",
         state + "/vellmora/PRINTFL.DAT.unsaved"},
        {"FolderGoneAndNoXdgStateHome",
         {"XDG_STATE_HOME", "HOME=" + home},
         true,
         "",
         home + "/.local/state/vellmora/PRINTFL.DAT.unsaved"},
        {"RelativeXdgStateHomeIgnored",
         {"XDG_STATE_HOME=rel", "HOME=" + home},
         false,
         "",
         home + "/.local/state/vellmora/PRINTFL.DAT.unsaved"},
        {"EarlierCopyKept",
         {"XDG_STATE_HOME=" + state, "HOME=" + home},
         false,
         "PRINTFL.DAT.unsaved",
         state + "/vellmora/PRINTFL.DAT.2.unsaved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(state);
        std::filesystem::remove_all(home);
        const std::string work = dir.file(c.name);
        std::filesystem::create_directories(work);
        WriteTextFile(work + "/PRINTFL.DAT", "report");
        if (!c.folderGone) std::filesystem::create_directory(work + "/PRINTFL.DAT.unsaved");
        if (!c.earlierCopy.empty()) {
            std::filesystem::create_directories(state + "/vellmora");
            WriteTextFile(state + "/vellmora/" + c.earlierCopy, "earlier");
        }
        Editor epm({"--test-type", "Typed ", work + "/PRINTFL.DAT"}, -1, c.env);
        ASSERT_TRUE(epm.WaitFor("ready\n")) << epm.seen();
        if (c.folderGone) std::filesystem::remove_all(work);
        epm.Terminate();
        EXPECT_TRUE(EndedBySigterm(epm.WaitEnd()));
        EXPECT_EQ(ReadTextFile(c.expectedPath), "Typed report");
        EXPECT_TRUE(epm.WaitFor("unsaved changes written to " + c.expectedPath + "\n")) << epm.seen();
        if (!c.earlierCopy.empty()) {
            EXPECT_EQ(ReadTextFile(state + "/vellmora/" + c.earlierCopy), "earlier");
        }
        struct stat st;
        ASSERT_EQ(stat(c.expectedPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "private, as the user's other state";
    }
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
